// Sound effects through the device's mixer, its output written to a file by SDL's
// disk driver (as fast as the CPU allows), so a test sees what was played.

#include "AudioTestKit.h"
#include "DiskOutput.h"
#include "audio/AudioDevice.h"
#include "audio/Music.h"
#include "audio/SdlLibrary.h"
#include "audio/Sound.h"

#include <QApplication>
#include <SDL.h>
#include <SDL_mixer.h>
#include <QCheckBox>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

namespace {

const QString Shipped = QStringLiteral(BRIKKAMO_SOURCE_DIR "/data/Brikkamo.snd");
constexpr int Rate = 44100;

class SoundTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Output;
    QCheckBox Box;
    std::optional<TBoxOptions> Options;

    void SetUp() override {
        static int session = 0;
        Output = Dir.path() + QStringLiteral("/out%1.raw").arg(++session);
        qputenv("SDL_DISKAUDIOFILE", Output.toLocal8Bit());
        ASSERT_TRUE(OpenSoundDevice());
        ASSERT_EQ(SoundDeviceRate(), Rate);
        ASSERT_TRUE(LoadSoundFile(Shipped));
        Box.setChecked(true);
        Options.emplace(&Box);
    }
    void TearDown() override {
        Options.reset();
        CloseSoundDevice();
    }

    // Frames of the mixed output with a sample clearly above silence.
    qint64 LoudFrames() {
        CloseSoundDevice();
        const qint64 loud = ::LoudFrames(Output);
        EXPECT_GE(loud, 0);
        return loud;
    }
};

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// SDL is opened when the device first opens; a system without it (or with a
// broken one) has no sound, silently, as one without a sound card.
TEST_F(SoundTest, WithoutTheSdlLibraryThereIsNoSound) {
    CloseSoundDevice();
    for (const char* library : {"libSDL2-brikkamo-missing.so.0", "libm.so.6"}) {
        SetSdlLibrary(library);
        EXPECT_FALSE(OpenSoundDevice()) << library;
        EXPECT_EQ(SoundDeviceRate(), 0) << library;
        EXPECT_FALSE(LoadSoundFile(Shipped)) << library;
        PlaySoundEffect(ExitSound, true);
        EXPECT_FALSE(SoundPlaying()) << library;
    }
    SetSdlLibrary({});
    EXPECT_TRUE(OpenSoundDevice());
    EXPECT_TRUE(LoadSoundFile(Shipped));
    CloseSoundDevice();
}

// Start-up opens the device ahead on a worker. The opening takes that device
// and runs the layers' hooks on its own thread; a device prepared and never
// taken closes with the rest (the disk driver, unthrottled, would otherwise
// go on writing its silence).
TEST_F(SoundTest, ADevicePreparedAheadIsTakenOrClosed) {
    static std::thread::id hookThread;
    static int hookRuns = 0;
    AddDeviceHooks(
        TAudioLayer::Music,
        [] {
            hookThread = std::this_thread::get_id();
            ++hookRuns;
        },
        nullptr);
    CloseSoundDevice();

    PrepareSoundDevice();
    EXPECT_EQ(SoundDeviceRate(), 0);  // not open until taken
    ASSERT_TRUE(OpenSoundDevice());
    EXPECT_EQ(SoundDeviceRate(), Rate);
    EXPECT_EQ(hookRuns, 1);
    EXPECT_EQ(hookThread, std::this_thread::get_id());
    ASSERT_TRUE(LoadSoundFile(Shipped));
    PlaySoundEffect(DropSound, true);
    EXPECT_GT(LoudFrames(), 1000);

    PrepareSoundDevice();
    CloseSoundDevice();
    EXPECT_EQ(SoundDeviceRate(), 0);
    const qint64 written = QFileInfo(Output).size();
    Pause(100);
    EXPECT_EQ(QFileInfo(Output).size(), written);
    EXPECT_EQ(hookRuns, 1);

    SetSdlLibrary("libSDL2-brikkamo-missing.so.0");
    PrepareSoundDevice();
    EXPECT_FALSE(OpenSoundDevice());
    EXPECT_EQ(SoundDeviceRate(), 0);
    SetSdlLibrary({});
}

TEST_F(SoundTest, ShortOrBrokenFilesCountAsMissing) {
    QFile f(Shipped);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    struct Case {
        const char* name;
        QByteArray bytes;
        bool loads;
    } cases[] = {
        {"shipped", good, true},
        {"one byte short", good.left(SoundFileSize - 1), false},
        {"empty", QByteArray(), false},
        {"longer", good + QByteArray(100, 'x'), true},
        {"no wave images", QByteArray(SoundFileSize, '\0'), false},
    };
    for (const Case& c : cases) {
        const QString path = Dir.path() + "/" + c.name + ".snd";
        WriteFile(path, c.bytes);
        EXPECT_EQ(LoadSoundFile(path), c.loads) << c.name;
    }
    EXPECT_FALSE(LoadSoundFile(Dir.path() + "/absent.snd"));
}

