#pragma once
// The program's windows: one object of each, living until exit. The windows
// of start-up are created by the program body in their order; the help window,
// the about box, the bricks file builder and the send-result window, which no
// player sees at start, the first time they open. The only place that knows
// every window; it installs the interfaces through which they reach each other.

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

// The window creation, in its order, without the event loop: the splash, the
// options dialog, the champions window, the main window (with its start-up
// work); the splash is freed. False when the program must end (the windows
// made so far are then destroyed).
bool CreateProgramWindows();
// Destroys every window made so far, at start or on first use, clears their
// pointers and removes the interfaces they had installed.
void DestroyProgramWindows();

// The windows made on first use: each returns its window, made now when it
// was not yet (the main window must exist), or nullptr when making it failed;
// the failure was then reported to the player.
TBFBuilderForm* BuilderWindow();
TAboutBox* AboutWindow();
THelpForm* HelpWindow();
TSendResultForm* SendResultWindow();

// For tests: runs before a window is made on first use, with its object name;
// a throw stands for a window that cannot be made.
extern void (*BeforeFirstUse)(const char* window);
