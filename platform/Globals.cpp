/*
 * Defines the shared globals: no game running and an empty folder until set.
 */
#include "platform/Globals.h"

bool GameRunning = false;
QString ProgramFolder;
