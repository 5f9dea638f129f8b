// The music cycle through the real player and synthesizer, with very short
// pieces made here and the device paced in real time by SDL's dummy driver.

#include "AudioTestKit.h"
#include "audio/AudioDevice.h"
#include "audio/MidiPlay.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr int Short = 60;        // ticks: about 60 ms
constexpr int Long = 20000;      // about 20 s
constexpr int Patience = 20000;  // ms: the soundfont may still be loading

class MusicTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Before = QDir::currentPath();
    QCheckBox MusicCB, ShufflingCB;
    QComboBox SchemeCB;
    TBoxOptions Options{nullptr, &MusicCB, &ShufflingCB};
    TBoxPanel Panel{&MusicCB, &ShufflingCB, &SchemeCB};
    std::unique_ptr<TIniFile> Settings;
    TAudioDesktop Stand;
    QStringList Missing;
    std::vector<int> Progress;
    QStringList Played;  // the piece in the player after each start and each end

    void SetUp() override {
        ASSERT_TRUE(OpenSoundDevice());
        QDir(Dir.path()).mkdir("Music");
        QDir::setCurrent(Dir.path());
        SetExecutablePath(Dir.path() + "/Brikkamo");  // a program folder holding "Music"
        Settings = std::make_unique<TIniFile>(Dir.path() + "/Brikkamo.ini");
        SetMusicSettings(Settings.get());
        for (QWidget* w : std::initializer_list<QWidget*>{&MusicCB, &ShufflingCB, &SchemeCB})
            w->setEnabled(false);
        Stand.Install();
        MusicList.clear();
        MusicIndex = 0;
        MusicSchemeIndex = 0;
    }
    void TearDown() override {
        ShutDownMusic();
        SetMusicSettings(nullptr);
        Stand.Uninstall();
        SetExecutablePath(QString());
        QDir::setCurrent(Before);
    }

    void Piece(const QString& name, int ticks) { WriteFile(Dir.path() + "/Music/" + name, MakeMidi(ticks)); }
    void Scheme(const QString& name, const QByteArray& text) {
        WriteFile(Dir.path() + "/Music/" + name, text);
    }
    QString Setting(const QString& key) { return Settings->ReadString("General", key, "(none)"); }

    void StartUp() {
        SetUpMusic(Missing, [this](int p) { Progress.push_back(p); });
        if (MusicPlayer()) {
            Played.append(MusicList.value(MusicIndex));
            QObject::connect(MusicPlayer(), &TMidiPlayer::Notify, MusicPlayer(),
                             [this] { Played.append(MusicList.value(MusicIndex)); });
        }
    }
    // Lets the music run until count pieces have been started.
    bool PlayUntil(int count) {
        return QTest::qWaitFor([&] { return Played.size() >= count; }, Patience);
    }
    // Waits, without handling the end notice, until the piece has ended.
    bool EndWithoutNotice() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(Patience);
        while (MusicPlayer()->Position() != MusicPlayer()->Length())
            if (std::chrono::steady_clock::now() > until)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return true;
    }
};

}  // namespace

TEST_F(MusicTest, FolderMusicPlaysInNameOrderAndWraps) {
    Piece("b.mid", Short);
    Piece("A.MID", Short);
    WriteFile(Dir.path() + "/Music/c.rmi", MakeRmi(MakeMidi(Short)));
    Piece("d.midi", Short);
    Scheme("Mine.TXT", "b.mid");
    StartUp();
    EXPECT_TRUE(Missing.isEmpty());
    EXPECT_EQ(Progress, (std::vector<int>{40, 50, 60}));
    EXPECT_EQ(MusicList, (QStringList{"A.MID", "b.mid", "c.rmi"}));
    EXPECT_EQ(SchemeCB.count(), 2);
    EXPECT_EQ(SchemeCB.itemText(0), "<No music scheme>");
    EXPECT_EQ(SchemeCB.itemText(1), "Mine.TXT");
    EXPECT_EQ(SchemeCB.currentIndex(), 0);
    EXPECT_EQ(MusicSchemeIndex, 0);
    EXPECT_TRUE(MusicCB.isEnabled() && MusicCB.isChecked());
    EXPECT_TRUE(ShufflingCB.isEnabled() && !ShufflingCB.isChecked());
    EXPECT_TRUE(SchemeCB.isEnabled());
    EXPECT_EQ(QDir::currentPath(), QDir(Dir.path()).canonicalPath());
    ASSERT_TRUE(PlayUntil(5));
    EXPECT_EQ(Played.mid(0, 5), (QStringList{"A.MID", "b.mid", "c.rmi", "A.MID", "b.mid"}));
    EXPECT_TRUE(Stand.Messages.isEmpty());
}

