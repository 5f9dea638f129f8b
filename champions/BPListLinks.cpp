/*
 * Stops and restarts the main window's game timer around the champions window and passes results
 * to the send-result window; each call does nothing when the window or part it needs is absent.
 */
#include "champions/BPList.h"

#include "app/Main.h"
#include "app/platform/Globals.h"
#include "champions/SendResult.h"

#include <QTimer>
#include <QToolButton>

// Runs only while a game is on and unpaused, so a paused game stays paused.
void ResumeGameAfterChampions() {
    if (GameRunning && MainForm && MainForm->PauseTB && MainForm->Timer1 &&
        !MainForm->PauseTB->isChecked())
        MainForm->Timer1->start();
}

void SuspendGameForChampions() {
    if (GameRunning && MainForm && MainForm->PauseTB && MainForm->Timer1 &&
        !MainForm->PauseTB->isChecked())
        MainForm->Timer1->stop();
}

bool MainWindowClosed() { return MainForm && MainForm->Closed; }

void GiveResultToSendWindow(uint32_t score, uint16_t lines, uint8_t gameType) {
    if (!SendResultForm) return;
    SendResultForm->Score = score;
    SendResultForm->Lines = lines;
    SendResultForm->GameType = gameType;
}

void ShowSendResultWindow() {
    if (SendResultForm) SendResultForm->exec();
}
