#pragma once
// The audio device at the bottom of the audio: SDL_mixer opened once, 44.1 kHz
// stereo (the music is rendered as interleaved stereo). The effects, the MIDI
// player and the music above it learn of its opening and closing through
// hooks, so nothing here calls up into them.

#include <functional>

// Opens the audio device once per run; false when there is no wave output
// device (then sound and music stay off for the whole run, silently). Runs
// the opening hooks, the lowest layer first.
bool OpenSoundDevice();
// Runs the closing hooks, the highest layer first, then closes the device;
// OpenSoundDevice may open it again. Runs by itself when the application
// object goes away.
void CloseSoundDevice();
// The mixer's output rate while the device is open, else 0.
int SoundDeviceRate();

// The layers above the device, bottom up (the effects and the player share it side by side).
enum class TAudioLayer { Effects, Player, Music };
// Registers what a layer does right after the device opens and right before
// it closes (either may be empty). Registered once per layer, at first use.
void AddDeviceHooks(TAudioLayer layer, std::function<void()> opened, std::function<void()> closing);
