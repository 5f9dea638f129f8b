// The main window's start-up work.
#include "app/Main.h"

#include "app/SecondaryWindows.h"
#include "app/Splash.h"
#include "platform/ColorText.h"
#include "platform/Globals.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/StartupOptions.h"
#include "platform/StartupTrace.h"
#include "platform/SvLib01.h"
#include "audio/AudioDevice.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "engine/MathBrikkaUnit.h"
#include "base/Random.h"
#include "base/SettingsKeys.h"
#include "render/BricksScheme.h"
#include "render/GraphBrikkaUnit.h"
#include "cipher/RsaLib.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <stdexcept>

namespace {

// The settings section that every key in this file is read from and written to.
const QString General = QLatin1String(SettingsKey::Section);

// Thrown by a step after which the program cannot go on; its message was shown.
struct TEndProgram {};

// Loads the chosen scheme of the list, or, when it is damaged, the first of the
// others that can be read; each damaged one is reported. The index loaded, or
// -1 when none can be read.
int LoadFirstReadableScheme(TGraphBrikka* game, const QStringList& schemes, int chosen, QString& author) {
    // The chosen index is tried first, then the others in list order: with three schemes and
    // chosen 1, the order is 1, 0, 2.
    QList<int> order{chosen};
    for (int i = 0; i < schemes.size(); ++i)
        if (i != chosen) order << i;
    for (int i : order) {
        try {
            // A scheme whose load throws a std::exception is reported, and the loop goes on to the
            // next one.
            game->LoadScheme(Paths().BricksFile(schemes[i]), author);
            return i;
        } catch (const std::exception& e) {
            Platform().ShowMessage(QString::fromUtf8(e.what()));
        }
    }
    // Every scheme failed, and each failure's message has already been shown.
    return -1;
}

// The scheme to load first: the one the settings name (in any letter case),
// else the first found.
int ChosenScheme(const QStringList& schemes, const QString& saved) {
    // An empty saved name, or one that matches no file, falls back to index 0; among names that
    // differ only in letter case, the first wins.
    for (int i = 0; i < schemes.size(); ++i)
        if (schemes[i].compare(saved, Qt::CaseInsensitive) == 0) return i;
    return 0;
}

QStringList BricksSchemes() {
    // Sorted by name, so "the first file found" is the same on every start.
    return MergedEntries(Paths().BricksFolders(), {QStringLiteral("*.brk")}, QDir::Files | QDir::Readable);
}

}  // namespace

void TMainForm::PrefetchStartupScheme() {
    // The choice repeats what StartupSteps does, with the same sorted list and the same
    // ChosenScheme, so the prefetched file is the one loaded later; an empty string means there is
    // nothing to prefetch.
    PrefetchBricksScheme([] {
        const TPaths& paths = Paths();
        const QStringList schemes = BricksSchemes();
        if (schemes.isEmpty()) return QString();
        // A first start loads the scheme its new settings name.
        const QString saved = QFileInfo::exists(paths.SettingsFile)
                                  ? TIniFile(paths.SettingsFile, true)
                                        .ReadString(General, SettingsKey::BricksScheme.Name, QString())
                                  : QString::fromLatin1(SettingsKey::BricksScheme.Words);
        return paths.BricksFile(schemes[ChosenScheme(schemes, saved)]);
    });
}

void TMainForm::WriteDefaultSettings() {
    // One replacement of the file instead of one per key: each is a disk sync.
    QList<QPair<QString, QString>> entries;
    // Each key's value is built by its kind: text as it stands, colours through ColorToText, and
    // anything else as a decimal number.
    for (const TSettingKey& key : SettingsKey::FirstStart) {
        const QString value = key.Kind == TSettingKey::TKind::Text     ? QString::fromLatin1(key.Words)
                              : key.Kind == TSettingKey::TKind::Colour ? ColorToText(key.Colour)
                                                                       : QString::number(key.Number);
        entries.append({QLatin1String(key.Name), value});
    }
    Settings->WriteNewSection(General, entries);
}

TMainForm::TStartup TMainForm::FormCreate() {
    // boardReady records whether the well exists yet, and so decides whether a later failure ends
    // the program.
    bool boardReady = false;
    try {
        StartupSteps(boardReady);
    } catch (const TEndProgram&) {
        // TEndProgram carries no text, because its message was shown before it was thrown.
        return TStartup::EndProgram;
    } catch (const std::exception& e) {
        Platform().ShowMessage(QString::fromUtf8(e.what()));
        // Without a well there is nothing to play: end rather than show a dead window.
        if (!boardReady) return TStartup::EndProgram;
    }
    // A failure after boardReady leaves the remaining steps (game type, music, sound) undone, but
    // the window can still be played.
    return TStartup::Ready;
}

