// Renders MIDI pieces through the game's MIDI player, as fast as the CPU
// allows, and prints their length and levels: peak, RMS, clipped samples, the
// seconds with a clipped sample and the most clipped samples in one second.
// Without pieces named it renders the shipped music; --loud renders the loud
// pieces of the audio tests; --wav also writes each rendering as a WAV file.
//
//   bench_music_levels [--wav folder] [--loud] [file-or-folder...]

#include "audio/AudioDevice.h"
#include "audio/MidiPlay.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "tests/audio/LoudPieces.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// Every access to Captured and Capturing, by the tap and by Render, holds CaptureLock.
std::mutex CaptureLock;
std::vector<int16_t> Captured;
bool Capturing = false;

// While Capturing is set, appends each buffer as 16-bit samples (len bytes, so len/2 samples),
// left and right interleaved as the device gives them.
void Capture(void*, uint8_t* stream, int len) {
    std::lock_guard<std::mutex> guard(CaptureLock);
    if (!Capturing) return;
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    Captured.insert(Captured.end(), s, s + len / 2);
}

// Writes a 16-bit PCM WAV with a 44-byte header and no check of the writes.
void WriteWav(const QString& path, const std::vector<int16_t>& samples, int rate) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return;
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(samples.size() * 2);
    f.write("RIFF");
    // The RIFF size counts all that follows this field: the 36 header bytes after it plus the
    // data.
    u32(36 + bytes);
    f.write("WAVEfmt ");
    // A 16-byte fmt chunk: format 1 (PCM), 2 channels, the rate, rate·4 bytes a second, 4 bytes a
    // frame and 16 bits a sample.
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

// These are only defaults; Measure always overwrites them.
struct TLevels {
    double Seconds = 0, PeakDb = -96, RmsDb = -96;
    long Clipped = 0, ClippedSeconds = 0, WorstSecond = 0;
};

// Reduces interleaved stereo samples to the levels of one piece.
TLevels Measure(const std::vector<int16_t>& samples, int rate) {
    TLevels l;
    double peak = 0, sum = 0;
    long inSecond = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const int16_t s = samples[i];
        peak = std::max(peak, std::abs(double(s)));
        sum += double(s) * s;
        // A sample at either end of the 16-bit range counts as clipped.
        if (s == 32767 || s == -32768) ++inSecond;
        // A second is 2·rate samples (both channels), so at 44100 Hz one closes every 88200
        // samples; a last, partial second is closed too.
        if ((i + 1) % size_t(2 * rate) == 0 || i + 1 == samples.size()) {
            l.Clipped += inSecond;
            l.ClippedSeconds += inSecond > 0;
            l.WorstSecond = std::max(l.WorstSecond, inSecond);
            inSecond = 0;
        }
    }
    const double rms = samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
    // Two samples a frame, so seconds = samples / 2 / rate.
    l.Seconds = double(samples.size()) / 2 / rate;
    // dB are taken against full scale, 32768, and a value below 1 is raised to 1. Silence
    // therefore gives 20·log10(1/32768), about -90.3 dB, not minus infinity.
    l.PeakDb = 20 * std::log10(std::max(peak, 1.0) / 32768);
    l.RmsDb = 20 * std::log10(std::max(rms, 1.0) / 32768);
    return l;
}

// Plays the file to its end and returns what the mixer put out, without the
// silence before and after the piece.
std::vector<int16_t> Render(const QString& path) {
    // Capture is switched on and the buffer cleared under the lock before Open, since the device
    // already runs and the tap may be called at any time.
    TMidiPlayer player;
    {
        std::lock_guard<std::mutex> guard(CaptureLock);
        Captured.clear();
        Capturing = true;
    }
    player.Open(path);
    QEventLoop loop;
    // The loop ends on the player's Notify or after 60 s, whichever comes first, and a longer
    // piece is cut there.
    QObject::connect(&player, &TMidiPlayer::Notify, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    player.Play();
    loop.exec();
    std::vector<int16_t> samples;
    {
        std::lock_guard<std::mutex> guard(CaptureLock);
        Capturing = false;
        // Swapping hands the capture over and leaves Captured empty for the next piece.
        samples.swap(Captured);
    }
    // The player renders nothing after the end: drop that silence.
    while (!samples.empty() && samples.back() == 0) samples.pop_back();
    // After trimming, an odd count gets one zero so frames stay whole.
    if (samples.size() % 2) samples.push_back(0);
    // Nor before it: the device runs on while the piece is being opened.
    size_t first = 0;
    while (first + 1 < samples.size() && samples[first] == 0 && samples[first + 1] == 0) first += 2;
    samples.erase(samples.begin(), samples.begin() + long(first));
    return samples;
}

}  // namespace