TEST_F(MusicTest, ASinglePieceIsPlayedAgainAndAgain) {
    Piece("only.mid", Short);
    StartUp();
    EXPECT_FALSE(SchemeCB.isEnabled());  // no scheme to choose
    ASSERT_TRUE(PlayUntil(3));
    EXPECT_EQ(MusicIndex, 0);
    EXPECT_TRUE(MusicPlayer()->Playing() || MusicPlayer()->Position() == MusicPlayer()->Length());
}

TEST_F(MusicTest, ShufflingShufflesBeforeEachNewCycleOnly) {
    const QStringList names = {"1.mid", "2.mid", "3.mid", "4.mid", "5.mid", "6.mid"};
    for (const QString& n : names) Piece(n, Short);
    Settings->WriteBool("General", "Shuffling music", true);
    StartUp();
    QList<QStringList> cycles = {MusicList};
    QObject::connect(MusicPlayer(), &TMidiPlayer::Notify, MusicPlayer(), [&] {
        if (MusicIndex == 0)
            cycles.append(MusicList);
        else
            EXPECT_EQ(MusicList, cycles.last()) << "changed within a cycle";
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return cycles.size() >= 4; }, Patience));
    bool changed = false;
    for (qsizetype i = 0; i < cycles.size(); ++i) {
        QStringList sorted = cycles[i];
        sorted.sort();
        EXPECT_EQ(sorted, names);
        if (i > 0 && cycles[i] != cycles[i - 1]) changed = true;
    }
    EXPECT_TRUE(changed);  // all four orders equal: 1 in 720^3
}

TEST_F(MusicTest, SchemeRecordsPlayInTheirOrder) {
    Piece("a.mid", Short);
    Piece("b.mid", Short);
    Piece("c.mid", Short);
    Scheme("Other.txt", "c.mid");
    Scheme("Mix.txt", "  b.mid  \r\n\r\nmissing.mid\r\n\ta.mid\r\nA.mid\r\nb.mid\r\n");
    Settings->WriteString("General", "Music scheme", "mix.TXT");
    StartUp();
    EXPECT_EQ(MusicList, (QStringList{"b.mid", "A.mid", "b.mid"}));
    EXPECT_EQ(SchemeCB.currentText(), "Mix.txt");
    EXPECT_EQ(MusicSchemeIndex, SchemeCB.currentIndex());
    ASSERT_TRUE(PlayUntil(4));
    EXPECT_EQ(Played.mid(0, 4), (QStringList{"b.mid", "A.mid", "b.mid", "b.mid"}));
    EXPECT_TRUE(Stand.Messages.isEmpty());
}

TEST_F(MusicTest, AStartUpSchemeThatFailsFallsBackToTheFolder) {
    struct Case {
        const char* key;
        const char* message;
        const char* keyAfter;
    } cases[] = {
        {"Gone.txt", "The music scheme not found.", ""},
        {"Bad.txt", "Bad music scheme.", "Bad.txt"},
    };
    Piece("a.mid", Long);
    Scheme("Bad.txt", "\r\n  \r\n\tA.mid\r\nnothing.mid\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Settings->WriteString("General", "Music scheme", c.key);
        Stand.Messages.clear();
        SchemeCB.clear();
        StartUp();
        EXPECT_EQ(Stand.Messages, QStringList{c.message});
        EXPECT_EQ(Setting("Music scheme"), c.keyAfter);
        EXPECT_EQ(MusicList, QStringList{"a.mid"});
        EXPECT_EQ(SchemeCB.currentIndex(), 0);
        EXPECT_EQ(MusicSchemeIndex, 0);
    }
}

TEST_F(MusicTest, NoMusicFolderOrNoMusicFileIsListedAsMissing) {
    Scheme("Some.txt", "a.mid");
    StartUp();
    EXPECT_EQ(Missing, QStringList{"music\\*.mid"});
    EXPECT_EQ(MusicPlayer(), nullptr);
    EXPECT_FALSE(MusicCB.isEnabled() || ShufflingCB.isEnabled() || SchemeCB.isEnabled());

    Missing.clear();
    QDir(Dir.path() + "/Music").removeRecursively();
    StartUp();
    EXPECT_EQ(Missing, QStringList{"music\\*.mid"});
    EXPECT_EQ(QDir::currentPath(), QDir(Dir.path()).canonicalPath());
}

