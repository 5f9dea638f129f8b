// The music's levels through the real synthesizer and mixer, the output taken
// from SDL's disk driver (as fast as the CPU allows): music from elsewhere,
// however loud, is never clipped, the shipped pieces keep their loudness
// beside the sound effects, and the soundfont's views sound as the whole file.

#include "AudioTestKit.h"
#include "LoudPieces.h"
#include "audio/AudioDevice.h"
#include "audio/MidiPlay.h"
#include "audio/Music.h"
#include "audio/Sound.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <mutex>
#include <vector>

namespace {

constexpr int Rate = 44100;

std::mutex CaptureLock;
std::vector<int16_t> Captured;
size_t Wanted = 0;  // samples to capture

void Capture(void*, uint8_t* stream, int len) {
    std::lock_guard<std::mutex> guard(CaptureLock);
    if (Captured.size() >= Wanted) return;
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    // The silence before the first sound is not counted: the device plays
    // on while the synthesizer loads, as fast as the CPU allows.
    if (Captured.empty() && std::all_of(s, s + len / 2, [](int16_t v) { return v == 0; })) return;
    Captured.insert(Captured.end(), s, s + len / 2);
}

struct TLevels {
    double PeakDb, RmsDb;
    long Clipped;  // samples at either end of the 16-bit range
};

std::ostream& operator<<(std::ostream& out, const TLevels& l) {
    return out << "peak " << l.PeakDb << " dB, RMS " << l.RmsDb << " dB, " << l.Clipped << " clipped";
}

class MusicLevelTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;

    void SetUp() override {
        qputenv("SDL_DISKAUDIOFILE", "/dev/null");
        ASSERT_TRUE(OpenSoundDevice());
        ASSERT_EQ(SoundDeviceRate(), Rate);
        ASSERT_TRUE(PrepareMidiSynth());
        SetOutputTap(Capture, nullptr);
    }
    void TearDown() override {
        SetOutputTap(nullptr, nullptr);
        CloseSoundDevice();
    }

    // Plays the piece from its start for at most the given seconds (or to its
    // end) and returns what the mixer put out from the piece's first sound;
    // another piece opened before it, when named, has its presets loaded first.
    std::vector<int16_t> Heard(const QString& path, double seconds, const QString& before = {}) {
        TMidiPlayer player;
        {
            std::lock_guard<std::mutex> guard(CaptureLock);
            Captured.clear();
            Wanted = size_t(seconds * Rate) * 2;
        }
        if (!before.isEmpty()) player.Open(before);
        player.Open(path);
        QEventLoop loop;
        QObject::connect(&player, &TMidiPlayer::Notify, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            std::lock_guard<std::mutex> guard(CaptureLock);
            if (Captured.size() >= Wanted) loop.quit();
        });
        poll.start(10);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        player.Play();
        loop.exec();
        player.Stop();
        std::vector<int16_t> samples;
        {
            std::lock_guard<std::mutex> guard(CaptureLock);
            Wanted = 0;
            samples.swap(Captured);
        }
        size_t first = 0;
        while (first + 1 < samples.size() && samples[first] == 0 && samples[first + 1] == 0) first += 2;
        samples.erase(samples.begin(), samples.begin() + qsizetype(first));
        return samples;
    }

    // The piece's levels, the silence before it starts left out.
    TLevels Levels(const QString& path, double seconds) {
        const std::vector<int16_t> samples = Heard(path, seconds);
        EXPECT_GT(samples.size(), size_t(Rate)) << qPrintable(path);
        double peak = 0, sum = 0;
        long clipped = 0;
        for (const int16_t s : samples) {
            peak = std::max(peak, std::abs(double(s)));
            sum += double(s) * s;
            if (s == 32767 || s == -32768) ++clipped;
        }
        const double rms = std::sqrt(sum / double(std::max<size_t>(samples.size(), 1)));
        return {20 * std::log10(std::max(peak, 1.0) / 32768), 20 * std::log10(std::max(rms, 1.0) / 32768),
                clipped};
    }
};

}  // namespace

