#pragma once
// SDL, opened at run time when the audio device is first opened: the libraries it
// brings (the sound servers, their codecs, the display back ends it also
// supports) are then loaded after the window is up instead of before the
// program starts.

#include <QByteArray>
#include <SDL.h>

// clang-format off
#define SDL_FUNCTIONS(X) \
    X(SDL_SetHint) \
    X(SDL_InitSubSystem) \
    X(SDL_QuitSubSystem) \
    X(SDL_OpenAudioDevice) \
    X(SDL_CloseAudioDevice) \
    X(SDL_PauseAudioDevice) \
    X(SDL_LockAudioDevice) \
    X(SDL_UnlockAudioDevice) \
    X(SDL_MixAudioFormat) \
    X(SDL_RWFromConstMem) \
    X(SDL_LoadWAV_RW) \
    X(SDL_FreeWAV) \
    X(SDL_BuildAudioCVT) \
    X(SDL_ConvertAudio) \
    X(SDL_TLSCleanup)
// clang-format on

struct TSdl {
#define SDL_POINTER(name) decltype(&::name) name = nullptr;
    SDL_FUNCTIONS(SDL_POINTER)
#undef SDL_POINTER
};

inline constexpr char SdlLibraryName[] = "libSDL2-2.0.so.0";

// SDL's functions, the library opened at the first call; nullptr when it cannot
// be opened or lacks one of them (then there is no sound, as with no device).
// Safe from any thread.
const TSdl* Sdl();

// Another library file to open instead, before the first call (tests).
void SetSdlLibrary(const QByteArray& fileName);
