#pragma once
// The windows the main window opens and hands a game's result to. The program
// body implements it, so the main window knows none of those windows.

#include <cstdint>

class TStartupOptions;

class TSecondaryWindows {
public:
    virtual ~TSecondaryWindows() = default;
    // Modal; each window lets a suspended game go on when it closes.
    virtual void ShowOptions() = 0;
    virtual void ShowHelp() = 0;
    virtual void ShowAbout() = 0;
    // The champions sound, then the champions window, from a show thread.
    virtual void ShowChampions() = 0;
    // Game over: the champions table takes the result (may throw).
    virtual void RecordGameResult(uint32_t score, uint16_t lines) = 0;
    // The player quits: mails still waiting for their server are given up.
    virtual void CancelSending() = 0;
    // The options dialog as start-up fills it.
    virtual TStartupOptions& StartupOptions() = 0;
};
