// Renders each shipped piece through the game's MIDI player, as fast as the
// CPU allows, and prints its length and levels (peak, RMS, clipped samples).
// With a folder argument it also writes each rendering there as a WAV file.
//
//   bench_music_levels [wav-folder]

#include "app/MidiPlay.h"
#include "app/Music.h"
#include "app/Sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

std::mutex CaptureLock;
std::vector<int16_t> Captured;
bool Capturing = false;

void Capture(void*, Uint8* stream, int len) {
    std::lock_guard<std::mutex> guard(CaptureLock);
    if (!Capturing) return;
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    Captured.insert(Captured.end(), s, s + len / 2);
}

void WriteWav(const QString& path, const std::vector<int16_t>& samples, int rate) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return;
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(samples.size() * 2);
    f.write("RIFF");
    u32(36 + bytes);
    f.write("WAVEfmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    f.write("data");
    u32(bytes);
    f.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", "/dev/null");
    qputenv("SDL_DISKAUDIODELAY", "0");
    QCoreApplication app(argc, argv);
    if (!OpenSoundDevice()) {
        std::puts("no sound device");
        return 1;
    }
    Mix_SetPostMix(Capture, nullptr);
    const int rate = SoundDeviceRate();
    const QDir music(QStringLiteral(BRIKKAMO_SOURCE_DIR "/data/Music"));
    std::printf("%-20s %8s %9s %9s %8s\n", "piece", "seconds", "peak dB", "RMS dB", "clipped");
    for (const QString& name : music.entryList({QStringLiteral("*.mid")}, QDir::Files, QDir::Name)) {
        TMidiPlayer player;
        {
            std::lock_guard<std::mutex> guard(CaptureLock);
            Captured.clear();
            Capturing = true;
        }
        player.Open(music.filePath(name));
        QEventLoop loop;
        QObject::connect(&player, &TMidiPlayer::Notify, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        player.Play();
        loop.exec();
        std::vector<int16_t> samples;
        {
            std::lock_guard<std::mutex> guard(CaptureLock);
            Capturing = false;
            samples.swap(Captured);
        }
        // The player renders nothing after the end: drop that silence.
        while (!samples.empty() && samples.back() == 0) samples.pop_back();
        if (samples.size() % 2) samples.push_back(0);
        // Nor before it: the device runs on while the piece is being opened.
        size_t first = 0;
        while (first + 1 < samples.size() && samples[first] == 0 && samples[first + 1] == 0) first += 2;
        samples.erase(samples.begin(), samples.begin() + long(first));
        double peak = 0, sum = 0;
        long clipped = 0;
        for (int16_t s : samples) {
            peak = std::max(peak, std::abs(double(s)));
            sum += double(s) * s;
            if (s == 32767 || s == -32768) ++clipped;
        }
        const double rms = samples.empty() ? 0 : std::sqrt(sum / samples.size());
        std::printf("%-20s %8.1f %9.1f %9.1f %8ld\n", qPrintable(name), samples.size() / 2.0 / rate,
                    20 * std::log10(std::max(peak, 1.0) / 32768), 20 * std::log10(std::max(rms, 1.0) / 32768),
                    clipped);
        if (argc > 1) WriteWav(QDir(QString::fromLocal8Bit(argv[1])).filePath(QFileInfo(name).baseName() + ".wav"),
                               samples, rate);
    }
    Mix_SetPostMix(nullptr, nullptr);
    CloseSoundDevice();
    return 0;
}
