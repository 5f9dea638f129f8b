#pragma once
// What the secondary windows may ask of the main window: to hold a running
// game while they are up and let it go on when they close, the starting
// level, whether the player has quit, and the game and settings the options
// dialog changes. The main window implements it; the program body installs it.

#include <cstdint>

class TGraphBrikka;
class TIniFile;

class TGameHost {
public:
    virtual ~TGameHost() = default;
    // A running, unpaused game stops its timer while a secondary window is up.
    virtual void SuspendForSecondaryWindow() = 0;
    // The secondary window closed: a running, unpaused game goes on.
    virtual void SecondaryWindowClosed() = 0;
    // The level a new game starts at.
    virtual uint8_t StartLevel() const = 0;
    // The main window has closed: the program is ending.
    virtual bool MainWindowClosed() const = 0;
    // Both nullptr until start-up has made them.
    virtual TGraphBrikka* CurrentGame() = 0;
    virtual TIniFile* CurrentSettings() = 0;
};

// The host in force, nullptr while there is none (a window tested alone).
TGameHost* GameHost();
// Installs the host (not owned); nullptr removes it.
void SetGameHost(TGameHost* host);