TEST_F(MusicTest, ChoosingSchemesAtRunTime) {
    for (const char* n : {"a.mid", "b.mid", "c.mid"}) Piece(n, Long);
    Scheme("Bad.txt", "\t a.mid\r\nnope.mid\r\n");
    Scheme("Good.txt", "c.mid\r\n  a.mid\r\n");
    Scheme("Gone.txt", "a.mid");
    StartUp();
    QFile::remove(Dir.path() + "/Music/Gone.txt");
    const int bad = SchemeCB.findText("Bad.txt"), good = SchemeCB.findText("Good.txt"),
              gone = SchemeCB.findText("Gone.txt");
    MusicCB.setChecked(false);
    MusicSwitched(false);
    EXPECT_EQ(Setting("Music"), "0");
    const QStringList all = MusicList;

    SchemeCB.setCurrentIndex(bad);
    MusicSchemeChanged(bad);
    EXPECT_EQ(Stand.Messages, QStringList{"Bad music scheme."});
    EXPECT_EQ(SchemeCB.currentIndex(), 0);
    EXPECT_EQ(MusicSchemeIndex, 0);
    EXPECT_EQ(MusicList, all);

    SchemeCB.setCurrentIndex(gone);
    MusicSchemeChanged(gone);
    EXPECT_EQ(Stand.Messages.last(), "The music scheme not found.");
    EXPECT_EQ(SchemeCB.currentIndex(), gone);
    EXPECT_EQ(MusicSchemeIndex, gone);
    EXPECT_EQ(MusicList, all);
    EXPECT_EQ(Setting("Music scheme"), "(none)");
    EXPECT_FALSE(MusicPlayer()->Playing());

    // A good scheme switches the music on and starts its first record at once.
    SchemeCB.setCurrentIndex(good);
    MusicSchemeChanged(good);
    EXPECT_EQ(MusicList, (QStringList{"c.mid", "a.mid"}));
    EXPECT_EQ(Setting("Music scheme"), "Good.txt");
    EXPECT_TRUE(MusicCB.isChecked());
    EXPECT_EQ(Setting("Music"), "1");
    EXPECT_EQ(MusicIndex, 0);
    EXPECT_TRUE(MusicPlayer()->Playing());
    EXPECT_EQ(MusicSchemeIndex, good);
    const qsizetype messages = Stand.Messages.size();
    MusicSchemeChanged(good);  // the scheme in effect: nothing happens
    EXPECT_EQ(Stand.Messages.size(), messages);

    SchemeCB.setCurrentIndex(0);
    MusicSchemeChanged(0);
    EXPECT_EQ(MusicList, all);
    EXPECT_EQ(Setting("Music scheme"), "");
    EXPECT_EQ(MusicIndex, 0);
    EXPECT_TRUE(MusicPlayer()->Playing());
    EXPECT_EQ(Stand.Messages.size(), messages);
}

TEST_F(MusicTest, StopThenPlayResumesAtTheSameTick) {
    Piece("long.mid", Long);
    StartUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MusicPlayer()->Position() > 100; }, Patience));
    MusicCB.setChecked(false);
    MusicSwitched(false);
    const int stopped = MusicPlayer()->Position();
    QTest::qWait(150);
    EXPECT_EQ(MusicPlayer()->Position(), stopped);
    EXPECT_EQ(Setting("Music"), "0");
    MusicCB.setChecked(true);
    MusicSwitched(true);
    const int resumed = MusicPlayer()->Position();  // the device may have rendered a buffer since
    EXPECT_GE(resumed, stopped);
    EXPECT_LT(resumed, stopped + 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return MusicPlayer()->Position() > stopped; }, Patience));
    EXPECT_EQ(Setting("Music"), "1");
}

TEST_F(MusicTest, CheckMusicGoingMovesOnAfterAnEndedPiece) {
    Piece("a.mid", Short);
    Piece("b.mid", Long);
    StartUp();
    ASSERT_TRUE(EndWithoutNotice());
    MusicCB.setChecked(false);
    CheckMusicGoing();  // music off: nothing
    EXPECT_EQ(MusicIndex, 0);
    MusicCB.setChecked(true);
    CheckMusicGoing();
    EXPECT_EQ(MusicIndex, 1);
    QTest::qWait(100);  // the late notice of the first piece changes nothing
    EXPECT_EQ(MusicIndex, 1);
}

TEST_F(MusicTest, ShufflingSwitchedLetsThePieceEndThenStartsANewCycle) {
    for (const char* n : {"a.mid", "b.mid", "c.mid"}) Piece(n, Long);
    StartUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MusicPlayer()->Position() > 10; }, Patience));
    ShufflingCB.setChecked(true);
    ShufflingSwitched();
    EXPECT_EQ(Setting("Shuffling music"), "1");
    EXPECT_EQ(MusicIndex, 2);
    EXPECT_TRUE(MusicPlayer()->Playing());
    EXPECT_EQ(MusicList.value(0), "a.mid");  // not shuffled yet
}

