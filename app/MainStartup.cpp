// The main window's start-up work and the program body's window creation.
#include "app/Main.h"

#include "app/Music.h"
#include "app/Splash.h"
#include "app/SvLib01.h"
#include "app/platform/Globals.h"
#include "app/platform/IniFile.h"
#include "app/platform/Paths.h"
#include "app/platform/Platform.h"
#include "app/platform/StartupTrace.h"
#include "engine/MathBrikkaUnit.h"
#include "base/Random.h"
#include "base/SettingsKeys.h"
#include "render/GraphBrikkaUnit.h"
#include "tools/Options.h"

#include "champions/BPList.h"
#include "cipher/RsaLib.h"
#include "champions/SendResult.h"
#include "tools/BFBuilder.h"
#include "tools/BrikkamoHelp.h"
#include "tools/MyAbout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <stdexcept>

namespace {

const QString General = QLatin1String(SettingsKey::Section);

// Thrown by a step after which the program cannot go on; its message was shown.
struct TEndProgram {};

// Loads the chosen scheme of the list, or, when it is damaged, the first of the
// others that can be read; each damaged one is reported. The index loaded, or
// -1 when none can be read.
int LoadFirstReadableScheme(TGraphBrikka* game, const QStringList& schemes, int chosen, QString& author) {
    QList<int> order{chosen};
    for (int i = 0; i < schemes.size(); ++i)
        if (i != chosen) order << i;
    for (int i : order) {
        try {
            game->LoadScheme(Paths().BricksFile(schemes[i]), author);
            return i;
        } catch (const std::exception& e) {
            Platform().ShowMessage(QString::fromUtf8(e.what()));
        }
    }
    return -1;
}

}  // namespace

void TMainForm::WriteDefaultSettings() {
    // One replacement of the file instead of one per key: each is a disk sync.
    QList<QPair<QString, QString>> entries;
    for (const TSettingKey& key : SettingsKey::FirstStart) {
        const QString value = key.Kind == TSettingKey::TKind::Text     ? QString::fromLatin1(key.Words)
                              : key.Kind == TSettingKey::TKind::Colour ? ColorToText(key.Colour)
                                                                : QString::number(key.Number);
        entries.append({QLatin1String(key.Name), value});
    }
    Settings->WriteNewSection(General, entries);
}

TMainForm::TStartup TMainForm::FormCreate() {
    bool boardReady = false;
    try {
        StartupSteps(boardReady);
    } catch (const TEndProgram&) {
        return TStartup::EndProgram;
    } catch (const std::exception& e) {
        Platform().ShowMessage(QString::fromUtf8(e.what()));
        // Without a well there is nothing to play: end rather than show a dead window.
        if (!boardReady) return TStartup::EndProgram;
    }
    return TStartup::Ready;
}

