// The game driver: ticks, keys, Start, Pause, Level and Size, driven by calling
// the handlers and sending key events, never by waiting for the timer.
#include "support/ProgramFixture.h"

#include "widgets/Icons.h"
#include "app/Main.h"
#include "platform/FitText.h"
#include "platform/Globals.h"
#include "program/ProgramWindows.h"
#include "champions/BPList.h"
#include "champions/ShowThread.h"
#include "engine/MathBrikkaUnit.h"
#include "render/GraphBrikkaUnit.h"
#include "tools/BrikkamoHelp.h"
#include "tools/MyAbout.h"
#include "tools/Options.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

struct TState {
    bool Running, StartEnabled, StartPlaying, PauseEnabled, PauseDown, TimerOn;
};

TState StateOf(const TMainForm* w) {
    return {GameRunning,
            w->StartTB->isEnabled(),
            w->StartTBImage == StopImage,
            w->PauseTB->isEnabled(),
            w->PauseTB->isChecked(),
            w->Timer1->isActive()};
}

const TState Idle{false, true, false, false, false, false};
const TState Playing{true, true, true, true, false, true};
const TState Paused{true, false, true, true, true, false};
const TState Suspended{true, true, true, true, false, false};

bool Same(const TState& a, const TState& b) {
    return a.Running == b.Running && a.StartEnabled == b.StartEnabled && a.StartPlaying == b.StartPlaying &&
           a.PauseEnabled == b.PauseEnabled && a.PauseDown == b.PauseDown && a.TimerOn == b.TimerOn;
}

void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(MainForm, key, mods); }

// A press that the keyboard repeats while the key is held.
void RepeatKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, QString(), true);
    QApplication::sendEvent(MainForm, &press);
}

// Fills row of the well except the given column.
void FillRowExcept(TGraphBrikka* game, int row, int freeColumn) {
    for (int x = 1; x <= 10; ++x) game->Cells[x][row] = x == freeColumn ? 0 : 1;
}

