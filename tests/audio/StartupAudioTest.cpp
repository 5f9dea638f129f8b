// Start-up with music that cannot play: the whole program body, its sound
// written to a file by SDL's disk driver, so the test hears the effects.
#include "support/ProgramFixture.h"
#include "DiskOutput.h"

#include "audio/AudioDevice.h"
#include "audio/MidiPlay.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "program/ProgramWindows.h"
#include "tools/Options.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class StartupAudioTest : public QObject {
    Q_OBJECT

    QTemporaryDir Out;

private slots:
    void initTestCase() { qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(Out.filePath("out.raw"))); }

    // One bad piece first in the folder: it is reported by name and left out of
    // the cycle, the next piece is ready, and start-up goes on to the sound file.
    void aBadPieceLeavesTheSoundEffectsWorking() {
        TProgramFixture fixture;
        fixture.WriteSettings(
            {"Music scheme=", "Music=0", "Sound=1"});  // music quiet: only the effect is heard
        QFile bad(fixture.PathOf("Music/000 Broken.mid"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("MThd broken");
        bad.close();

        QVERIFY(fixture.CreateWindows());
        QCOMPARE(fixture.Desktop.ErrorMessages(),
                 QStringList("The music file \"000 Broken.mid\" is damaged or is not a MIDI file."));
        QCOMPARE(MusicList.size(), 3);
        QVERIFY(!MusicList.contains("000 Broken.mid"));
        QVERIFY(MusicPlayer() && MusicPlayer()->Length() > 0);
        QVERIFY(OptionsForm->MusicCB->isEnabled());
        QVERIFY(OptionsForm->SoundCB->isEnabled() && OptionsForm->SoundCB->isChecked());

        PlaySoundEffect(DropSound, true);
        fixture.DestroyWindows();
        CloseSoundDevice();
        const qint64 loud = LoudFrames(Out.filePath("out.raw"));
        QVERIFY2(loud > 1000, qPrintable(QString::number(loud)));
    }

    // The soundfont does not load beside the windows' making: it waits for
    // the first turn of an event loop, and the music plays from then on.
    void theSoundfontLoadsOnceAnEventLoopTurns() {
        TProgramFixture fixture;
        fixture.WriteSettings({"Music scheme=", "Music=1", "Sound=1"});
        QVERIFY(fixture.CreateWindows());
        QVERIFY(MusicPlayer() && MusicPlayer()->Length() > 0);
        QTest::qSleep(500);  // no event loop: a loading let go would be done
        QCOMPARE(SoundFontViews(), 0);
        QCOMPARE(MusicPlayer()->Position(), 0);
        QVERIFY(QTest::qWaitFor([] { return SoundFontViews() > 0 && MusicPlayer()->Position() > 0; }, 20000));
        fixture.DestroyWindows();
        CloseSoundDevice();
    }
};

int main(int argc, char* argv[]) {
    qputenv("SDL_AUDIODRIVER", "disk");
    PrepareHeadlessEnvironment();
    QApplication app(argc, argv);
    StartupAudioTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartupAudioTest.moc"