void TMainForm::StartupSteps(bool& boardReady) {
    const TPaths& paths = Paths();
    ProgramFolder = paths.ProgramFolder;
    if (SplashForm) SplashForm->SetSiteAddress(SiteAddress());
    SplashProgress(10);

    Game = new TGraphBrikka();
    QScreen* screen = QGuiApplication::primaryScreen();
    Game->ComputeSizeRange(screen ? screen->geometry().height() : 768);
    Game->DevicePixelRatio = screen ? screen->devicePixelRatio() : 1.0;
    SizeUpDown->SetMax(Game->SizeCount);

    const QString iniPath = paths.SettingsFile;
    const bool firstStart = !QFileInfo::exists(iniPath);
    Settings = new TIniFile(iniPath, !paths.SettingsSaved);
    if (firstStart) {
        if (paths.SettingsSaved) CreateEmptyFile(iniPath);
        WriteDefaultSettings();
    }

    {
        if (!QFileInfo(paths.ShippedBricks()).isDir()) {
            Platform().ShowMessage(QStringLiteral("[Bricks] directory is not found."));
            throw TEndProgram();
        }
        // Sorted by name, so "the first file found" is the same on every start.
        const QStringList schemes =
            MergedEntries(paths.BricksFolders(), {QStringLiteral("*.brk")}, QDir::Files | QDir::Readable);
        if (schemes.isEmpty()) {
            Platform().ShowMessage(QStringLiteral("[Bricks\\*.brk] files is not found."));
            throw TEndProgram();
        }
        QComboBox* box = OptionsForm->BricksSchemeCB;
        box->addItems(schemes);
        const QString saved = Settings->ReadString(General, SettingsKey::BricksScheme.Name, QString());
        int chosen = 0;
        for (int i = 0; i < schemes.size(); ++i)
            if (schemes[i].compare(saved, Qt::CaseInsensitive) == 0) { chosen = i; break; }
        QString author;
        const int loaded = LoadFirstReadableScheme(Game, schemes, chosen, author);
        if (loaded < 0) throw TEndProgram();
        box->setCurrentIndex(loaded);
        OptionsForm->BricksSchemeAuthor->setText(QStringLiteral("Author: ") + author);
    }

    int size = Settings->ReadInteger(General, SettingsKey::Size.Name, SettingsKey::Size.Number);
    if (size < 1 || size > Game->SizeCount) size = 1;
    SizeUpDown->SetPosition(size);
    SizePanel->setText(QString::number(size));
    Game->CellSize = (size - 1) * Game->SizeStep + 12;
    ArrangeWindow();

    int level = Settings->ReadInteger(General, SettingsKey::StartingLevel.Name, SettingsKey::StartingLevel.Number);
    if (level < 1 || level > 10) level = 1;
    Game->StartLevel = static_cast<uint8_t>(level);
    Game->ChangeLevel(static_cast<uint8_t>(level));
    LevelUpDown->SetPosition(level);
    LevelPanel->setText(QString::number(level));

    OptionsForm->ShowNextBrickCB->setChecked(Settings->ReadBool(General, SettingsKey::ShowNextBrick.Name,
                                                                    SettingsKey::ShowNextBrick.On()));

    const QString typeText = Settings->ReadString(General, SettingsKey::GameType.Name, SettingsKey::GameType.Words);
    const int gameType = typeText == QLatin1String("Pentikka") ? gtPentikka
                         : typeText == QLatin1String("Heapikka") ? gtHeapikka
                                                                 : gtBrikka;

    uint32_t color = DefaultBackColor;
    if (!TextToColor(Settings->ReadString(General, SettingsKey::BackgroundColor.Name,
                                          ColorToText(DefaultBackColor)),
                     color))
        color = DefaultBackColor;
    Game->BackColor = color;
    OptionsForm->ShowColor(color);
    SplashProgress(20);

    Game->BoardView = WorkArea;
    Game->RebuildBoard();
    Randomize();
    Game->PreviewView = PreviewImage;
    boardReady = true;

    // The group starts with no item chosen, so this always counts as a change
    // and runs the group's click handler, whose errors belong to start-up.
    {
        const QSignalBlocker quiet(OptionsForm->GameTypeRG);
        OptionsForm->GameTypeRG->SetItemIndex(gameType);
    }
    OptionsForm->GameTypeRGClick();
    SplashProgress(30);

    OptionsForm->SchemeCB->setCurrentIndex(0);
    SetUpSoundAndMusic();
    SplashProgress(100);
}

void TMainForm::SetUpSoundAndMusic() {
    const bool device = OpenSoundDevice();
    TraceStartup("sound device opened");
    if (!device) return;  // no wave output: silent, no message

    QStringList missing;
    SetUpMusic(missing, SplashProgress);
    SplashProgress(70);

    const QString soundFile = Paths().SoundFile();
    if (QFileInfo::exists(soundFile) && LoadSoundFile(soundFile)) {
        OptionsForm->SoundCB->setEnabled(true);
        OptionsForm->SoundCB->setChecked(Settings->ReadBool(General, SettingsKey::Sound.Name, SettingsKey::Sound.On()));
    } else {
        missing << QStringLiteral("Brikkamo.snd");
    }
    TraceStartup("sound effects decoded");
    SplashProgress(80);
    SplashProgress(90);

    if (!missing.isEmpty()) {
        QString text = QStringLiteral("There are no these files in the application:\n\r");
        for (const QString& item : missing) text += item + QStringLiteral("\n\r");
        text += QStringLiteral("\r");
        text += QStringLiteral("Do not deprive yourself of pleasure!\n\r");
        text += QStringLiteral("Please get the full distribution of game\n\r");
        text += QStringLiteral("from the developer:\n\r");
        text += ContactAddress();
        Platform().ShowMessage(text);
    }
}

// ---- The program body's windows -----------------------------------------------

bool CreateProgramWindows() {
    // A player whose folders cannot be made still plays, with nothing saved.
    const QString unsaved = PreparePlayerFolders();
    if (!unsaved.isEmpty()) Platform().ShowMessage(unsaved);

    OptionsForm = new TOptionsForm();
    TraceStartup("options dialog created");
    BestPlayerForm = new TBestPlayerForm(nullptr, Paths().ChampionsFile, Paths().ChampionsSaved);
    TraceStartup("champions window created");
    SplashForm = new TSplashForm();
    SplashForm->show();
    SplashForm->repaint();
    TraceStartup("splash shown");

    MainForm = new TMainForm();
    TraceStartup("main window constructed");
    if (MainForm->FormCreate() == TMainForm::TStartup::EndProgram) {
        DestroyProgramWindows();
        return false;
    }

    // The remaining windows, in this order: the bricks file builder, the about
    // box, the help window and the send-result window.
    TraceStartup("main window start-up done");
    BFBuilderForm = new TBFBuilderForm();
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
    delete BFBuilderForm;
    BFBuilderForm = nullptr;
    delete MainForm;
    MainForm = nullptr;
    delete BestPlayerForm;
    BestPlayerForm = nullptr;
    delete OptionsForm;
    OptionsForm = nullptr;
    GameRunning = false;
}
