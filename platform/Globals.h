#pragma once
// Process-wide state shared between the windows. (The windows themselves are
// the program body's: program/ProgramWindows.h.)

#include <QString>
#include <QStringList>
#include <cstdint>

// A game is in progress (from Start until game over or Stop).
extern bool GameRunning;
// The executable's folder with a trailing '/'.
extern QString ProgramFolder;
// Play list (names relative to the music folder), the piece playing, and the
// item of the music-scheme box whose list is in effect.
extern QStringList MusicList;
extern uint16_t MusicIndex;
extern int MusicSchemeIndex;