TEST_F(MusicTest, StartMusicFromTopSwitchesMusicOnFromTheFirstEntry) {
    for (const char* n : {"a.mid", "b.mid"}) Piece(n, Long);
    Settings->WriteBool("General", "Music", false);
    StartUp();
    EXPECT_FALSE(MusicCB.isChecked());
    EXPECT_FALSE(MusicPlayer()->Playing());
    StartMusicFromTop();
    EXPECT_TRUE(MusicCB.isChecked());
    EXPECT_EQ(Setting("Music"), "1");
    EXPECT_EQ(MusicIndex, 0);
    EXPECT_TRUE(MusicPlayer()->Playing());
}

// A piece that cannot be played is reported once and left out of the cycle,
// under every name that stands for its file; the other pieces go on.
TEST_F(MusicTest, APieceThatCannotBePlayedIsReportedOnceAndSkipped) {
    Piece("a.mid", Short);
    Piece("c.mid", Short);
    WriteFile(Dir.path() + "/Music/b.mid", "MThd broken");
    Scheme("Mix.txt", "a.mid\r\nb.mid\r\nc.mid\r\nB.MID\r\n");
    Settings->WriteString("General", "Music scheme", "Mix.txt");
    StartUp();
    ASSERT_TRUE(PlayUntil(5));
    EXPECT_EQ(Played.mid(0, 5), (QStringList{"a.mid", "c.mid", "a.mid", "c.mid", "a.mid"}));
    EXPECT_EQ(Stand.Messages, QStringList{"The music file \"b.mid\" is damaged or is not a MIDI file."});
    EXPECT_EQ(MusicList, (QStringList{"a.mid", "c.mid"}));
}

// At start-up too: the set-up goes on past bad pieces (the sound file comes
// after it), with the current directory restored, also when none can play.
TEST_F(MusicTest, BadPiecesAtStartUpAreSkippedAndTheSetUpGoesOn) {
    WriteFile(Dir.path() + "/Music/a.mid", "not MIDI");
    WriteFile(Dir.path() + "/Music/b.mid", QByteArray());
    Piece("c.mid", Short);
    StartUp();
    EXPECT_EQ(Stand.Messages, (QStringList{"The music file \"a.mid\" is damaged or is not a MIDI file.",
                                           "The music file \"b.mid\" is damaged or is not a MIDI file."}));
    EXPECT_EQ(MusicList, QStringList{"c.mid"});
    EXPECT_EQ(MusicIndex, 0);
    EXPECT_TRUE(MusicPlayer()->Playing());
    EXPECT_EQ(Progress, (std::vector<int>{40, 50, 60}));

    ShutDownMusic();
    Stand.Messages.clear();
    QFile::remove(Dir.path() + "/Music/c.mid");
    EXPECT_NO_THROW(SetUpMusic(Missing, {}));
    EXPECT_EQ(Stand.Messages.size(), 2);
    EXPECT_TRUE(MusicList.isEmpty());
    EXPECT_FALSE(MusicPlayer()->Playing());
    CheckMusicGoing();  // nothing left to try
    EXPECT_EQ(Stand.Messages.size(), 2);
    EXPECT_EQ(QDir::currentPath(), QDir(Dir.path()).canonicalPath());
}

// A named pipe or a link to /dev/zero among the pieces neither blocks nor
// fills the music: it cannot be opened, and is skipped as a bad piece.
TEST_F(MusicTest, APieceThatIsNoRegularFileIsSkipped) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(Dir.path() + "/Music/a.mid").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", Dir.path() + "/Music/b.mid"));
    Piece("c.mid", Short);
    StartUp();
    EXPECT_EQ(Stand.Messages, (QStringList{"The music file \"a.mid\" cannot be opened.",
                                           "The music file \"b.mid\" cannot be opened."}));
    EXPECT_EQ(MusicList, QStringList{"c.mid"});
}

