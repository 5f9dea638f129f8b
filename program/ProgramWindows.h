#pragma once
// The program's windows: one object of each, created by the program body in
// their order and living until exit. The only place that knows every window;
// it installs the interfaces through which the windows reach each other.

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

// The window creation, in its order, without the event loop: options,
// champions, splash, main window (with its start-up work), the bricks file
// builder, the about box, the help window and the send-result window; the
// splash is freed. False when the program must end (the windows made so far
// are then destroyed).
bool CreateProgramWindows();
// Destroys every window made by CreateProgramWindows, clears their pointers
// and removes the interfaces they had installed.
void DestroyProgramWindows();