// The first and last column inside the panel's frame that the text inks; -1, -1
// when it inks none.
QPair<int, int> InkedColumns(QLabel* panel) {
    const QImage image = panel->grab().toImage();
    const QRect inside = panel->contentsRect();
    const QRgb background = image.pixel(inside.topLeft());
    int first = -1, last = -1;
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (image.pixel(x, y) != background) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TProgramFixture> Fixture;
    TMainForm* W = nullptr;
    TGraphBrikka* G = nullptr;

private slots:
    void init() {
        Fixture = std::make_unique<TProgramFixture>();
        QVERIFY(Fixture->CreateWindows());
        W = MainForm;
        G = W->Game;
        // Every result stays out of the ten best, so game over ends in "Finish!".
        FillChampionsTable(4000000000u);
        OptionsForm->SoundCB->setChecked(false);
        QCOMPARE(Fixture->Desktop.ErrorMessages(), QStringList());
    }
    void cleanup() { Fixture.reset(); }

    void windowAtSizeOne() {
        QCOMPARE(W->windowTitle(), QStringLiteral("Brikkamo"));
        QCOMPARE(W->size(), QSize(204, 244));
        QCOMPARE(W->WorkArea->geometry(), QRect(0, 0, 124, 244));
        QCOMPARE(W->ToolBar7->geometry(), QRect(125, 215, 79, 29));
        QVERIFY(!(W->windowFlags() & Qt::WindowMaximizeButtonHint));
        const QStringList hints{W->StartTB->toolTip(),   W->PauseTB->toolTip(), W->BestPlayerTB->toolTip(),
                                W->OptionsTB->toolTip(), W->HelpTB->toolTip(),  W->AboutTB->toolTip(),
                                W->ExitTB->toolTip()};
        QCOMPARE(hints, QStringList({"Start", "Pause", "Champions", "Options", "Help", "About", "Exit"}));
        QVERIFY(W->PauseTB->isCheckable());
        QVERIFY(Same(StateOf(W), Idle));
    }

    // A brick of width w is dealt in column (10 - w) div 2 + 1, row 1.
    void spawnColumnForEachWidth() {
        const struct {
            uint8_t shape;
            int width, column;
        } cases[] = {{1, 1, 5}, {2, 2, 5}, {3, 3, 4}, {5, 4, 4}, {12, 5, 3}};
        for (const auto& c : cases) {
            G->NextShape = c.shape;
            W->StartTBClick();
            QCOMPARE(int(G->ShapeWidth), c.width);
            QCOMPARE(int(G->X), c.column);
            QCOMPARE(int(G->Y), 1);
            W->StartTBClick();  // stop
        }
    }

    // Down throws the brick and makes the next tick come at once; after the
    // landing the level's interval is back.
    void hardDropThenOneMillisecondThenLevelInterval() {
        G->NextShape = 6;
        W->StartTBClick();
        QCOMPARE(W->Timer1->interval(), 616);
        Key(Qt::Key_Down);
        QCOMPARE(int(G->Y), 19);
        QCOMPARE(W->Timer1->interval(), 1);
        QVERIFY(G->Score > 0);
        W->Timer1Timer();
        QCOMPARE(int(G->Y), 1);  // the next brick is dealt
        QCOMPARE(W->Timer1->interval(), 616);
        W->Timer1Timer();
        QCOMPARE(int(G->Y), 2);
        QCOMPARE(W->Timer1->interval(), 616);
    }

    void arrowsMoveOnlyWhileTheTimerRuns() {
        Key(Qt::Key_Left);  // idle: nothing to move, nothing breaks
        G->NextShape = 6;
        W->StartTBClick();
        Key(Qt::Key_Left);
        QCOMPARE(int(G->X), 4);
        Key(Qt::Key_F3);  // pause
        Key(Qt::Key_Left);
        Key(Qt::Key_Down);
        QCOMPARE(int(G->X), 4);
        QCOMPARE(int(G->Y), 1);
        Key(Qt::Key_F3);
        Key(Qt::Key_Right);
        QCOMPARE(int(G->X), 5);
    }

    // The brick that no longer fits ends the game at that tick and is not drawn;
    // a blind game gets ten per cent more; the panels and the well are reset.
    void gameOver_data() {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<uint>("scoreBefore");
        QTest::addColumn<QString>("finalScore");
        QTest::addColumn<int>("fontPixels");
        QTest::newRow("with preview") << true << 1234u << "1234" << 13;
        QTest::newRow("blind bonus") << false << 1234u << "1357" << 13;
        QTest::newRow("large score, small font") << true << 100000u << "100000" << 11;
        QTest::newRow("bonus crosses 99999") << false << 99999u << "109999" << 11;
    }
    void gameOver() {
        QFETCH(bool, preview);
        QFETCH(uint, scoreBefore);
        QFETCH(QString, finalScore);
        QFETCH(int, fontPixels);
        OptionsForm->ShowNextBrickCB->setChecked(preview);
        G->NextShape = 6;  // the square, columns 5-6
        W->StartTBClick();
        for (int row = 3; row <= 20; ++row) FillRowExcept(G, row, 10);
        G->NextShape = 5;  // a bar over columns 4-7 of row 1: no room
        G->Score = scoreBefore;

        QString panelAtResult;
        int fontAtResult = 0;
        bool newBrickDrawn = true;
        Fixture->Desktop.OnMessage = [&](const QString&) {
            panelAtResult = W->ScorePanel->text();
            fontAtResult = W->ScorePanel->font().pixelSize();
            newBrickDrawn = G->Cells[4][1] || G->Cells[7][1];
        };
        W->Timer1Timer();
        Fixture->Desktop.OnMessage = nullptr;

        QCOMPARE(Fixture->Desktop.Messages,
                 QStringList(QStringLiteral("Finish!\n\rScore: %1\n\rLines: 0").arg(finalScore)));
        QCOMPARE(panelAtResult, finalScore);
        QCOMPARE(fontAtResult, fontPixels);
        QVERIFY(!newBrickDrawn);
        QVERIFY(Same(StateOf(W), Idle));
        QCOMPARE(W->StartTB->toolTip(), QStringLiteral("Start"));
        QCOMPARE(W->ScorePanel->text(), QStringLiteral("0"));
        QCOMPARE(W->ScorePanel->font().pixelSize(), 13);
        QCOMPARE(int(G->Score), 0);
        QCOMPARE(int(G->Cells[5][1]), 0);
        QCOMPARE(int(G->Cells[1][20]), 0);
    }

    // The rows earned fix the lowest level that can be chosen.
    void levelMinimumAfterTenAndNinetyLines_data() {
        QTest::addColumn<int>("linesBefore");
        QTest::addColumn<int>("minimum");
        QTest::newRow("10 lines") << 9 << 2;
        QTest::newRow("90 lines") << 89 << 10;
    }
    void levelMinimumAfterTenAndNinetyLines() {
        QFETCH(int, linesBefore);
        QFETCH(int, minimum);
        G->NextShape = 1;  // one cell, column 5
        W->StartTBClick();
        FillRowExcept(G, 20, 5);
        G->Lines = uint16_t(linesBefore);
        Key(Qt::Key_Down);
        W->Timer1Timer();
        QCOMPARE(int(G->Lines), linesBefore + 1);
        QCOMPARE(W->LinesPanel->text(), QString::number(linesBefore + 1));
        QCOMPARE(int(G->Level), minimum);
        QCOMPARE(W->LevelPanel->text(), QString::number(minimum));
        QCOMPARE(W->LevelUpDown->Min(), minimum);
        QCOMPARE(W->Timer1->interval(), (12 - minimum) * 56);
        Key(Qt::Key_Minus, Qt::KeypadModifier);  // cannot go below the minimum
        QCOMPARE(int(G->Level), minimum);
    }

    void stateTable() {
        const auto expect = [this](const TState& state, const char* where) {
            if (!Same(StateOf(W), state)) QFAIL(where);
        };
        Key(Qt::Key_F3);
        expect(Idle, "F3 while idle does nothing");
        Key(Qt::Key_F2);
        expect(Playing, "F2 starts");
        QCOMPARE(W->StartTB->toolTip(), QStringLiteral("Stop"));
        Key(Qt::Key_F3);
        expect(Paused, "F3 pauses");
        Key(Qt::Key_F2);
        expect(Paused, "F2 while paused does nothing");

        // A secondary window leaves a paused game paused...
        QTimer::singleShot(0, OptionsForm, [&] {
            expect(Paused, "options over a paused game");
            OptionsForm->reject();
        });
        Key(Qt::Key_F5);
        expect(Paused, "closing the options keeps the pause");

        Key(Qt::Key_F3);
        expect(Playing, "F3 resumes");
        // ...and suspends a running one until it closes.
        QTimer::singleShot(0, OptionsForm, [&] {
            expect(Suspended, "options over a running game");
            OptionsForm->reject();
        });
        Key(Qt::Key_F5);
        expect(Playing, "closing the options resumes");
        // The help window and the about box hold it the same way.
        struct {
            Qt::Key Key;
            QDialog* (*Window)();
            const char* Over;
            const char* After;
        } const secondaries[] = {
            {Qt::Key_F1, []() -> QDialog* { return HelpWindow(); }, "help over a running game",
             "closing the help resumes"},
            {Qt::Key_F12, []() -> QDialog* { return AboutWindow(); }, "about over a running game",
             "closing the about box resumes"},
        };
        for (const auto& secondary : secondaries) {
            QTimer::singleShot(0, MainForm, [&] {
                expect(Suspended, secondary.Over);
                secondary.Window()->close();
            });
            Key(secondary.Key);
            expect(Playing, secondary.After);
        }

        Key(Qt::Key_F2);
        expect(Idle, "F2 stops");
        QCOMPARE(Fixture->Desktop.Messages, QStringList());  // a stopped game enters no result
    }

    // The level keys alone, the size keys with exactly Ctrl: on the keypad,
    // and on the main row for keyboards without one ("+" typed with or without
    // Shift, or its "=" key; "-").
    void levelAndSizeKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("sizeStep");
        QTest::addColumn<int>("levelStep");
        const int keypad = Qt::KeypadModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
                  alt = Qt::AltModifier;
        const int plus = Qt::Key_Plus, minus = Qt::Key_Minus, equal = Qt::Key_Equal;
        QTest::newRow("keypad +: level") << plus << keypad << 0 << +1;
        QTest::newRow("keypad -: level") << minus << keypad << 0 << -1;
        QTest::newRow("Ctrl keypad +: size") << plus << (keypad | ctrl) << +1 << 0;
        QTest::newRow("Ctrl keypad -: size") << minus << (keypad | ctrl) << -1 << 0;
        QTest::newRow("Shift keypad +: nothing") << plus << (keypad | shift) << 0 << 0;
        QTest::newRow("Alt keypad +: nothing") << plus << (keypad | alt) << 0 << 0;
        QTest::newRow("Ctrl+Shift keypad +: nothing") << plus << (keypad | ctrl | shift) << 0 << 0;
        QTest::newRow("main =: level") << equal << 0 << 0 << +1;
        QTest::newRow("main + (Shift =): level") << plus << shift << 0 << +1;
        QTest::newRow("main + unshifted: level") << plus << 0 << 0 << +1;
        QTest::newRow("main -: level") << minus << 0 << 0 << -1;
        QTest::newRow("Ctrl main =: size") << equal << ctrl << +1 << 0;
        QTest::newRow("Ctrl main + (Shift =): size") << plus << (ctrl | shift) << +1 << 0;
        QTest::newRow("Ctrl main -: size") << minus << ctrl << -1 << 0;
        QTest::newRow("Alt main -: nothing") << minus << alt << 0 << 0;
        QTest::newRow("Ctrl+Alt main =: nothing") << equal << (ctrl | alt) << 0 << 0;
    }
    void levelAndSizeKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, sizeStep);
        QFETCH(int, levelStep);
        QVERIFY(G->SizeCount >= 3);
        // From the middle of both ranges, so either direction shows.
        W->SizeUpDown->SetPosition(2);
        W->SizeUpDownMouseUp();
        W->SizeUpDownClick();
        W->LevelUpDown->SetPosition(5);
        W->LevelUpDownMouseUp();
        W->LevelUpDownClick();
        Key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(W->SizeUpDown->Position(), 2 + sizeStep);
        QCOMPARE(W->SizePanel->text(), QString::number(2 + sizeStep));
        QCOMPARE(G->CellSize, (1 + sizeStep) * G->SizeStep + 12);
        QCOMPARE(int(G->Level), 5 + levelStep);
        QCOMPARE(W->LevelPanel->text(), QString::number(5 + levelStep));
    }

    // Held keys: the arrows and the level and size keys repeat; a throw, a
    // start or stop and a pause or resume take one press each.
    void heldKeysRepeatOnlyWhereThatIsAStep() {
        RepeatKey(Qt::Key_F2);
        QVERIFY(Same(StateOf(W), Idle));
        G->NextShape = 6;  // the square, columns 5-6
        Key(Qt::Key_F2);
        RepeatKey(Qt::Key_Down);
        QCOMPARE(int(G->Y), 1);
        QCOMPARE(W->Timer1->interval(), 616);
        QCOMPARE(int(G->Score), 0);
        RepeatKey(Qt::Key_F2);
        RepeatKey(Qt::Key_F3);
        QVERIFY(Same(StateOf(W), Playing));
        RepeatKey(Qt::Key_Left);
        RepeatKey(Qt::Key_Left);
        QCOMPARE(int(G->X), 3);
        RepeatKey(Qt::Key_Right);
        QCOMPARE(int(G->X), 4);
        RepeatKey(Qt::Key_Plus, Qt::KeypadModifier);
        RepeatKey(Qt::Key_Equal);
        QCOMPARE(int(G->Level), 3);
        Key(Qt::Key_F3);
        RepeatKey(Qt::Key_F3);
        QVERIFY(Same(StateOf(W), Paused));
        Key(Qt::Key_F3);
        Key(Qt::Key_Down);  // a fresh press throws
        QCOMPARE(int(G->Y), 19);
    }

    // X11 sends a held key as release-press pairs sharing one time stamp, most
    // of them not marked as repeats: those are repeats all the same; a new
    // press after a release is not.
    void unmarkedRepeatsOfTheWindowSystem() {
        const auto send = [](QEvent::Type type, Qt::Key key, quint64 time) {
            QKeyEvent event(type, key, Qt::NoModifier);
            event.setTimestamp(time);
            QApplication::sendEvent(MainForm, &event);
        };
        G->NextShape = 6;
        Key(Qt::Key_F2);
        send(QEvent::KeyPress, Qt::Key_Left, 1000);
        send(QEvent::KeyRelease, Qt::Key_Left, 1660);
        send(QEvent::KeyPress, Qt::Key_Left, 1660);
        QCOMPARE(int(G->X), 3);  // arrows repeat
        send(QEvent::KeyRelease, Qt::Key_Left, 1700);
        send(QEvent::KeyRelease, Qt::Key_Down, 2000);
        send(QEvent::KeyPress, Qt::Key_Down, 2000);
        send(QEvent::KeyRelease, Qt::Key_F3, 2040);
        send(QEvent::KeyPress, Qt::Key_F3, 2040);
        QCOMPARE(int(G->Y), 1);
        QVERIFY(Same(StateOf(W), Playing));
        send(QEvent::KeyPress, Qt::Key_Down, 2300);  // pressed again
        QCOMPARE(int(G->Y), 19);
    }

    // The player leaves for another program, or minimises the window: a
    // running game pauses as F3 pauses it and goes on only by F3; an idle or
    // paused game is left as it is, and a secondary window keeps it paused.
    void awayPausesARunningGame_data() {
        QTest::addColumn<bool>("minimise");
        QTest::newRow("focus to another program") << false;
        QTest::newRow("window minimised") << true;
    }
    void awayPausesARunningGame() {
        QFETCH(bool, minimise);
        W->show();
        QVERIFY(QTest::qWaitForWindowExposed(W));
        const auto goAway = [&] {
            if (minimise) {
                W->showMinimized();
            } else {
                // Qt says so when the focus goes to a window of another program;
                // the offscreen desktop has none, so the test says it.
                emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
            }
        };
        const auto comeBack = [&] {
            if (minimise)
                W->showNormal();
            else
                emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        };

        goAway();
        comeBack();
        QVERIFY(Same(StateOf(W), Idle));

        Key(Qt::Key_F2);
        goAway();
        QVERIFY(Same(StateOf(W), Paused));
        comeBack();
        QVERIFY(Same(StateOf(W), Paused));
        Key(Qt::Key_F3);
        QVERIFY(Same(StateOf(W), Playing));

        Key(Qt::Key_F3);  // paused by the player: coming back does not resume it
        goAway();
        comeBack();
        QVERIFY(Same(StateOf(W), Paused));
        Key(Qt::Key_F3);
        QVERIFY(Same(StateOf(W), Playing));

        // Away while the options dialog suspends the game: paused after it closes.
        QTimer::singleShot(0, OptionsForm, [&] {
            goAway();
            OptionsForm->reject();
        });
        Key(Qt::Key_F5);
        comeBack();
        QVERIFY(Same(StateOf(W), Paused));
        Key(Qt::Key_F3);
        QVERIFY(Same(StateOf(W), Playing));
    }

    // A size change resizes the window and the well, saves the size and puts
    // the pointer on the arrow that was used.
    void sizeChange() {
        const int step = G->SizeStep;
        Key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(G->CellSize, 12 + step);
        QCOMPARE(W->height(), 244 + 20 * step);
        QCOMPARE(W->width(), W->height() / 2 + 82);
        QCOMPARE(W->WorkArea->size(), QSize(10 * G->CellSize + 4, 20 * G->CellSize + 4));
        QCOMPARE(W->ToolBar1->x(), W->width() - 79);
        QVERIFY(Fixture->SettingsLines().contains(QStringLiteral("Size=2")));
        const QRect upper(W->SizeUpDown->mapToGlobal(W->SizeUpDown->UpperArrow().topLeft()),
                          W->SizeUpDown->UpperArrow().size());
        QCOMPARE(Fixture->Desktop.CursorMoves.size(), 1);
        QVERIFY(upper.contains(Fixture->Desktop.CursorMoves.last()));
        Key(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
        const QRect lower(W->SizeUpDown->mapToGlobal(W->SizeUpDown->LowerArrow().topLeft()),
                          W->SizeUpDown->LowerArrow().size());
        QVERIFY(lower.contains(Fixture->Desktop.CursorMoves.last()));
        QCOMPARE(W->size(), QSize(204, 244));
    }

    // A level chosen while idle becomes the starting level, saved at the next
    // Start; one chosen during a game does not.
    void levelChosenIdleIsSavedAtStart() {
        Key(Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(int(G->StartLevel), 2);
        QVERIFY(Fixture->SettingsLines().contains(QStringLiteral("Starting level=1")));
        Key(Qt::Key_F2);
        QVERIFY(Fixture->SettingsLines().contains(QStringLiteral("Starting level=2")));
        QCOMPARE(W->Timer1->interval(), 560);
        Key(Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(int(G->Level), 3);
        QCOMPARE(int(G->StartLevel), 2);
        QCOMPARE(W->Timer1->interval(), 504);
        Key(Qt::Key_F2);  // stop
        Key(Qt::Key_F2);  // start again at the starting level
        QCOMPARE(int(G->Level), 2);
        QVERIFY(Fixture->SettingsLines().contains(QStringLiteral("Starting level=2")));
    }

    void levelAtTheTopStaysAndPlaysNothing() {
        for (int i = 0; i < 12; ++i) Key(Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(int(G->Level), 10);
        QCOMPARE(W->LevelPanel->text(), QStringLiteral("10"));
    }

    // The 38-pixel Score and Lines panels show every score up to the largest and
    // every line count whole, with air between the digits and the frame, at
    // every size of the well.
    void numbersShowWhole_data() {
        QTest::addColumn<bool>("largest");
        QTest::addColumn<bool>("lines");
        QTest::addColumn<uint>("value");
        for (bool largest : {false, true}) {
            const char* size = largest ? "largest size" : "size 1";
            for (uint score : {0u, 99999u, 100000u, 4294967295u})
                QTest::addRow("%s, score %u", size, score) << largest << false << score;
            QTest::addRow("%s, lines 65535", size) << largest << true << 65535u;
        }
    }
    void numbersShowWhole() {
        QFETCH(bool, largest);
        QFETCH(bool, lines);
        QFETCH(uint, value);
        if (largest) {
            W->SizeUpDown->SetPosition(G->SizeCount);
            W->SizeUpDownMouseUp();
        }
        G->NextShape = 1;  // one cell, column 5
        W->StartTBClick();
        if (lines) {
            FillRowExcept(G, 20, 5);
            G->Lines = uint16_t(value - 1);
        }
        Key(Qt::Key_Down);
        if (!lines) G->Score = value;
        W->Timer1Timer();  // the cell lands; the panels show the numbers

        QLabel* panel = lines ? W->LinesPanel : W->ScorePanel;
        QCOMPARE(panel->text(), QString::number(value));
        QCOMPARE(panel->width(), 38);
        QVERIFY(panel->font().pixelSize() >= SmallestFittedPixelSize);
        const QPair<int, int> ink = InkedColumns(panel);
        const QRect inside = panel->contentsRect();
        QVERIFY2(ink.first > inside.left() && ink.second < inside.right(),
                 qPrintable(QStringLiteral("inked %1..%2 inside %3..%4")
                                .arg(ink.first)
                                .arg(ink.second)
                                .arg(inside.left())
                                .arg(inside.right())));
    }

    // Start and game over give the panels their plain font back.
    void resetGivesThePlainFontBack() {
        G->NextShape = 1;
        W->StartTBClick();
        Key(Qt::Key_Down);
        G->Score = 4294967295u;
        W->Timer1Timer();
        W->StartTBClick();  // stop
        QCOMPARE(W->ScorePanel->text(), QStringLiteral("0"));
        QCOMPARE(W->ScorePanel->font().pixelSize(), 13);
        QCOMPARE(W->ScorePanel->font().stretch(), int(QFont::Unstretched));
    }

    // After a game the Level panel shows the starting level, and the level it
    // shows is the one the next game starts with, with the preview or without.
    void levelAfterGameOver_data() {
        QTest::addColumn<bool>("preview");
        QTest::newRow("with the preview") << true;
        QTest::newRow("without the preview") << false;
    }
    void levelAfterGameOver() {
        QFETCH(bool, preview);
        OptionsForm->ShowNextBrickCB->setChecked(preview);
        G->NextShape = 6;  // the square, columns 5-6
        W->StartTBClick();
        Key(Qt::Key_Plus, Qt::KeypadModifier);
        Key(Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(int(G->Level), 3);
        for (int row = 3; row <= 20; ++row) FillRowExcept(G, row, 10);
        G->NextShape = 5;  // a bar over columns 4-7 of row 1: no room
        W->Timer1Timer();
        QVERIFY(!GameRunning);
        QCOMPARE(W->LevelPanel->text(), QStringLiteral("1"));
        QCOMPARE(int(G->Level), 1);

        Key(Qt::Key_Plus, Qt::KeypadModifier);
        Key(Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(W->LevelPanel->text(), QStringLiteral("3"));
        QCOMPARE(int(G->StartLevel), 3);
        Key(Qt::Key_F2);
        QVERIFY(GameRunning);
        QCOMPARE(int(G->Level), 3);
        QCOMPARE(W->LevelPanel->text(), QStringLiteral("3"));
        QCOMPARE(W->Timer1->interval(), 504);
        QVERIFY(Fixture->SettingsLines().contains(QStringLiteral("Starting level=3")));
    }
    // The game type chosen in the options deals from its range and is saved.
    void gameTypeClick() {
        OptionsForm->GameTypeRG->Item(1)->click();
        QCOMPARE(int(ShapeFirst), 12);
        QCOMPARE(int(ShapeCount), 18);
        QVERIFY(G->NextShape >= 12 && G->NextShape <= 29);
        QCOMPARE(int(BestPlayerForm->GameType), 1);
        QVERIFY(Fixture->SettingsLines().contains(QStringLiteral("Game type=Pentikka")));
    }

    void trackBarsSetTheColourAtOnce() {
        OptionsForm->RedTB->setValue(0);
        OptionsForm->GreenTB->setValue(0);
        OptionsForm->BlueTB->setValue(0);
        QCOMPARE(G->BackColor, 0u);
        QCOMPARE(OptionsForm->ColorNumberPanel->text(), QStringLiteral("clBlack"));
        OptionsForm->RedTB->setValue(1);
        OptionsForm->GreenTB->setValue(2);
        OptionsForm->BlueTB->setValue(3);
        QCOMPARE(G->BackColor, 0x00030201u);
        QCOMPARE(OptionsForm->ColorNumberPanel->text(), QStringLiteral("$00030201"));
    }

    void escapeCloses() {
        W->show();
        Key(Qt::Key_Escape);
        QVERIFY(!W->isVisible());
    }

    // A game started while the champions sound of the last one played waits
    // behind the window, and goes on when it closes.
    void gameStartedBeforeChampionsShowWaits() {
        bool timerOnWhileShown = true;
        QTimer closer;
        closer.setInterval(1);
        connect(&closer, &QTimer::timeout, BestPlayerForm, [&] {
            if (!BestPlayerForm->isVisible()) return;
            timerOnWhileShown = W->Timer1->isActive();
            BestPlayerForm->close();
        });
        closer.start();
        QPointer<TBPShowThread> thread = BestPlayerForm->StartShowThread();  // as a result entering does
        Key(Qt::Key_F2);
        QTRY_VERIFY(thread.isNull());
        QVERIFY(!timerOnWhileShown);
        QVERIFY(Same(StateOf(W), Playing));
    }

    // Quitting while the champions window waits for its sound: it does not
    // come up over a program that is ending.
    void championsStayAwayAfterQuit() {
        W->show();
        bool shown = false;
        QTimer closer;
        closer.setInterval(1);
        connect(&closer, &QTimer::timeout, BestPlayerForm, [&] {
            if (!BestPlayerForm->isVisible()) return;
            shown = true;
            BestPlayerForm->close();
        });
        closer.start();
        QPointer<TBPShowThread> thread = BestPlayerForm->StartShowThread();  // as F4 does
        Key(Qt::Key_Escape);
        QTRY_VERIFY(thread.isNull());
        QVERIFY(!shown);
    }
};

BRIKKAMO_WINDOW_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
