// Start-up: the folders it needs, the settings file it makes and reads, and
// how it reports what goes wrong.
#include "support/ProgramFixture.h"
#include "platform/ReadOnly.h"
#include "platform/SpecialFiles.h"

#include "app/Main.h"
#include "audio/AudioDevice.h"
#include "audio/Music.h"
#include "app/Splash.h"
#include "platform/Globals.h"
#include "program/ProgramWindows.h"
#include "engine/MathBrikkaUnit.h"
#include "render/GraphBrikkaUnit.h"
#include "tools/Options.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Each slot builds a TProgramFixture, runs CreateWindows and then checks the global windows
// (MainForm, OptionsForm, SplashForm) and the messages the fixture's Desktop recorded. A failed
// CreateWindows is expected to leave MainForm and OptionsForm null.
class StartupTest : public QObject {
    Q_OBJECT

    // Where the splash was at each message: a box under it could not be answered.
    QStringList SplashAtMessages;
    // Call this after the fixture is constructed and before CreateWindows, so that every message
    // raised during start-up is logged with the splash state of that moment.
    void WatchSplash(TProgramFixture& fixture) {
        // The member outlives a single run, since data rows run one after another on the same
        // object; clearing it keeps entries from an earlier row out of this one.
        SplashAtMessages.clear();
        fixture.Desktop.OnMessage = [this](const QString&) {
            // The null test comes first so that isVisible is never called without a splash. A
            // splash that exists but is hidden counts as "aside".
            SplashAtMessages << (!SplashForm ? "gone" : SplashForm->isVisible() ? "over the box" : "aside");
        };
    }

private slots:
    // The splash is up before any other window is made, and its bar moves
    // through the loading steps in their order.
    void splashComesFirst() {
        // An application-wide filter that acts on the first Show of a TSplashForm. MadeBefore
        // starts as the sentinel {"not shown"}, so a run where no splash is ever shown fails the
        // later comparison with an empty list.
        struct TSplashWatch : QObject {
            QStringList MadeBefore{"not shown"};
            QList<int> Progress;
            bool eventFilter(QObject* object, QEvent* event) override {
                auto* splash = qobject_cast<TSplashForm*>(object);
                // Once MadeBefore no longer equals the sentinel, whether it is empty or not, later
                // Show events are skipped, so only the first showing is measured.
                if (splash && event->type() == QEvent::Show && MadeBefore == QStringList{"not shown"}) {
                    MadeBefore.clear();
                    // Message boxes are excluded, so a box that is up when the splash appears does
                    // not count as a window made before it.
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w != splash && !w->inherits("QMessageBox")) MadeBefore << w->objectName();
                    // Connecting at show time records only the values set after the splash
                    // appears. Using the watch as context ties the connection's life to the watch.
                    connect(splash->ProgressBar1, &QProgressBar::valueChanged, this,
                            [this](int value) { Progress << value; });
                }
                // Returning false passes every event on unchanged; the filter only observes.
                return false;
            }
        } watch;
        // The filter is installed before the fixture exists and removed before the first check, so
        // it is off again even when a check fails and returns early.
        qApp->installEventFilter(&watch);
        TProgramFixture fixture;
        const bool created = fixture.CreateWindows();
        qApp->removeEventFilter(&watch);
        QVERIFY(created);
        QCOMPARE(watch.MadeBefore, QStringList());
        // With a sound device the bar moves in ten steps of 10. Without one it goes 10, 20, 30 and
        // then straight to 100, so the steps after 30 depend on the device.
        const QList<int> expected = OpenSoundDevice() ? QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}
                                                      : QList<int>{10, 20, 30, 100};
        QCOMPARE(watch.Progress, expected);
    }

    // Both rows turn off the scheme file: a false folder removes the whole Bricks folder, while a
    // true folder keeps it empty of schemes. The messages are compared as written, backslash
    // included.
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
        WatchSplash(fixture);
        // Failure must come with exactly one message, shown while the splash was hidden, and with
        // no main or options window left set.
        QVERIFY(!fixture.CreateWindows());
        QCOMPARE(fixture.Desktop.Messages, QStringList(message));
        QCOMPARE(SplashAtMessages, QStringList{"aside"});
        QVERIFY(MainForm == nullptr);
        QVERIFY(OptionsForm == nullptr);
    }

    // The main window comes up centred as integer arithmetic has it.
    void mainWindowIsCentred() {
        TProgramFixture fixture;
        QVERIFY(fixture.CreateWindows());
        // The frame geometry is used so the window border counts. Integer division rounds down,
        // e.g. area 1280 x 1024 and frame 204 x 244 give 538, 390.
        const QRect area = MainForm->screen()->availableGeometry();
        const QRect outer = MainForm->frameGeometry();
        QCOMPARE(outer.topLeft(), area.topLeft() + QPoint((area.width() - outer.width()) / 2,
                                                          (area.height() - outer.height()) / 2));
    }

    // A first start writes the fifteen defaults, in order, before reading any.
    void firstStartWritesTheDefaults() {
        TProgramFixture fixture;
        QVERIFY(fixture.CreateWindows());
        // The header plus fifteen keys, compared line by line and in order.
        const QStringList expected{"[General]",
                                   "Size=1",
                                   "Starting level=1",
                                   "Show next brick=1",
                                   "Game type=Brikka",  // written back by the game-type choice at start-up
                                   "Background color=$00B0FFFF",
                                   "Bricks scheme=Scheme02.brk",
                                   "Sound=1",
                                   "Music=1",
                                   "Shuffling music=0",
                                   "Music scheme=Scheme01.txt",
                                   "Name=Olev Tarkan",
                                   "City=Moscow",
                                   "Country=Russia",
                                   "Email=",
                                   "EmailYes=0"};
        QCOMPARE(fixture.SettingsLines(), expected);
        QCOMPARE(fixture.Desktop.ErrorMessages(), QStringList());
        // The colour read back equals the hex text written to the file, and the options panel
        // shows that same text.
        QCOMPARE(MainForm->Game->BackColor, 0x00B0FFFFu);
        QCOMPARE(OptionsForm->ColorNumberPanel->text(), QStringLiteral("$00B0FFFF"));
        QVERIFY(OptionsForm->ShowNextBrickCB->isChecked());
        QCOMPARE(OptionsForm->BricksSchemeCB->currentText(), QStringLiteral("Scheme02.brk"));
        QVERIFY(OptionsForm->BricksSchemeAuthor->text().startsWith(QStringLiteral("Author: ")));
        // ProgramFolder carries a trailing slash. QDir::currentPath has none, which is why one is
        // appended before comparing.
        QCOMPARE(ProgramFolder, fixture.Folder());
        QCOMPARE(QDir::currentPath() + "/", fixture.Folder());
    }

    // A file that exists is read as it is: nothing is added to it, and each
    // missing key gives its read default, not the value of a first start.
    void existingFileWithOneKeyReadsTheDefaults() {
        TProgramFixture fixture;
        // Only Sound=0 is written. Afterwards the file holds just that line plus Game type, which
        // start-up writes back.
        fixture.WriteSettings({"Sound=0"});
        QVERIFY(fixture.CreateWindows());
        QCOMPARE(fixture.Desktop.ErrorMessages(), QStringList());
        QCOMPARE(fixture.SettingsLines(), QStringList({"[General]", "Sound=0", "Game type=Brikka"}));
        QCOMPARE(MainForm->SizeUpDown->Position(), 1);
        QCOMPARE(int(MainForm->Game->StartLevel), 1);
        QVERIFY(OptionsForm->ShowNextBrickCB->isChecked());
        QCOMPARE(OptionsForm->GameTypeRG->ItemIndex(), 0);
        QCOMPARE(MainForm->Game->BackColor, 0x00B0FFFFu);
        // Without a saved scheme the first file is chosen, unlike the Scheme02.brk that a first
        // start writes.
        QCOMPARE(OptionsForm->BricksSchemeCB->currentText(), QStringLiteral("Scheme01.brk"));
        // Without a device the slot ends here and passes, with the sound and music checks skipped.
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
        // Out-of-range values fall back to the default: sizes 0 and 99 and level 11 all become 1,
        // while size 2 and level 7 are kept. A six-digit hex colour is rejected, and any preview
        // value other than 0 reads as checked. Game type is matched with case, so "pentikka"
        // leaves ShapeFirst at 5, the same as the default rows, while Heapikka gives 1.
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
        // The cell size grows by SizeStep per size step: size 1 gives 12 and size 2 gives SizeStep
        // + 12.
        QCOMPARE(MainForm->Game->CellSize, (size - 1) * MainForm->Game->SizeStep + 12);
        QCOMPARE(int(MainForm->Game->StartLevel), level);
        // At start-up the current level equals the starting level.
        QCOMPARE(int(MainForm->Game->Level), level);
        QCOMPARE(MainForm->LevelPanel->text(), QString::number(level));
        QCOMPARE(MainForm->Game->BackColor, color);
        QCOMPARE(OptionsForm->ColorNumberPanel->text(), ColorToText(color));
        // The blue slider holds the colour shifted right by 16, e.g. 0x00010203 gives 1 and
        // 0x00B0FFFF gives 0xB0 = 176.
        QCOMPARE(OptionsForm->BlueTB->value(), int(color >> 16));
        QCOMPARE(OptionsForm->ShowNextBrickCB->isChecked(), preview);
        QCOMPARE(int(ShapeFirst), shapeFirst);
    }

    // The saved scheme is found without regard to letter case; an unknown one
    // gives the first file.
    void bricksSchemeChoice_data() {
        // A differently cased saved name selects the file as it is spelt on disk. A name with no
        // file selects the first one.
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("other case") << "SCHEME02.BRK"
                                    << "Scheme02.brk";
        QTest::newRow("unknown") << "Gone.brk"
                                 << "Scheme01.brk";
    }
    void bricksSchemeChoice() {
        QFETCH(QString, saved);
        QFETCH(QString, chosen);
        TProgramFixture fixture;
        // The two schemes get different authors, so the author label shows which file was actually
        // loaded.
        TProgramFixture::WriteScheme(fixture.PathOf("Bricks/Scheme01.brk"), "First");
        TProgramFixture::WriteScheme(fixture.PathOf("Bricks/Scheme02.brk"), "Second");
        fixture.WriteSettings({"Bricks scheme=" + saved});
        QVERIFY(fixture.CreateWindows());
        QCOMPARE(OptionsForm->BricksSchemeCB->currentText(), chosen);
        QCOMPARE(OptionsForm->BricksSchemeAuthor->text(), chosen == "Scheme01.brk"
                                                              ? QStringLiteral("Author: First")
                                                              : QStringLiteral("Author: Second"));
    }

    // A damaged scheme is reported and the first readable one of the list is
    // played instead (and shown in the options dialog); the program ends only
    // when no scheme can be read. The saved choice stays the player's.
    void damagedSchemeFallsBack_data() {
        // Rows trace the fallback. A damaged chosen scheme is reported, then the list is walked
        // from the top, skipping the scheme already reported. In the second row 02 fails, 01 fails
        // and 03 loads. A damaged scheme that is never read, as in the third row, is not reported.
        // When all three fail, CreateWindows returns false.
        QTest::addColumn<QStringList>("damaged");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("loaded");  // empty: the program ends
        QTest::addColumn<QStringList>("reported");
        const QStringList all{"Scheme01.brk", "Scheme02.brk", "Scheme03.brk"};
        QTest::newRow("the chosen one, a whole one before it")
            << QStringList{"Scheme02.brk"} << "Scheme02.brk"
            << "Scheme01.brk" << QStringList{"Scheme02.brk"};
        QTest::newRow("the chosen one and the first")
            << QStringList{"Scheme01.brk", "Scheme02.brk"} << "Scheme02.brk"
            << "Scheme03.brk" << QStringList{"Scheme02.brk", "Scheme01.brk"};
        QTest::newRow("another than the chosen one") << QStringList{"Scheme01.brk"} << "Scheme03.brk"
                                                     << "Scheme03.brk" << QStringList{};
        QTest::newRow("every one") << all << "Scheme03.brk" << QString()
                                   << QStringList{"Scheme03.brk", "Scheme01.brk", "Scheme02.brk"};
    }
    void damagedSchemeFallsBack() {
        QFETCH(QStringList, damaged);
        QFETCH(QString, chosen);
        QFETCH(QString, loaded);
        QFETCH(QStringList, reported);
        TFolderOptions options;
        // Scheme is turned off so the Bricks folder holds only the three files written below.
        options.Scheme = false;
        TProgramFixture fixture(options);
        for (const QString name : {"Scheme01.brk", "Scheme02.brk", "Scheme03.brk"}) {
            const QString path = fixture.PathOf("Bricks/" + name);
            TProgramFixture::WriteScheme(path, "Author of " + name);
            // Truncating the file to half its size damages it while keeping it present in the
            // list.
            if (damaged.contains(name)) QVERIFY(QFile::resize(path, QFileInfo(path).size() / 2));
        }
        fixture.WriteSettings({"Bricks scheme=" + chosen});
        WatchSplash(fixture);

        // CreateWindows succeeds exactly when some scheme can be loaded.
        QCOMPARE(fixture.CreateWindows(), !loaded.isEmpty());
        // Every message, including the damage reports, must arrive with the splash hidden.
        QCOMPARE(SplashAtMessages.filter("aside").size(), fixture.Desktop.Messages.size());
        const QStringList messages = fixture.Desktop.ErrorMessages();
        QCOMPARE(messages.size(), reported.size());
        for (int i = 0; i < reported.size(); ++i)
            QVERIFY2(messages[i].contains("/" + reported[i] + "\" is damaged"), qPrintable(messages[i]));
        // The working directory must be the fixture folder again, failure included.
        QCOMPARE(QDir::currentPath() + "/", fixture.Folder());  // back from "Bricks"
        if (loaded.isEmpty()) {
            QVERIFY(MainForm == nullptr);
            return;
        }
        QCOMPARE(OptionsForm->BricksSchemeCB->currentText(), loaded);
        QCOMPARE(OptionsForm->BricksSchemeAuthor->text(), "Author: Author of " + loaded);
        // The file keeps the player's saved choice even when a different scheme is being played.
        QVERIFY(fixture.SettingsLines().contains("Bricks scheme=" + chosen));
        // The dialog counts the scheme shown as the one in use: choosing another
        // damaged one goes back to it.
        if (!damaged.isEmpty()) {
            // exec blocks in its own event loop, so the user's action is queued with a zero-delay
            // timer that runs inside that loop. It picks the first damaged scheme, emits activated
            // as a real choice would, then rejects to end exec.
            QTimer::singleShot(0, OptionsForm, [&] {
                QComboBox* box = OptionsForm->BricksSchemeCB;
                box->setCurrentIndex(box->findText(damaged.first()));
                emit box->activated(box->currentIndex());
                OptionsForm->reject();
            });
            OptionsForm->exec();
            // Choosing the damaged scheme fails and the box returns to the scheme in use.
            QCOMPARE(OptionsForm->BricksSchemeCB->currentText(), loaded);
        }
    }

    // A settings file that refuses writes: start-up reports it and the window
    // still comes up; Start reports it again and does not start.
    void readOnlySettings() {
        TProgramFixture fixture;
        fixture.WriteSettings({"Game type=Brikka"});
        // The guard keeps the file unwritable until the slot ends. Systems that still let the
        // write through skip the test.
        TReadOnly guard(fixture.SettingsPath());
        if (!guard.Refuses()) QSKIP("this system lets the write through");
        QVERIFY(fixture.CreateWindows());
        const QString refused = "Unable to write to " + fixture.SettingsPath();
        // Start-up reports the refused write once, and clicking Start adds a second identical
        // message.
        QCOMPARE(fixture.Desktop.Messages, QStringList(refused));
        MainForm->StartTB->click();
        QCOMPARE(fixture.Desktop.Messages, QStringList({refused, refused}));
        // Start leaves everything idle: no running game, no active timer, Pause disabled and the
        // Start image at 0.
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
        // Each kind gives one row for each file; the kind travels as an int and is turned back
        // with TSpecial(special).
        for (TSpecial kind : {TSpecial::NamedPipe, TSpecial::LinkToDevZero}) {
            QTest::addRow("settings, %s", SpecialName(kind))
                << "Brikkamo.ini" << int(kind) << "Unable to write to %1";
            QTest::addRow("champions, %s", SpecialName(kind))
                << "BestRes.dat" << int(kind)
                << "Cannot read the champions table %1: it is not a regular file";
        }
    }
    void specialFilesDoNotBlockStartUp() {
        QFETCH(QString, file);
        QFETCH(int, special);
        QFETCH(QString, message);
        TProgramFixture fixture;
        // The regular file is removed first so that MakeSpecial can create its own node at the
        // path.
        QFile::remove(fixture.PathOf(file));
        QVERIFY(MakeSpecial(TSpecial(special), fixture.PathOf(file)));
        WatchSplash(fixture);
        QVERIFY(fixture.CreateWindows());
        // The only error message is the reader's, with %1 filled in with the file's full path.
        QCOMPARE(fixture.Desktop.ErrorMessages(), QStringList(message.arg(fixture.PathOf(file))));
        QCOMPARE(SplashAtMessages.filter("aside").size(), fixture.Desktop.Messages.size());
        // Start-up must leave the node in place: neither replaced by a regular file nor removed.
        QVERIFY(StillSpecial(TSpecial(special), fixture.PathOf(file)));
    }

    // With a sound device, missing music and sound are listed in one message.
    void missingFilesMessage() {
        // Without a device nothing is listed and no message appears, so the check would not apply.
        if (!OpenSoundDevice()) QSKIP("no sound device here: nothing is listed then");
        TFolderOptions options;
        options.Music = false;
        options.SoundFile = false;
        TProgramFixture fixture(options);
        WatchSplash(fixture);
        QVERIFY(fixture.CreateWindows());
        // Both missing items go into a single message, shown while the splash is hidden.
        QCOMPARE(SplashAtMessages, QStringList{"aside"});
        const QString expected = QStringLiteral(
            "There are no these files in the application:\n\r"
            "music\\*.mid\n\rBrikkamo.snd\n\r\r"
            "Do not deprive yourself of pleasure!\n\r"
            "Please get the full distribution of game\n\r"
            "from the developer:\n\r"
            "E-mail: author@bk.test");
        QCOMPARE(fixture.Desktop.Messages, QStringList(expected));
        // With the files missing, the sound and music checkboxes are disabled even though a device
        // is present.
        QVERIFY(!OptionsForm->SoundCB->isEnabled());
        QVERIFY(!OptionsForm->MusicCB->isEnabled());
    }
};

BRIKKAMO_WINDOW_TEST_MAIN(StartupTest)
#include "StartupTest.moc"