// Records name files inside the music folder only; one that reaches out of it
// is a bad record, dropped like one naming no file.
TEST_F(MusicTest, SchemeRecordsOutsideTheMusicFolderAreRefused) {
    Piece("a.mid", Short);
    QDir(Dir.path() + "/Music").mkdir("Sub");
    Piece("Sub/s.mid", Short);
    WriteFile(Dir.path() + "/BestRes.dat", QByteArray(1056, '\0'));
    WriteFile(Dir.path() + "/outside.mid", MakeMidi(Short));
    const QByteArray outside = QFile::encodeName(Dir.path() + "/outside.mid");
    Scheme("Mix.txt", "../BestRes.dat\r\n..\\outside.mid\r\n" + outside +
                          "\r\nSub/../../outside.mid\r\n"
                          "..\r\n./a.mid\r\nsub\\s.mid\r\nSub/../a.mid\r\n");
    EXPECT_EQ(ReadMusicScheme(Dir.path() + "/Music/Mix.txt", Dir.path() + "/Music"),
              (QStringList{"./a.mid", "sub\\s.mid", "Sub/../a.mid"}));

    Scheme("Out.txt", "../BestRes.dat\r\n../outside.mid\r\n");
    Settings->WriteString("General", "Music scheme", "Out.txt");
    StartUp();
    EXPECT_EQ(Stand.Messages, QStringList{"Bad music scheme."});
    EXPECT_EQ(MusicList, QStringList{"a.mid"});
}

// Start-up holds the soundfont's loading while it makes its windows: the piece
// set up meanwhile waits without playing and starts once the loading is let go.
TEST_F(MusicTest, APieceSetUpWhileTheLoadingIsHeldPlaysOnceItIsLetGo) {
    CloseSoundDevice();
    HoldMidiSynthLoading();
    ASSERT_TRUE(OpenSoundDevice());
    Piece("a.mid", Short);
    StartUp();
    ASSERT_NE(MusicPlayer(), nullptr);
    EXPECT_TRUE(Stand.Messages.isEmpty());
    QTest::qWait(500);  // a loaded synthesizer plays the short piece several times over
    EXPECT_EQ(Played, QStringList{"a.mid"});
    EXPECT_EQ(MusicPlayer()->Position(), 0);
    ReleaseMidiSynthLoading();
    ASSERT_TRUE(PlayUntil(3));
    EXPECT_TRUE(Stand.Messages.isEmpty());
}

// A synthesizer that fails to load after the piece was set up (start-up's
// loading comes later) is reported then, once, as it is when known at once.
TEST_F(MusicTest, ASynthesizerThatFailsAfterThePieceWasSetUpIsReportedThen) {
    const QByteArray missing = "libbrikkamo-no-such-synthesizer.so.0";
    CloseSoundDevice();
    SetMidiSynthLibrary(missing);
    HoldMidiSynthLoading();
    ASSERT_TRUE(OpenSoundDevice());
    Piece("a.mid", Short);
    StartUp();
    EXPECT_TRUE(Stand.Messages.isEmpty());
    ReleaseMidiSynthLoading();
    const QStringList reported{
        QStringLiteral("The MIDI synthesizer %1 cannot be loaded.").arg(QString(missing))};
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Stand.ErrorMessages().isEmpty(); }, Patience));
    QTest::qWait(200);
    EXPECT_EQ(Stand.ErrorMessages(), reported);

    ShutDownMusic();
    CloseSoundDevice();
    SetMidiSynthLibrary({});
    ASSERT_TRUE(OpenSoundDevice());
}

// Without the FluidSynth library the music cannot play: the player says so as
// it does for a synthesizer that cannot load, the game goes on silently, and
// the usual library serves again once named.
TEST_F(MusicTest, WithoutTheSynthesizerLibraryTheMusicIsReportedUnplayable) {
    const QByteArray missing = "libbrikkamo-no-such-synthesizer.so.0";
    CloseSoundDevice();
    SetMidiSynthLibrary(missing);
    ASSERT_TRUE(OpenSoundDevice());
    EXPECT_FALSE(PrepareMidiSynth());
    Piece("a.mid", 96);
    StartUp();
    EXPECT_EQ(Stand.ErrorMessages(),
              QStringList(QStringLiteral("The MIDI synthesizer %1 cannot be loaded.").arg(QString(missing))));
    ASSERT_NE(MusicPlayer(), nullptr);
    EXPECT_FALSE(MusicPlayer()->Playing());
    EXPECT_EQ(MusicPlayer()->Position(), MusicPlayer()->Length());
    MusicSwitched(true);  // nothing to play, nothing breaks
    EXPECT_FALSE(MusicPlayer()->Playing());

    ShutDownMusic();
    CloseSoundDevice();
    SetMidiSynthLibrary({});
    ASSERT_TRUE(OpenSoundDevice());
    EXPECT_TRUE(PrepareMidiSynth());
}

int main(int argc, char** argv) { return RunAudioTests(argc, argv, "dummy"); }
