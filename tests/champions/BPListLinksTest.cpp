// The champions window with its real neighbours: closing it lets a running,
// unpaused game go on, and the result reaches the send-result window.
#include "app/Main.h"
#include "platform/GameHost.h"
#include "platform/Globals.h"
#include "champions/BPList.h"
#include "champions/SendResult.h"
#include "program/ProgramWindows.h"
#include "support/ProgramFixture.h"

#include <QTimer>
#include <QToolButton>
#include <QtTest>

// Checks the champions window against the real main window and program windows rather than
// recorders. Closing the champions window restarts the main window's Timer1 only when a game is
// running and PauseTB is not checked. A result handed to BestPlayerForm's ResultReceiver arrives
// unchanged in SendResultForm. The first test sets the global game host and GameRunning by hand
// and puts them back; the second builds every window through the program fixture and destroys them
// afterwards.
class BPListLinksTest : public QObject {
    Q_OBJECT

private slots:
    void closingResumesOnlyARunningUnpausedGame() {
        TMainForm main(nullptr);
        TBestPlayerForm champions(nullptr, QStringLiteral("BestRes.dat"), false);
        SetGameHost(&main);
        struct Case {
            bool running, paused, resumed;
        } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
        for (const Case& c : cases) {
            // Timer1 is stopped before each case, so isActive afterwards shows only what FormClose
            // did.
            main.Timer1->stop();
            GameRunning = c.running;
            main.PauseTB->setCheckable(true);
            main.PauseTB->setChecked(c.paused);
            champions.FormClose();
            QCOMPARE(main.Timer1->isActive(), c.resumed);
        }
        // With no host set, FormClose must still return without reaching any main window;
        // GameRunning is then reset so the next test starts with no game.
        SetGameHost(nullptr);
        GameRunning = true;
        champions.FormClose();  // no main window: nothing to resume
        GameRunning = false;
    }

    void theResultReachesTheSendResultWindow() {
        TProgramFixture program;
        QVERIFY(program.CreateWindows());
        QVERIFY(BestPlayerForm->ResultReceiver);
        // The largest 32-bit score and 16-bit line count show that no field is narrowed on the way
        // to the send window.
        BestPlayerForm->ResultReceiver->TakeResult(4294967295u, 65535, 2);
        QVERIFY(SendResultWindow());
        QCOMPARE(SendResultForm->Score, 4294967295u);
        QCOMPARE(SendResultForm->Lines, uint16_t(65535));
        QCOMPARE(SendResultForm->GameType, uint8_t(2));
        program.DestroyWindows();
    }
};

QTEST_MAIN(BPListLinksTest)
#include "BPListLinksTest.moc"
