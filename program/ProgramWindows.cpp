#include "program/ProgramWindows.h"

#include "app/Main.h"
#include "app/SecondaryWindows.h"
#include "app/Splash.h"
#include "platform/GameHost.h"
#include "platform/Globals.h"
#include "platform/LiveOptions.h"
#include "platform/MusicLinks.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/SoundEffects.h"
#include "platform/StartupTrace.h"
#include "audio/AudioDevice.h"
#include "audio/MidiPlay.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "champions/BPList.h"
#include "champions/SendResult.h"
#include "render/BricksScheme.h"
#include "render/Jpeg.h"
#include "tools/BFBuilder.h"
#include "tools/BrikkamoHelp.h"
#include "tools/MyAbout.h"
#include "tools/Options.h"

#include <QApplication>
#include <QTimer>

#include <optional>

TMainForm* MainForm = nullptr;
TOptionsForm* OptionsForm = nullptr;
TBestPlayerForm* BestPlayerForm = nullptr;
TSplashForm* SplashForm = nullptr;
TBFBuilderForm* BFBuilderForm = nullptr;
TAboutBox* AboutBox = nullptr;
THelpForm* HelpForm = nullptr;
TSendResultForm* SendResultForm = nullptr;

void (*BeforeFirstUse)(const char* window) = nullptr;

namespace {

// libjpeg, held through start-up's reading of the scheme.
std::optional<TJpegHold> StartupPictures;

// The last result handed over, kept for a send-result window not made yet.
struct TResult {
    uint32_t Score = 0;
    uint16_t Lines = 0;
    uint8_t GameType = 0;
} HandedResult;

// The player's details as they were at start: the send-result window shows
// these whenever it is first made, as if it had been made at start.
TPlayerDetails DetailsAtStart;

// The window, made now by make when it does not exist yet; a failure is
// reported as every other error is, and leaves it unmade for the next try.
template <class TWindow, class TMake>
TWindow* MadeOnFirstUse(TWindow*& window, const char* name, TMake make) {
    if (!window)
        ReportExceptions([&] {
            if (BeforeFirstUse) BeforeFirstUse(name);
            window = make();
        });
    return window;
}

// The window could not be made: the game the main window held goes on, as it
// would when the window closed.
void NeverOpened() {
    if (GameHost()) GameHost()->SecondaryWindowClosed();
}

// What the main window opens, and where the champions hand a result.
class TProgramWindows : public TSecondaryWindows, public TResultReceiver {
public:
    void ShowOptions() override { OptionsForm->exec(); }
    void ShowHelp() override {
        if (THelpForm* help = HelpWindow())
            help->exec();
        else
            NeverOpened();
    }
    void ShowAbout() override {
        if (TAboutBox* about = AboutWindow())
            about->exec();
        else
            NeverOpened();
    }
    void ShowChampions() override { BestPlayerForm->StartShowThread(); }
    void RecordGameResult(uint32_t score, uint16_t lines) override {
        BestPlayerForm->RecordGameResult(score, lines);
    }
    // Only windows already made can have a mail on its way.
    void CancelSending() override {
        if (SendResultForm) SendResultForm->CancelSending();
        if (BFBuilderForm) BFBuilderForm->CancelSending();
    }
    TStartupOptions& StartupOptions() override { return *OptionsForm; }

    void TakeResult(uint32_t score, uint16_t lines, uint8_t gameType) override {
        HandedResult = {score, lines, gameType};
        if (SendResultForm) GiveResult(SendResultForm);
    }
    void ShowSending() override {
        if (TSendResultForm* sending = SendResultWindow()) sending->exec();
    }

    static void GiveResult(TSendResultForm* form) {
        form->Score = HandedResult.Score;
        form->Lines = HandedResult.Lines;
        form->GameType = HandedResult.GameType;
    }
} Windows;

}  // namespace

TBFBuilderForm* BuilderWindow() {
    return MadeOnFirstUse(BFBuilderForm, "BFBuilderForm", [] {
        auto* builder = new TBFBuilderForm();
        builder->Options = OptionsForm;
        return builder;
    });
}

