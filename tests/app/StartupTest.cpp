// Start-up: the folders it needs, the settings file it makes and reads, and
// how it reports what goes wrong.
#include "support/ProgramFixture.h"
#include "platform/ReadOnly.h"
#include "platform/SpecialFiles.h"

#include "app/Main.h"
#include "app/Music.h"
#include "app/platform/Globals.h"
#include "engine/MathBrikkaUnit.h"
#include "render/GraphBrikkaUnit.h"
#include "tools/Options.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void missingBricksEndTheProgram_data() {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("no Bricks folder") << false << "[Bricks] directory is not found.";
        QTest::newRow("no scheme file") << true << "[Bricks\\*.brk] files is not found.";
    }
    void missingBricksEndTheProgram() {
        QFETCH(bool, folder);
        QFETCH(QString, message);
        TFolderOptions options;
        options.Bricks = folder;
        options.Scheme = false;
        TProgramFixture fixture(options);
        QVERIFY(!fixture.CreateWindows());
        QCOMPARE(fixture.Desktop.Messages, QStringList(message));
        QVERIFY(MainForm == nullptr);
        QVERIFY(OptionsForm == nullptr);
    }

    // A first start writes the fifteen defaults, in order, before reading any.
    void firstStartWritesTheDefaults() {
        TProgramFixture fixture;
        QVERIFY(fixture.CreateWindows());
        const QStringList expected{
            "[General]", "Size=1", "Starting level=1", "Show next brick=1",
            "Game type=Brikka",  // written back by the game-type choice at start-up
            "Background color=$00B0FFFF", "Bricks scheme=Scheme02.brk", "Sound=1", "Music=1",
            "Shuffling music=0", "Music scheme=Scheme01.txt", "Name=Olev Tarkan", "City=Moscow",
            "Country=Russia", "Email=", "EmailYes=0"};
        QCOMPARE(fixture.SettingsLines(), expected);
        QCOMPARE(fixture.Desktop.ErrorMessages(), QStringList());
        QCOMPARE(MainForm->Game->BackColor, 0x00B0FFFFu);
        QCOMPARE(OptionsForm->ColorNumberPanel->text(), QStringLiteral("$00B0FFFF"));
        QVERIFY(OptionsForm->ShowNextBrickCB->isChecked());
        QCOMPARE(OptionsForm->BricksSchemeCB->currentText(), QStringLiteral("Scheme02.brk"));
        QVERIFY(OptionsForm->BricksSchemeAuthor->text().startsWith(QStringLiteral("Author: ")));
        QCOMPARE(ProgramFolder, fixture.Folder());
        QCOMPARE(QDir::currentPath() + "/", fixture.Folder());
    }

    // A file that exists is read as it is: nothing is added to it, and each
    // missing key gives its read default, not the value of a first start.
    void existingFileWithOneKeyReadsTheDefaults() {
        TProgramFixture fixture;
        fixture.WriteSettings({"Sound=0"});
        QVERIFY(fixture.CreateWindows());
        QCOMPARE(fixture.Desktop.ErrorMessages(), QStringList());
        QCOMPARE(fixture.SettingsLines(), QStringList({"[General]", "Sound=0", "Game type=Brikka"}));
        QCOMPARE(MainForm->SizeUpDown->Position(), 1);
        QCOMPARE(int(MainForm->Game->StartLevel), 1);
        QVERIFY(OptionsForm->ShowNextBrickCB->isChecked());
        QCOMPARE(OptionsForm->GameTypeRG->ItemIndex(), 0);
        QCOMPARE(MainForm->Game->BackColor, 0x00B0FFFFu);
        QCOMPARE(OptionsForm->BricksSchemeCB->currentText(), QStringLiteral("Scheme01.brk"));
        if (!OpenSoundDevice()) return;  // without a device sound and music stay off
        QVERIFY(OptionsForm->SoundCB->isEnabled());
        QVERIFY(!OptionsForm->SoundCB->isChecked());
        QVERIFY(OptionsForm->MusicCB->isChecked());
        QVERIFY(!OptionsForm->ShufflingCB->isChecked());
        QCOMPARE(OptionsForm->SchemeCB->currentIndex(), 0);  // no music scheme
        QCOMPARE(MusicList.size(), 3);
    }

    // Values read are checked; what is out of range falls back to its default.
    void settingsAreValidated_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("level");
        QTest::addColumn<uint>("color");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<int>("shapeFirst");
        QTest::newRow("size 0") << "Size=0" << 1 << 1 << 0x00B0FFFFu << true << 5;
        QTest::newRow("size too large") << "Size=99" << 1 << 1 << 0x00B0FFFFu << true << 5;
        QTest::newRow("size 2") << "Size=2" << 2 << 1 << 0x00B0FFFFu << true << 5;
        QTest::newRow("level 11") << "Starting level=11" << 1 << 1 << 0x00B0FFFFu << true << 5;
        QTest::newRow("level 7") << "Starting level=7" << 1 << 7 << 0x00B0FFFFu << true << 5;
        QTest::newRow("colour name") << "Background color=clRed" << 1 << 1 << 0x000000FFu << true << 5;
        QTest::newRow("colour number") << "Background color=$00010203" << 1 << 1 << 0x00010203u << true << 5;
        QTest::newRow("bad colour") << "Background color=pink" << 1 << 1 << 0x00B0FFFFu << true << 5;
        QTest::newRow("short number") << "Background color=$B0FFFF" << 1 << 1 << 0x00B0FFFFu << true << 5;
        QTest::newRow("preview 2") << "Show next brick=2" << 1 << 1 << 0x00B0FFFFu << true << 5;
        QTest::newRow("preview 0") << "Show next brick=0" << 1 << 1 << 0x00B0FFFFu << false << 5;
        QTest::newRow("Heapikka") << "Game type=Heapikka" << 1 << 1 << 0x00B0FFFFu << true << 1;
        QTest::newRow("type case differs") << "Game type=pentikka" << 1 << 1 << 0x00B0FFFFu << true << 5;
    }
    void settingsAreValidated() {
        QFETCH(QString, line);
        QFETCH(int, size);
        QFETCH(int, level);
        QFETCH(uint, color);
        QFETCH(bool, preview);
        QFETCH(int, shapeFirst);
        TProgramFixture fixture;
        fixture.WriteSettings({line});
        QVERIFY(fixture.CreateWindows());
        QCOMPARE(fixture.Desktop.ErrorMessages(), QStringList());
        QCOMPARE(MainForm->SizeUpDown->Position(), size);
        QCOMPARE(MainForm->SizePanel->text(), QString::number(size));
        QCOMPARE(MainForm->Game->CellSize, (size - 1) * MainForm->Game->SizeStep + 12);
        QCOMPARE(int(MainForm->Game->StartLevel), level);
        QCOMPARE(int(MainForm->Game->Level), level);
        QCOMPARE(MainForm->LevelPanel->text(), QString::number(level));
        QCOMPARE(MainForm->Game->BackColor, color);
        QCOMPARE(OptionsForm->ColorNumberPanel->text(), ColorToText(color));
        QCOMPARE(OptionsForm->BlueTB->value(), int(color >> 16));
        QCOMPARE(OptionsForm->ShowNextBrickCB->isChecked(), preview);
        QCOMPARE(int(ShapeFirst), shapeFirst);
    }

    // The saved scheme is found without regard to letter case; an unknown one
    // gives the first file.
    void bricksSchemeChoice_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("other case") << "SCHEME02.BRK" << "Scheme02.brk";
        QTest::newRow("unknown") << "Gone.brk" << "Scheme01.brk";
    }
    void bricksSchemeChoice() {
        QFETCH(QString, saved);
        QFETCH(QString, chosen);
        TProgramFixture fixture;
        TProgramFixture::WriteScheme(fixture.PathOf("Bricks/Scheme01.brk"), "First");
        TProgramFixture::WriteScheme(fixture.PathOf("Bricks/Scheme02.brk"), "Second");
        fixture.WriteSettings({"Bricks scheme=" + saved});
        QVERIFY(fixture.CreateWindows());
        QCOMPARE(OptionsForm->BricksSchemeCB->currentText(), chosen);
        QCOMPARE(OptionsForm->BricksSchemeAuthor->text(),
                 chosen == "Scheme01.brk" ? QStringLiteral("Author: First") : QStringLiteral("Author: Second"));
    }

    // A scheme that cannot be decoded is reported; without its pictures there
    // is nothing to play, so the program ends instead of crashing later.
    void undecodableSchemeIsReported() {
        TProgramFixture fixture;
        QFile bad(fixture.PathOf("Bricks/Bad.brk"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("Nobody\nthis is no picture at all");
        bad.close();
        fixture.WriteSettings({"Bricks scheme=Bad.brk"});
        QVERIFY(!fixture.CreateWindows());
        QCOMPARE(fixture.Desktop.Messages.size(), 1);
        QVERIFY(fixture.Desktop.Messages[0].contains("Bad.brk"));
        QVERIFY(MainForm == nullptr);
        QCOMPARE(QDir::currentPath() + "/", fixture.Folder());  // back from "Bricks"
    }

    // A settings file that refuses writes: start-up reports it and the window
    // still comes up; Start reports it again and does not start.
    void readOnlySettings() {
        TProgramFixture fixture;
        fixture.WriteSettings({"Game type=Brikka"});
        TReadOnly guard(fixture.SettingsPath());
        if (!guard.Refuses()) QSKIP("this system lets the write through");
        QVERIFY(fixture.CreateWindows());
        const QString refused = "Unable to write to " + fixture.SettingsPath();
        QCOMPARE(fixture.Desktop.Messages, QStringList(refused));
        MainForm->StartTB->click();
        QCOMPARE(fixture.Desktop.Messages, QStringList({refused, refused}));
        QVERIFY(!GameRunning);
        QVERIFY(!MainForm->Timer1->isActive());
        QVERIFY(!MainForm->PauseTB->isEnabled());
        QCOMPARE(MainForm->StartTBImage, 0);
    }

    // A named pipe or a link to /dev/zero in place of the settings or the
    // champions file neither blocks nor fills the start-up: it is reported by
    // its reader, naming the file, and the window comes up.
    void specialFilesDoNotBlockStartUp_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("special");
        QTest::addColumn<QString>("message");  // %1: the file's full path
        for (TSpecial kind : {TSpecial::NamedPipe, TSpecial::LinkToDevZero}) {
            QTest::addRow("settings, %s", SpecialName(kind)) << "Brikkamo.ini" << int(kind) << "Unable to write to %1";
            QTest::addRow("champions, %s", SpecialName(kind))
                << "BestRes.dat" << int(kind) << "Cannot read the champions table %1: it is not a regular file";
        }
    }
    void specialFilesDoNotBlockStartUp() {
        QFETCH(QString, file);
        QFETCH(int, special);
        QFETCH(QString, message);
        TProgramFixture fixture;
        QFile::remove(fixture.PathOf(file));
        QVERIFY(MakeSpecial(TSpecial(special), fixture.PathOf(file)));
        QVERIFY(fixture.CreateWindows());
        QCOMPARE(fixture.Desktop.ErrorMessages(), QStringList(message.arg(fixture.PathOf(file))));
        QVERIFY(StillSpecial(TSpecial(special), fixture.PathOf(file)));
    }

    // With a sound device, missing music and sound are listed in one message.
    void missingFilesMessage() {
        if (!OpenSoundDevice()) QSKIP("no sound device here: nothing is listed then");
        TFolderOptions options;
        options.Music = false;
        options.SoundFile = false;
        TProgramFixture fixture(options);
        QVERIFY(fixture.CreateWindows());
        const QString expected = QStringLiteral(
            "There are no these files in the application:\n\r"
            "music\\*.mid\n\rBrikkamo.snd\n\r\r"
            "Do not deprive yourself of pleasure!\n\r"
            "Please get the full distribution of game\n\r"
            "from the developer:\n\r"
            "E-mail: author@bk.test");
        QCOMPARE(fixture.Desktop.Messages, QStringList(expected));
        QVERIFY(!OptionsForm->SoundCB->isEnabled());
        QVERIFY(!OptionsForm->MusicCB->isEnabled());
    }
};

BRIKKAMO_WINDOW_TEST_MAIN(StartupTest)
#include "StartupTest.moc"
