#pragma once
// Process-wide state shared between the windows, and the one object of each
// window (created by the program body, living until exit).

#include <QString>
#include <QStringList>
#include <cstdint>

class TMainForm;
class TOptionsForm;
class TBestPlayerForm;
class TSplashForm;
class TBFBuilderForm;
class TAboutBox;
class THelpForm;
class TSendResultForm;

extern TMainForm* MainForm;
extern TOptionsForm* OptionsForm;
extern TBestPlayerForm* BestPlayerForm;
extern TSplashForm* SplashForm;
extern TBFBuilderForm* BFBuilderForm;
extern TAboutBox* AboutBox;
extern THelpForm* HelpForm;
extern TSendResultForm* SendResultForm;

// A game is in progress (from Start until game over or Stop).
extern bool GameRunning;
// The executable's folder with a trailing '/'.
extern QString ProgramFolder;
// Play list (names relative to the music folder), the piece playing, and the
// item of the music-scheme box whose list is in effect.
extern QStringList MusicList;
extern uint16_t MusicIndex;
extern int MusicSchemeIndex;