TAboutBox* AboutWindow() {
    return MadeOnFirstUse(AboutBox, "AboutBox", [] { return new TAboutBox(); });
}

THelpForm* HelpWindow() {
    return MadeOnFirstUse(HelpForm, "HelpForm", [] { return new THelpForm(); });
}

TSendResultForm* SendResultWindow() {
    if (!MainForm || !MainForm->Settings) return SendResultForm;
    return MadeOnFirstUse(SendResultForm, "SendResultForm", [] {
        auto* sending = new TSendResultForm(MainForm->Settings, DetailsAtStart);
        TProgramWindows::GiveResult(sending);
        return sending;
    });
}

bool CreateProgramWindows() {
    // A player whose folders cannot be made still plays, with nothing saved.
    const QString unsaved = PreparePlayerFolders();
    if (!unsaved.isEmpty()) Platform().ShowMessage(unsaved);

    // The splash first: the windows made before the main window are not seen
    // until they open, so their making may come after it.
    SplashForm = new TSplashForm();
    SplashForm->show();
    SplashForm->repaint();
    TraceStartup("splash shown");
    // The soundfont loads at the next turn of an event loop: the main
    // window's, or a start-up message's, during which music plays as it did.
    // Loaded beside the windows' making, it held them and the X server back.
    // (Showing a splash turns the loop once, hence after it.)
    HoldMidiSynthLoading();
    QTimer::singleShot(0, qApp, ReleaseMidiSynthLoading);
    // libjpeg for the scheme's pictures is opened before the sound library
    // starts loading on its worker: opened after, it would wait for all of
    // that loading, which holds the dynamic loader's lock.
    try {
        StartupPictures.emplace();
    } catch (const EJpegError&) {
        // the scheme's loading reports it
    }
    // The scheme's pictures are decoded, and the sound device opens, on
    // workers while the windows are made.
    TMainForm::PrefetchStartupScheme();
    PrepareSoundDevice();

    OptionsForm = new TOptionsForm();
    SetLiveOptions(OptionsForm);
    SetMusicPanel(OptionsForm);
    SetMusicControl(&MusicCycle());
    SetSoundEffects(&SdlSoundEffects());
    TraceStartup("options dialog created");
    BestPlayerForm = new TBestPlayerForm(nullptr, Paths().ChampionsFile, Paths().ChampionsSaved);
    BestPlayerForm->ResultReceiver = &Windows;
    OptionsForm->GameTypeChosen = [](uint8_t type) { BestPlayerForm->GameType = type; };
    TraceStartup("champions window created");

    MainForm = new TMainForm(&Windows);
    SetGameHost(MainForm);
    TraceStartup("main window constructed");
    if (MainForm->FormCreate() == TMainForm::TStartup::EndProgram) {
        DestroyProgramWindows();
        return false;
    }
    TraceStartup("main window start-up done");
    // Let go once start-up's loading is over: closing a library waits for
    // any library being opened, and the synthesizer's opens on its worker
    // for some tens of milliseconds after the main window shows.
    QTimer::singleShot(1000, qApp, [] { StartupPictures.reset(); });

    // The details are read now, once the settings are open, so the window
    // shows what the file held at start however late it is first opened.
    if (MainForm->Settings) DetailsAtStart = ReadPlayerDetails(*MainForm->Settings);
    OptionsForm->ShowBuilder = [] {
        if (TBFBuilderForm* builder = BuilderWindow()) builder->exec();
    };

    delete SplashForm;
    SplashForm = nullptr;
    MainForm->CentreOnScreen();
    return true;
}

void DestroyProgramWindows() {
    WaitForBricksSchemePrefetch();
    StartupPictures.reset();
    // The later windows first (those never opened were never made); the main
    // window frees the game and the settings.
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
    SetMusicControl(nullptr);
    SetMusicPanel(nullptr);
    SetLiveOptions(nullptr);
    delete OptionsForm;
    OptionsForm = nullptr;
    GameRunning = false;
    HandedResult = {};
    DetailsAtStart = {};
}