// Full volume, top velocities, chords on every channel, voices in unison,
// drums: every sample stays inside the 16-bit range, and loud stays loud.
TEST_F(MusicLevelTest, LoudMusicFromElsewhereIsNeverClipped) {
    for (const TLoudPiece& piece : LoudPieces()) {
        const QString path = Dir.path() + "/" + piece.Name + ".mid";
        WriteFile(path, piece.Smf);
        const TLevels l = Levels(path, 60);
        SCOPED_TRACE(::testing::Message() << piece.Name << ": " << l);
        EXPECT_EQ(l.Clipped, 0);
        EXPECT_GT(l.PeakDb, -4.5);
    }
}

// The first 40 seconds of each shipped piece keep the levels at which the
// music sits some 12 to 15 dB (RMS) under the sound effects: a quieter
// synthesizer must be made up for in the pieces themselves.
TEST_F(MusicLevelTest, ShippedPiecesKeepTheirLoudness) {
    struct Case {
        const char* name;
        double peakDb, rmsDb;
    } cases[] = {
        {"Cloud Hopper.mid", -11.1, -27.3},
        {"Night Shift.mid", -9.4, -25.9},
        {"Tower Waltz.mid", -9.2, -23.9},
    };
    for (const Case& c : cases) {
        const TLevels l = Levels(QStringLiteral(BRIKKAMO_SOURCE_DIR "/data/Music/") + c.name, 40);
        SCOPED_TRACE(::testing::Message() << c.name << ": " << l);
        EXPECT_NEAR(l.PeakDb, c.peakDb, 1.5);
        EXPECT_NEAR(l.RmsDb, c.rmsDb, 1.0);
        EXPECT_EQ(l.Clipped, 0);
    }
}

// The synthesizer given views of the soundfont that hold only the pieces'
// presets sounds as with the whole file, sample for sample: for a piece whose
// presets partly came with the piece opened before it, and for pieces opened
// while the synthesizer is still loading (their presets come before it is
// shared).
TEST_F(MusicLevelTest, ViewsOfTheSoundFontSoundAsTheWholeFile) {
    const QString music = QStringLiteral(BRIKKAMO_SOURCE_DIR "/data/Music/");
    const QStringList pieces{"Cloud Hopper.mid", "Night Shift.mid", "Tower Waltz.mid"};
    enum { Whole, ViewsAfterLoading, ViewsWhileLoading, Ways };
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(qPrintable(pieces[i]));
        std::vector<int16_t> heard[Ways];
        for (int way = 0; way < Ways; ++way) {
            TearDown();
            UseWholeSoundFont(way == Whole);
            if (way == ViewsWhileLoading) {
                ASSERT_TRUE(OpenSoundDevice());  // the soundfont starts loading
                SetOutputTap(Capture, nullptr);
            } else {
                SetUp();
            }
            heard[way] = Heard(music + pieces[i], 5, music + pieces[(i + 1) % pieces.size()]);
            if (way != Whole) {
                EXPECT_GE(SoundFontViews(), 2) << "the reset's presets, then the pieces' own";
            }
        }
        UseWholeSoundFont(false);
        // The capture ends at a buffer's end after the time asked: compare
        // four seconds from the piece's first sound.
        const size_t compared = size_t(4 * Rate) * 2;
        for (int way : {ViewsAfterLoading, ViewsWhileLoading}) {
            SCOPED_TRACE(way == ViewsAfterLoading ? "opened after loading" : "opened while loading");
            ASSERT_GE(heard[Whole].size(), compared);
            ASSERT_GE(heard[way].size(), compared);
            const auto differ = std::mismatch(heard[way].begin(), heard[way].begin() + qsizetype(compared),
                                              heard[Whole].begin());
            EXPECT_TRUE(differ.first == heard[way].begin() + qsizetype(compared))
                << "first difference at sample " << (differ.first - heard[way].begin());
        }
    }
}

int main(int argc, char** argv) {
    qputenv("SDL_DISKAUDIODELAY", "0");
    return RunAudioTests(argc, argv, "disk");
}