void TMainForm::StartupSteps(bool& boardReady) {
    const TPaths& paths = Paths();
    ProgramFolder = paths.ProgramFolder;
    SplashSiteAddress(SiteAddress());
    SplashProgress(10);

    Game = new TGraphBrikka();
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, a height of 768 and a pixel ratio of 1 are assumed.
    Game->ComputeSizeRange(screen ? screen->geometry().height() : 768);
    Game->DevicePixelRatio = screen ? screen->devicePixelRatio() : 1.0;
    // The Size control's maximum comes from the screen-based SizeCount; the saved size read below
    // is checked against it.
    SizeUpDown->SetMax(Game->SizeCount);

    const QString iniPath = paths.SettingsFile;
    // A missing settings file means a first start: all defaults are written in one section, and
    // the file is created empty first only when settings are saved.
    const bool firstStart = !QFileInfo::exists(iniPath);
    Settings = new TIniFile(iniPath, !paths.SettingsSaved);
    SetMusicSettings(Settings);
    if (firstStart) {
        if (paths.SettingsSaved) CreateEmptyFile(iniPath);
        WriteDefaultSettings();
    }

    {
        // The shipped folder must exist, even though schemes are gathered from every folder
        // BricksFolders names.
        if (!QFileInfo(paths.ShippedBricks()).isDir()) {
            Platform().ShowMessage(QStringLiteral("[Bricks] directory is not found."));
            throw TEndProgram();
        }
        const QStringList schemes = BricksSchemes();
        if (schemes.isEmpty()) {
            Platform().ShowMessage(QStringLiteral("[Bricks\\*.brk] files is not found."));
            throw TEndProgram();
        }
        // The options window is offered the whole list before loading. It is then told the index
        // that actually loaded, which differs from the chosen one when that scheme is damaged.
        TStartupOptions& options = Windows->StartupOptions();
        options.OfferBricksSchemes(schemes);
        const int chosen =
            ChosenScheme(schemes, Settings->ReadString(General, SettingsKey::BricksScheme.Name, QString()));
        QString author;
        const int loaded = LoadFirstReadableScheme(Game, schemes, chosen, author);
        if (loaded < 0) throw TEndProgram();
        options.ShowLoadedBricksScheme(loaded, author);
    }

    // An out-of-range size becomes 1. With SizeStep 3 and size 4, the cell is (4-1)*3+12 = 21
    // pixels; size 1 gives 12.
    int size = Settings->ReadInteger(General, SettingsKey::Size.Name, SettingsKey::Size.Number);
    if (size < 1 || size > Game->SizeCount) size = 1;
    SizeUpDown->SetPosition(size);
    SizePanel->setText(QString::number(size));
    Game->CellSize = (size - 1) * Game->SizeStep + 12;
    // ArrangeWindow reads the Size control's position, so that position has to be set first.
    ArrangeWindow();

    int level =
        Settings->ReadInteger(General, SettingsKey::StartingLevel.Name, SettingsKey::StartingLevel.Number);
    // Levels outside 1..10, the Level control's own range, become 1; the starting level and the
    // current level begin equal.
    if (level < 1 || level > 10) level = 1;
    Game->StartLevel = static_cast<uint8_t>(level);
    Game->ChangeLevel(static_cast<uint8_t>(level));
    LevelUpDown->SetPosition(level);
    LevelPanel->setText(QString::number(level));

    TStartupOptions& options = Windows->StartupOptions();
    options.SetShowNextBrick(
        Settings->ReadBool(General, SettingsKey::ShowNextBrick.Name, SettingsKey::ShowNextBrick.On()));

    const QString typeText =
        Settings->ReadString(General, SettingsKey::GameType.Name, SettingsKey::GameType.Words);
    // Matching is case-sensitive, so any other text, including an empty or misspelt name, selects
    // gtBrikka.
    const int gameType = typeText == QLatin1String("Pentikka")   ? gtPentikka
                         : typeText == QLatin1String("Heapikka") ? gtHeapikka
                                                                 : gtBrikka;

    uint32_t color = DefaultBackColor;
    // A colour text that does not parse leaves the default background.
    if (!TextToColor(
            Settings->ReadString(General, SettingsKey::BackgroundColor.Name, ColorToText(DefaultBackColor)),
            color))
        color = DefaultBackColor;
    Game->BackColor = color;
    options.ShowColor(color);
    SplashProgress(20);

    // RebuildBoard runs only after CellSize, BackColor and BoardView are all set; boardReady turns
    // true after it.
    Game->BoardView = WorkArea;
    Game->RebuildBoard();
    Randomize();
    Game->PreviewView = PreviewImage;
    boardReady = true;

    // From here on, a thrown error is reported but no longer ends the program.
    options.ChooseGameType(gameType);
    SplashProgress(30);

    options.ResetMusicScheme();
    SetUpSoundAndMusic();
    SplashProgress(100);
}

void TMainForm::SetUpSoundAndMusic() {
    const bool device = OpenSoundDevice();
    TraceStartup("sound device opened");
    // Without a device, neither music nor sound effects are set up, and the missing-files message
    // is never shown.
    if (!device) return;  // no wave output: silent, no message

    // missing is handed to SetUpMusic, together with the splash progress callback.
    QStringList missing;
    SetUpMusic(missing, SplashProgress);
    SplashProgress(70);

    const QString soundFile = Paths().SoundFile();
    // The Sound option is offered only when the effects file exists and loads; otherwise its name
    // joins the missing list.
    if (QFileInfo::exists(soundFile) && LoadSoundFile(soundFile)) {
        Windows->StartupOptions().OfferSound(
            Settings->ReadBool(General, SettingsKey::Sound.Name, SettingsKey::Sound.On()));
    } else {
        missing << QStringLiteral("Brikkamo.snd");
    }
    TraceStartup("sound effects decoded");
    SplashProgress(80);
    SplashProgress(90);

    // One message lists every missing file, each on its own line, followed by where to get the
    // full distribution.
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