// These are set before SDL starts: the disk driver writes to /dev/null, and with no delay it is
// not paced in real time.
int main(int argc, char** argv) {
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", "/dev/null");
    qputenv("SDL_DISKAUDIODELAY", "0");
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString wavFolder;
    // --wav counts only as the first argument with its folder after it; given later, it is taken
    // as a file name.
    if (args.value(0) == "--wav") {
        wavFolder = args.value(1);
        args = args.mid(2);
    }
    QTemporaryDir made;
    QStringList files;
    for (const QString& arg : args) {
        // Each loud piece is written into the temporary folder so the player can open it by path.
        if (arg == "--loud") {
            for (const TLoudPiece& piece : LoudPieces()) {
                const QString path = made.filePath(QString::fromUtf8(piece.Name) + ".mid");
                QFile f(path);
                if (f.open(QIODevice::WriteOnly)) f.write(piece.Smf);
                files.append(path);
            }
        } else if (QFileInfo(arg).isDir()) {
            // A folder contributes only .mid and .rmi files, with the extension all lower or all
            // upper case, sorted by name.
            for (const QFileInfo& i :
                 QDir(arg).entryInfoList({"*.mid", "*.MID", "*.rmi", "*.RMI"}, QDir::Files, QDir::Name))
                files.append(i.filePath());
        } else {
            files.append(arg);
        }
    }
    // This tests the arguments left after --wav, so "--wav folder" alone also renders the shipped
    // music.
    if (args.isEmpty()) {
        const QDir music(QStringLiteral(BRIKKAMO_SOURCE_DIR "/data/Music"));
        for (const QString& name : music.entryList({QStringLiteral("*.mid")}, QDir::Files, QDir::Name))
            files.append(music.filePath(name));
    }
    if (!OpenSoundDevice()) {
        std::puts("no sound device");
        return 1;
    }
    SetOutputTap(Capture, nullptr);
    // Measure and WriteWav use the rate the device actually opened with.
    const int rate = SoundDeviceRate();
    std::printf("%-24s %8s %8s %8s %9s %13s %13s\n", "piece", "seconds", "peak dB", "RMS dB", "clipped",
                "clipped secs", "worst second");
    TLevels all;
    double sum = 0;
    for (const QString& path : files) {
        std::vector<int16_t> samples;
        // A piece the MIDI device cannot handle is reported on its own row and skipped, adding
        // nothing to the totals.
        try {
            samples = Render(path);
        } catch (const EMidiDeviceError& e) {
            std::printf("%-24s %s\n", qPrintable(QFileInfo(path).fileName()), e.what());
            continue;
        }
        const TLevels l = Measure(samples, rate);
        std::printf("%-24s %8.1f %8.1f %8.1f %9ld %13ld %13ld\n", qPrintable(QFileInfo(path).fileName()),
                    l.Seconds, l.PeakDb, l.RmsDb, l.Clipped, l.ClippedSeconds, l.WorstSecond);
        all.Seconds += l.Seconds;
        all.PeakDb = std::max(all.PeakDb, l.PeakDb);
        // The total RMS weights each piece's mean square, 10^(dB/10), by its seconds. Two 10 s
        // pieces at -20 and -30 dB give (0.01·10 + 0.001·10)/20 = 0.0055, about -22.6 dB.
        sum += std::pow(10, l.RmsDb / 10) * l.Seconds;
        all.Clipped += l.Clipped;
        all.ClippedSeconds += l.ClippedSeconds;
        all.WorstSecond = std::max(all.WorstSecond, l.WorstSecond);
        if (!wavFolder.isEmpty())
            WriteWav(QDir(wavFolder).filePath(QFileInfo(path).completeBaseName() + ".wav"), samples, rate);
    }
    // The "all" row appears only for more than one piece. Seconds are floored at 1 and the mean
    // square at 1e-10 (-100 dB) before the log.
    if (files.size() > 1)
        std::printf("%-24s %8.1f %8.1f %8.1f %9ld %13ld %13ld\n", "all", all.Seconds, all.PeakDb,
                    10 * std::log10(std::max(sum / std::max(all.Seconds, 1.0), 1e-10)), all.Clipped,
                    all.ClippedSeconds, all.WorstSecond);
    // The tap is removed before the device closes.
    SetOutputTap(nullptr, nullptr);
    CloseSoundDevice();
    return 0;
}
