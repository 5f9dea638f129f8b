#include "platform/Globals.h"

bool GameRunning = false;
QString ProgramFolder;
QStringList MusicList;
uint16_t MusicIndex = 0;
int MusicSchemeIndex = 0;
