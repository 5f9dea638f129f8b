#include "audio/AudioDevice.h"

#include "audio/SdlLibrary.h"
#include "platform/StartupTrace.h"

#include <QCoreApplication>

#include <algorithm>
#include <thread>
#include <utility>
#include <cstring>
#include <vector>

namespace {

bool DeviceOpen = false;
int Rate = 0;
SDL_AudioDeviceID Device = 0;
const TSdl* Api = nullptr;  // while the device is open

// What the audio thread reads; changed only with the device locked.
TMusicRender Music = nullptr;
const uint8_t* ChannelSamples = nullptr;
uint32_t ChannelLeft = 0;
int ChannelWidth = 2;  // 1: each sample goes to both sides
void (*ChannelFinished)() = nullptr;
TOutputTap Tap = nullptr;
void* TapData = nullptr;

void EndChannel() {
    ChannelSamples = nullptr;
    ChannelLeft = 0;
    if (ChannelFinished) ChannelFinished();
}

// Silence, the music over it, the effect added at full volume (clipped), then the listener.
void Mix(void*, Uint8* stream, int len) {
    std::memset(stream, 0, size_t(len));
    if (Music) Music(stream, len);
    if (ChannelLeft > 0 && ChannelWidth == 2) {
        const uint32_t n = std::min(ChannelLeft, uint32_t(len));
        Api->SDL_MixAudioFormat(stream, ChannelSamples, AUDIO_S16SYS, n, SDL_MIX_MAXVOLUME);
        ChannelSamples += n;
        ChannelLeft -= n;
        if (ChannelLeft == 0) EndChannel();
    } else if (ChannelLeft > 0) {
        // Mono: widened to the device's stereo a piece at a time, then added
        // as a stereo sound would be.
        int16_t wide[2 * 512];
        for (uint32_t done = 0; done < uint32_t(len) && ChannelLeft >= 2;) {
            const uint32_t frames = std::min({ChannelLeft / 2, (uint32_t(len) - done) / 4, uint32_t(512)});
            if (frames == 0) break;
            for (uint32_t f = 0; f < frames; ++f) {
                int16_t sample;
                std::memcpy(&sample, ChannelSamples + 2 * f, 2);
                wide[2 * f] = wide[2 * f + 1] = sample;
            }
            Api->SDL_MixAudioFormat(stream + done, reinterpret_cast<const Uint8*>(wide), AUDIO_S16SYS,
                                    frames * 4, SDL_MIX_MAXVOLUME);
            ChannelSamples += 2 * frames;
            ChannelLeft -= 2 * frames;
            done += 4 * frames;
        }
        if (ChannelLeft < 2) EndChannel();
    }
    if (Tap) Tap(TapData, stream, len);
}

// Runs a change with the audio thread out of the mixer.
template <class F>
void Locked(F change) {
    if (Device) Api->SDL_LockAudioDevice(Device);
    change();
    if (Device) Api->SDL_UnlockAudioDevice(Device);
}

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

// A device opened and paused, or none (Device 0).
struct TOpened {
    const TSdl* Api = nullptr;
    SDL_AudioDeviceID Device = 0;
    int Rate = 0;
};

// Loads SDL, starts its audio and opens the device, paused. SDL's start-up
// is the slow part (its libraries, the sound server's connection, a session
// bus it may launch), so start-up does this on a worker.
TOpened OpenPaused() {
    const TSdl* sdl = Sdl();
    if (!sdl) return {};
    TraceStartup("sound library loaded");
    sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return {};
    TraceStartup("sound library started");
    // Two channels always: the music is rendered as interleaved stereo.
    SDL_AudioSpec wanted{}, got{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = Mix;
    const SDL_AudioDeviceID device =
        sdl->SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return {};
    }
    TraceStartup("sound device ready");
    return {sdl, device, got.freq};
}

void ClosePaused(const TOpened& opened) {
    if (!opened.Device) return;
    opened.Api->SDL_CloseAudioDevice(opened.Device);
    opened.Api->SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The opening started ahead; joined at the latest when the program ends.
struct TAhead {
    std::thread Thread;
    TOpened Result;
    ~TAhead() {
        if (Thread.joinable()) Thread.join();
    }
} Ahead;

void CloseWhenTheApplicationEnds() {
    static bool registered = false;
    if (!registered && QCoreApplication::instance()) {
        qAddPostRoutine(CloseSoundDevice);
        registered = true;
    }
}

}  // namespace

void AddDeviceHooks(TAudioLayer layer, std::function<void()> opened, std::function<void()> closing) {
    Hooks().push_back({layer, std::move(opened), std::move(closing)});
}

void PrepareSoundDevice() {
    if (DeviceOpen || Ahead.Thread.joinable()) return;
    Ahead.Thread = std::thread([] {
        Ahead.Result = OpenPaused();
        // SDL keeps an error text for each thread that met an error, and lets
        // it go only for threads of its own: this one gives it back as it ends.
        if (const TSdl* sdl = Sdl()) sdl->SDL_TLSCleanup();
    });
    CloseWhenTheApplicationEnds();
}

bool OpenSoundDevice() {
    if (DeviceOpen) return true;
    TOpened opened;
    if (Ahead.Thread.joinable()) {
        Ahead.Thread.join();
        opened = std::exchange(Ahead.Result, TOpened{});
    } else {
        opened = OpenPaused();
    }
    if (!opened.Device) return false;
    Api = opened.Api;
    Device = opened.Device;
    Rate = opened.Rate;
    DeviceOpen = true;
    Api->SDL_PauseAudioDevice(Device, 0);
    for (const THooks& h : InLayerOrder())
        if (h.Opened) h.Opened();
    CloseWhenTheApplicationEnds();
    return true;
}

void CloseSoundDevice() {
    if (Ahead.Thread.joinable()) Ahead.Thread.join();
    ClosePaused(std::exchange(Ahead.Result, TOpened{}));
    if (!DeviceOpen) return;
    // The music first: its player renders with the synthesizer.
    std::vector<THooks> hooks = InLayerOrder();
    for (auto h = hooks.rbegin(); h != hooks.rend(); ++h)
        if (h->Closing) h->Closing();
    HaltChannel();
    Api->SDL_CloseAudioDevice(Device);
    Api->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Device = 0;
    DeviceOpen = false;
    Rate = 0;
}

int SoundDeviceRate() { return DeviceOpen ? Rate : 0; }

void SetMusicRender(TMusicRender render) {
    Locked([render] { Music = render; });
}

void PlayOnChannel(const uint8_t* samples, uint32_t length, int channels) {
    Locked([=] {
        if (ChannelLeft > 0) EndChannel();
        ChannelSamples = samples;
        ChannelLeft = length;
        ChannelWidth = channels == 1 ? 1 : 2;
    });
}

void HaltChannel() {
    Locked([] {
        if (ChannelLeft > 0) EndChannel();
    });
}

bool ChannelPlaying() {
    bool playing = false;
    Locked([&] { playing = ChannelLeft > 0; });
    return playing;
}

void SetChannelFinished(void (*finished)()) {
    Locked([finished] { ChannelFinished = finished; });
}

void SetOutputTap(TOutputTap tap, void* data) {
    Locked([=] {
        Tap = tap;
        TapData = data;
    });
}
