/*
 * Defines the program-wide window pointers, all null at start, and the shared game and music state
 * with its starting values.
 */
#include "app/platform/Globals.h"

TMainForm* MainForm = nullptr;
TOptionsForm* OptionsForm = nullptr;
TBestPlayerForm* BestPlayerForm = nullptr;
TSplashForm* SplashForm = nullptr;
TBFBuilderForm* BFBuilderForm = nullptr;
TAboutBox* AboutBox = nullptr;
THelpForm* HelpForm = nullptr;
TSendResultForm* SendResultForm = nullptr;

bool GameRunning = false;
QString ProgramFolder;
QStringList MusicList;
uint16_t MusicIndex = 0;
int MusicSchemeIndex = 0;