TEST_F(SoundTest, APlayedEffectReachesTheOutputAndSynchronousWaitsForItsEnd) {
    PlaySoundEffect(GameOverSound, true);  // 3.5 s of sound
    EXPECT_FALSE(SoundPlaying());
    EXPECT_GT(LoudFrames(), 2 * Rate);
}

// The effects are converted on a thread of their own: each keeps every sample
// SDL_mixer's loader gives (on a device of its own, as the reference of what
// the player heard through it), no more, and a sound played before its turn
// waits for it rather than being left out.
TEST_F(SoundTest, EachEffectIsWhatTheMixerLoadsAndPlaysEvenBeforeItIsConverted) {
    QFile f(Shipped);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    UnscrambleSoundBytes(bytes);
    const QByteArray output = qgetenv("SDL_DISKAUDIOFILE");
    qputenv("SDL_DISKAUDIOFILE", "/dev/null");
    ASSERT_EQ(Mix_OpenAudioDevice(Rate, AUDIO_S16SYS, 2, 1024, nullptr, 0), 0);
    qputenv("SDL_DISKAUDIOFILE", output);
    for (int i = 0; i < SoundCount; ++i) {
        Mix_Chunk* own =
            Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.constData() + SoundOffsets[i], SoundLengths[i]), 1);
        ASSERT_NE(own, nullptr);
        const QByteArray expected(reinterpret_cast<const char*>(own->abuf), qsizetype(own->alen));
        Mix_FreeChunk(own);
        EXPECT_EQ(SoundSamples(TSoundId(i)), expected) << "sound " << i;
    }
    Mix_CloseAudio();

    ASSERT_TRUE(LoadSoundFile(Shipped));
    PlaySoundEffect(GameOverSound, false);  // the last one converted
    EXPECT_TRUE(SoundPlaying());
    PlaySoundEffect(DropSound, true);
    EXPECT_FALSE(SoundPlaying());
}

// What the mixer puts out for an effect alone is the effect, sample for
// sample: a mono one widened to both sides, whatever the buffers' bounds.
TEST_F(SoundTest, AnEffectAloneIsHeardSampleForSample) {
    static std::mutex lock;
    static QByteArray heard;
    SetOutputTap(
        [](void*, uint8_t* stream, int len) {
            std::lock_guard<std::mutex> guard(lock);
            heard.append(reinterpret_cast<const char*>(stream), len);
        },
        nullptr);
    for (const TSoundId id : {RowsSound, ExitSound, GameOverSound}) {
        {
            std::lock_guard<std::mutex> guard(lock);
            heard.clear();
        }
        PlaySoundEffect(id, true);
        Pause(50);  // the last buffer of the sound reaches the listener
        std::lock_guard<std::mutex> guard(lock);
        auto fromFirstSound = [](const QByteArray& b) {
            qsizetype first = 0;
            while (first + 4 <= b.size() && b.mid(first, 4) == QByteArray(4, '\0')) first += 4;
            return b.mid(first);
        };
        const QByteArray effect = fromFirstSound(SoundSamples(id));
        ASSERT_GT(effect.size(), 4 * 1024) << "sound " << id;
        EXPECT_EQ(fromFirstSound(heard).left(effect.size()), effect) << "sound " << id;
    }
    SetOutputTap(nullptr, nullptr);
}

TEST_F(SoundTest, ASecondEffectReplacesTheFirst) {
    // The disk driver renders as fast as the CPU: hold the mixer between the two
    // calls, or a busy machine lets much of the first sound out before the second.
    SDL_LockAudio();
    PlaySoundEffect(GameOverSound, false);
    EXPECT_TRUE(SoundPlaying());
    PlaySoundEffect(DropSound, false);  // 70 ms
    SDL_UnlockAudio();
    PlaySoundEffect(DropSound, true);  // and once more, waiting for its end
    EXPECT_FALSE(SoundPlaying());
    Pause(300);  // time enough for the rest of the first one, had it gone on
    const qint64 loud = LoudFrames();
    EXPECT_GT(loud, 1000);
    EXPECT_LT(loud, Rate / 2);
}

TEST_F(SoundTest, NothingPlaysUnlessTheSoundBoxIsEnabledAndChecked) {
    struct Case {
        bool enabled, checked;
    } cases[] = {{true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        Box.setEnabled(c.enabled);
        Box.setChecked(c.checked);
        PlaySoundEffect(LevelSound, false);
        EXPECT_FALSE(SoundPlaying());
        std::thread worker([] { PlaySoundEffect(ChampionsSound, false); });
        worker.join();
        EXPECT_FALSE(SoundPlaying());
    }
    Pause(100);
    EXPECT_EQ(LoudFrames(), 0);
}

// The champions show thread plays its sound to the end on its own thread.
TEST_F(SoundTest, AWorkerThreadPlaysSynchronously) {
    bool playingAfter = true;
    std::thread worker([&] {
        PlaySoundEffect(ChampionsSound, true);  // 1.76 s
        playingAfter = SoundPlaying();
    });
    worker.join();
    EXPECT_FALSE(playingAfter);
    EXPECT_GT(LoudFrames(), Rate);
}

int main(int argc, char** argv) {
    qputenv("SDL_DISKAUDIODELAY", "0");
    return RunAudioTests(argc, argv, "disk");
}
