#pragma once
// The audio device at the bottom of the audio: SDL's device opened once, 44.1 kHz
// stereo 16-bit (the music is rendered as interleaved stereo), with a mixer of
// its own: the music stream first, then one effect channel added on top. The effects, the MIDI
// player and the music above it learn of its opening and closing through
// hooks, so nothing here calls up into them.

#include <cstdint>
#include <functional>

// Starts opening the device on a worker thread (SDL loaded, its audio started,
// the device opened and kept silent), so that OpenSoundDevice later only
// takes it; optional.
void PrepareSoundDevice();
// Opens the audio device once per run, or takes the one prepared; false when
// there is no wave output device (then sound and music stay off for the whole
// run, silently). Runs the opening hooks on the calling thread, the lowest
// layer first.
bool OpenSoundDevice();
// Runs the closing hooks, the highest layer first, then closes the device
// (also one prepared and never taken); OpenSoundDevice may open it again. Runs by itself when the application
// object goes away.
void CloseSoundDevice();
// The mixer's output rate while the device is open, else 0.
int SoundDeviceRate();

// The layers above the device, bottom up (the effects and the player share it side by side).
enum class TAudioLayer { Effects, Player, Music };
// Registers what a layer does right after the device opens and right before
// it closes (either may be empty). Registered once per layer, at first use.
void AddDeviceHooks(TAudioLayer layer, std::function<void()> opened, std::function<void()> closing);

// The music stream: renders len bytes into the silent buffer on the audio
// thread. Setting it (or none) returns once the old one has stopped running.
using TMusicRender = void (*)(unsigned char* stream, int len);
void SetMusicRender(TMusicRender render);

// The effect channel: plays 16-bit samples at the device's rate, stereo or
// mono (heard on both sides), replacing the sound playing. They must stay
// valid until the channel ends or is halted.
void PlayOnChannel(const uint8_t* samples, uint32_t length, int channels = 2);
void HaltChannel();
bool ChannelPlaying();
// Runs on the audio thread when the channel's sound ends, is replaced or halted.
void SetChannelFinished(void (*finished)());

// A listener on the mixed output, after the effect (tests and benches).
using TOutputTap = void (*)(void* data, uint8_t* stream, int len);
void SetOutputTap(TOutputTap tap, void* data);
