#include "program/ProgramWindows.h"

#include "app/Main.h"
#include "app/SecondaryWindows.h"
#include "app/Splash.h"
#include "platform/GameHost.h"
#include "platform/Globals.h"
#include "platform/LiveOptions.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/SoundEffects.h"
#include "platform/StartupTrace.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "champions/BPList.h"
#include "champions/ShowThread.h"
#include "champions/SendResult.h"
#include "tools/BFBuilder.h"
#include "tools/BrikkamoHelp.h"
#include "tools/MyAbout.h"
#include "tools/Options.h"

TMainForm* MainForm = nullptr;
TOptionsForm* OptionsForm = nullptr;
TBestPlayerForm* BestPlayerForm = nullptr;
TSplashForm* SplashForm = nullptr;
TBFBuilderForm* BFBuilderForm = nullptr;
TAboutBox* AboutBox = nullptr;
THelpForm* HelpForm = nullptr;
TSendResultForm* SendResultForm = nullptr;

namespace {

// What the main window opens, and where the champions hand a result.
class TProgramWindows : public TSecondaryWindows, public TResultReceiver {
public:
    void ShowOptions() override { OptionsForm->exec(); }
    void ShowHelp() override { HelpForm->exec(); }
    void ShowAbout() override { AboutBox->exec(); }
    void ShowChampions() override { new TBPShowThread(BestPlayerForm); }
    void RecordGameResult(uint32_t score, uint16_t lines) override {
        BestPlayerForm->RecordGameResult(score, lines);
    }
    void CancelSending() override {
        if (SendResultForm) SendResultForm->CancelSending();
        if (BFBuilderForm) BFBuilderForm->CancelSending();
    }
    TStartupOptions& StartupOptions() override { return *OptionsForm; }

    void TakeResult(uint32_t score, uint16_t lines, uint8_t gameType) override {
        if (!SendResultForm) return;
        SendResultForm->Score = score;
        SendResultForm->Lines = lines;
        SendResultForm->GameType = gameType;
    }
    void ShowSending() override {
        if (SendResultForm) SendResultForm->exec();
    }
} Windows;

}  // namespace

bool CreateProgramWindows() {
    // A player whose folders cannot be made still plays, with nothing saved.
    const QString unsaved = PreparePlayerFolders();
    if (!unsaved.isEmpty()) Platform().ShowMessage(unsaved);

    OptionsForm = new TOptionsForm();
    SetLiveOptions(OptionsForm);
    SetMusicControls(OptionsForm->MusicCB, OptionsForm->ShufflingCB, OptionsForm->SchemeCB);
    SetSoundEffects(&SdlSoundEffects());
    TraceStartup("options dialog created");
    BestPlayerForm = new TBestPlayerForm(nullptr, Paths().ChampionsFile, Paths().ChampionsSaved);
    BestPlayerForm->ResultReceiver = &Windows;
    OptionsForm->GameTypeChosen = [](uint8_t type) { BestPlayerForm->GameType = type; };
    TraceStartup("champions window created");
    SplashForm = new TSplashForm();
    SplashForm->show();
    SplashForm->repaint();
    TraceStartup("splash shown");

    MainForm = new TMainForm(&Windows);
    SetGameHost(MainForm);
    TraceStartup("main window constructed");
    if (MainForm->FormCreate() == TMainForm::TStartup::EndProgram) {
        DestroyProgramWindows();
        return false;
    }

    // The remaining windows, in this order: the bricks file builder, the about
    // box, the help window and the send-result window.
    TraceStartup("main window start-up done");
    BFBuilderForm = new TBFBuilderForm();
    BFBuilderForm->Options = OptionsForm;
    OptionsForm->ShowBuilder = [] { BFBuilderForm->exec(); };
    TraceStartup("builder created");
    AboutBox = new TAboutBox();
    TraceStartup("about box created");
    HelpForm = new THelpForm();
    TraceStartup("help window created");
    SendResultForm = new TSendResultForm(MainForm->Settings);
    TraceStartup("send-result window created");

    delete SplashForm;
    SplashForm = nullptr;
    MainForm->CentreOnScreen();
    return true;
}

void DestroyProgramWindows() {
    // The later windows first; the main window frees the game and the settings.
    delete SplashForm;
    SplashForm = nullptr;
    delete SendResultForm;
    SendResultForm = nullptr;
    delete HelpForm;
    HelpForm = nullptr;
    delete AboutBox;
    AboutBox = nullptr;
    if (OptionsForm) OptionsForm->ShowBuilder = nullptr;
    delete BFBuilderForm;
    BFBuilderForm = nullptr;
    SetGameHost(nullptr);
    delete MainForm;
    MainForm = nullptr;
    if (OptionsForm) OptionsForm->GameTypeChosen = nullptr;
    delete BestPlayerForm;
    BestPlayerForm = nullptr;
    // The sound switch goes with the dialog; a show thread still playing falls silent.
    SetSoundEffects(nullptr);
    SetMusicControls(nullptr, nullptr, nullptr);
    SetLiveOptions(nullptr);
    delete OptionsForm;
    OptionsForm = nullptr;
    GameRunning = false;
}
