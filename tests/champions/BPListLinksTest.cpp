// The champions window with its real neighbours: closing it lets a running,
// unpaused game go on, and the result reaches the send-result window.
#include "app/Main.h"
#include "app/platform/Globals.h"
#include "app/platform/IniFile.h"
#include "champions/BPList.h"
#include "champions/SendResult.h"

#include <QTemporaryDir>

#include <QTimer>
#include <QToolButton>
#include <QtTest>

class BPListLinksTest : public QObject {
    Q_OBJECT

private slots:
    void closingResumesOnlyARunningUnpausedGame() {
        TMainForm main;
        MainForm = &main;
        struct Case { bool running, paused, resumed; } cases[] = {
            {true, false, true}, {true, true, false}, {false, false, false}};
        for (const Case& c : cases) {
            main.Timer1->stop();
            GameRunning = c.running;
            main.PauseTB->setCheckable(true);
            main.PauseTB->setChecked(c.paused);
            ResumeGameAfterChampions();
            QCOMPARE(main.Timer1->isActive(), c.resumed);
        }
        MainForm = nullptr;
        GameRunning = true;
        ResumeGameAfterChampions();  // no main window: nothing to resume
        GameRunning = false;
    }

    void theResultReachesTheSendResultWindow() {
        QTemporaryDir dir;
        TIniFile settings(dir.filePath("Brikkamo.ini"));
        TSendResultForm send(&settings);
        SendResultForm = &send;
        GiveResultToSendWindow(4294967295u, 65535, 2);
        SendResultForm = nullptr;
        GiveResultToSendWindow(1, 1, 1);  // no window: nothing to give
        QCOMPARE(send.Score, 4294967295u);
        QCOMPARE(send.Lines, uint16_t(65535));
        QCOMPARE(send.GameType, uint8_t(2));
    }
};

QTEST_MAIN(BPListLinksTest)
#include "BPListLinksTest.moc"
