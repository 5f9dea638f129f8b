#pragma once
// Process-wide state shared between the windows. (The windows themselves are
// the program body's: program/ProgramWindows.h.)

#include <QString>

// A game is in progress (from Start until game over or Stop).
extern bool GameRunning;
// The executable's folder with a trailing '/'.
extern QString ProgramFolder;
