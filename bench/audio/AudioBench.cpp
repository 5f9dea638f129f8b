// Prints the latency from a play call to the first non-silent sample of the
// mixed output (the device paced in real time by SDL's dummy driver), and the
// start-up cost of the sound and music set-up.
//
//   bench_audio

#include "platform/LiveOptions.h"
#include "tests/support/FixedOptions.h"
#include "audio/AudioDevice.h"
#include "audio/MidiPlay.h"
#include "audio/Music.h"
#include "audio/Sound.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// The options made live only for the latency loop below.
TFixedOptions BenchOptions = SoundOnly();

using Clock = std::chrono::steady_clock;
// Listen, as an output tap, can run outside the main thread, so the two flags it shares with main
// are atomic.
std::atomic<bool> Armed{false};
std::atomic<int64_t> HeardAt{0};

// Scans each mixed buffer, taken as signed 16-bit samples, only while Armed. It stamps the
// steady-clock time of the first non-zero sample and disarms, so each play records at most one
// time.
void Listen(void*, uint8_t* stream, int len) {
    if (!Armed) return;
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    // len counts bytes, two per sample.
    for (int i = 0; i < len / 2; ++i)
        if (s[i] != 0) {
            HeardAt = Clock::now().time_since_epoch().count();
            Armed = false;
            return;
        }
}

double Ms(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Copies the sound file and the music into the scratch folder, beside the executable path main
// sets.
void CopyData(const QString& to) {
    const QString from = QStringLiteral(BRIKKAMO_SOURCE_DIR "/data/");
    QDir().mkpath(to + "/Music");
    QFile::copy(from + "Brikkamo.snd", to + "/Brikkamo.snd");
    for (const QString& name : QDir(from + "Music").entryList(QDir::Files))
        QFile::copy(from + "Music/" + name, to + "/Music/" + name);
}

}  // namespace

int main(int argc, char** argv) {
    // This is set before the application and SDL start, so the device opens on SDL's dummy driver.
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    CopyData(folder.path());
    QDir::setCurrent(folder.path());
    SetExecutablePath(folder.path() + "/Brikkamo");

    std::puts("start-up (ms)");
    // t times each step on its own, while sinceOpen keeps running from before the device opened.
    QElapsedTimer t, sinceOpen;
    t.start();
    sinceOpen.start();
    if (!OpenSoundDevice()) {
        std::puts("no sound device");
        return 1;
    }
    std::printf("  open the sound device (soundfont starts loading) %8.2f\n", Ms(t));
    t.restart();
    QStringList missing;
    SetUpMusic(missing, {});
    std::printf("  music set-up, first piece opened                 %8.2f\n", Ms(t));
    t.restart();
    const bool loaded = LoadSoundFile(QStringLiteral("Brikkamo.snd"));
    std::printf("  load the sound file                              %8.2f%s\n", Ms(t),
                loaded ? "" : " (failed)");
    t.restart();
    // Coming after the other steps, this wait is only what is left of the soundfont load begun
    // with the device.
    PrepareMidiSynth();
    std::printf("  then wait for the soundfont                      %8.2f\n", Ms(t));
    std::printf("  soundfont ready after the device opened          %8.2f\n", Ms(sinceOpen));
    t.restart();
    // A second player, opened once the soundfont is ready, shows the cost of one more piece alone.
    TMidiPlayer extra;
    extra.Open(QStringLiteral("Music/Night Shift.mid"));
    std::printf("  open another piece                               %8.2f\n", Ms(t));
    extra.Close();
    // Music is shut before the latency loop, so the sound effect is what the tap is meant to hear.
    ShutDownMusic();

    SetLiveOptions(&BenchOptions);
    SetSoundEffects(&SdlSoundEffects());
    // From here on, the mixer hands each buffer it produces to Listen.
    SetOutputTap(Listen, nullptr);
    std::vector<double> latencies;
    for (int i = 0; i < 30; ++i) {
        // HeardAt is cleared before Armed is set; in the other order, a stamp made in between
        // would be wiped and the play lost.
        HeardAt = 0;
        Armed = true;
        const auto start = Clock::now();
        PlaySoundEffect(DropSound, false);
        // Polls every 0.2 ms for up to 1 s; a play never heard is left out of the figures.
        while (!HeardAt && Clock::now() - start < std::chrono::seconds(1))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (HeardAt)
            latencies.push_back(std::chrono::duration<double, std::milli>(
                                    Clock::time_point(Clock::duration(HeardAt.load())) - start)
                                    .count());
        // The pause is 120 + (7·i mod 23) ms, so 120..142 ms, which shifts each play against the
        // device's buffer period.
        std::this_thread::sleep_for(std::chrono::milliseconds(120 + 7 * i % 23));
    }
    // The tap goes first, then the effects and the options set up for the loop, in reverse order,
    // before the device closes.
    SetOutputTap(nullptr, nullptr);
    std::sort(latencies.begin(), latencies.end());
    // With no play heard nothing is printed; for an even count the median is the upper middle one.
    if (!latencies.empty())
        std::printf(
            "play call to first non-silent mixed sample (ms, %zu plays, buffer of 1024 frames):\n"
            "  min %.2f  median %.2f  max %.2f\n",
            latencies.size(), latencies.front(), latencies[latencies.size() / 2], latencies.back());
    SetSoundEffects(nullptr);
    SetLiveOptions(nullptr);
    CloseSoundDevice();
    return 0;
}
