#include "audio/AudioDevice.h"

#include <QCoreApplication>
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <vector>

namespace {

bool DeviceOpen = false;
int Rate = 0;

struct THooks {
    TAudioLayer Layer;
    std::function<void()> Opened, Closing;
};

std::vector<THooks>& Hooks() {
    static std::vector<THooks> hooks;
    return hooks;
}

// The hooks bottom up: the effects' channel, the player's synthesizer, the music.
std::vector<THooks> InLayerOrder() {
    std::vector<THooks> hooks = Hooks();
    std::stable_sort(hooks.begin(), hooks.end(),
                     [](const THooks& a, const THooks& b) { return a.Layer < b.Layer; });
    return hooks;
}

}  // namespace

void AddDeviceHooks(TAudioLayer layer, std::function<void()> opened, std::function<void()> closing) {
    Hooks().push_back({layer, std::move(opened), std::move(closing)});
}

bool OpenSoundDevice() {
    if (DeviceOpen) return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Two channels always: the music is rendered as interleaved stereo.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&Rate, &format, &channels);
    DeviceOpen = true;
    for (const THooks& h : InLayerOrder())
        if (h.Opened) h.Opened();
    static bool cleanupRegistered = false;
    if (!cleanupRegistered && QCoreApplication::instance()) {
        qAddPostRoutine(CloseSoundDevice);
        cleanupRegistered = true;
    }
    return true;
}

void CloseSoundDevice() {
    if (!DeviceOpen) return;
    // The music first: its player renders with the synthesizer.
    std::vector<THooks> hooks = InLayerOrder();
    for (auto h = hooks.rbegin(); h != hooks.rend(); ++h)
        if (h->Closing) h->Closing();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    DeviceOpen = false;
    Rate = 0;
}

int SoundDeviceRate() { return DeviceOpen ? Rate : 0; }
