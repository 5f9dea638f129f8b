/*
 * Decides where each file of the game lives and lists the game's folders. ProbePathFacts gathers
 * facts from the disk and the environment, and DecidePaths turns them into a TPaths without
 * touching the disk, so a test can feed it made-up facts. Current caches that result in Decided on
 * the first question, and SetExecutablePath clears the cache. PreparePlayerFolders writes its
 * SettingsSaved and ChampionsSaved flags into that cached copy, so later readers of Paths() see
 * them. MergedEntries lists names across the folders TPaths gives, the player's folder first, and
 * FindSoundFont picks a soundfont from the environment or the system's usual places.
 */
#include "platform/Paths.h"

#include "base/NoCase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace {

// Relative to the executable's folder; cleaned in DecidePaths, so "/usr/bin/" plus this prefix
// becomes a folder under "/usr/share/games/".
const QString ShippedPrefix = QStringLiteral("../share/games/brikkamo");
const QString AppFolder = QStringLiteral("brikkamo/");
const QString Bricks = QStringLiteral("Bricks");
const QString Music = QStringLiteral("Music");

// Order matters: FindSoundFont takes the first that exists, and the first entry when none does.
const char* const SystemSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

// Appends '/' only when it is missing, so "a" and "a/" both give "a/"; an empty folder gives "/".
QString WithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// An XDG base folder: the variable when it holds an absolute path; an empty or
// relative one is ignored, as the XDG rules say.
QString XdgFolder(const TEnvironment& env, const char* name, const QString& fallback) {
    const QString value = env.value(QLatin1String(name));
    if (QDir::isAbsolutePath(value)) return WithSlash(QDir::cleanPath(value));
    // An empty fallback stays empty rather than becoming "/", which lets the lock-file choice in
    // DecidePaths tell that no runtime folder exists.
    return fallback.isEmpty() ? QString() : WithSlash(QDir::cleanPath(fallback));
}

QString SubFolder(const QString& folder, const QString& name) {
    // When EntryNoCase gives nothing, the name is appended as written, so a path results even for
    // a folder that does not exist yet.
    const QString found = EntryNoCase(folder, name);
    return WithSlash(found.isEmpty() ? folder + name : found);
}

// Makes folder and its parents; the reason it cannot be written, if any.
std::optional<QString> MakeWritableFolder(const QString& folder) {
    std::error_code error;
    // The error overload reports failures in error instead of throwing.
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()),
                                        error);
    // An error counts only when no folder stands there afterwards, so an error from a folder that
    // already exists is ignored.
    if (error && !QFileInfo(folder).isDir()) return QString::fromLocal8Bit(error.message().c_str());
    // Creating files inside a folder needs both write and search rights; errno from access
    // supplies the reason text.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return std::nullopt;
}

// Empty means the process's own executable is used.
QString ExecutablePathOverride;
// Empty until the first question and again after SetExecutablePath.
std::optional<TPaths> Decided;

// Returns a mutable reference so PreparePlayerFolders can clear the Saved flags in the cached
// copy; Paths() hands out only a const one.
TPaths& Current() {
    if (!Decided) Decided = DecidePaths(ProbePathFacts(ExecutablePath()));
    return *Decided;
}

}  // namespace

// ---- The decision --------------------------------------------------------------

TPaths DecidePaths(const TPathFacts& facts) {
    TPaths p;
    // ExeFolder has no trailing '/', so WithSlash adds one after cleaning.
    const QString exe = WithSlash(QDir::cleanPath(facts.ExeFolder));
    p.ProgramFolder = exe;
    p.DataFolder = exe;
    // A Bricks folder beside the executable keeps the data there even when the shipped prefix
    // exists too.
    if (!facts.ExeFolderHoldsBricks && facts.SharedDataExists)
        p.DataFolder = WithSlash(QDir::cleanPath(exe + ShippedPrefix));
    // Example: the data lie beside the executable, but that folder is read-only, so the copy
    // counts as installed. DataFolder stays the executable's folder while the player's files go to
    // the XDG folders.
    p.Installed = p.DataFolder != exe || !facts.ExeFolderWritable;

    if (!p.Installed) {
        p.SettingsFolder = exe;
        p.PlayerFolder = exe;
        // With an executable named "game", the files are "game.ini" and "game.lock"; the champions
        // file keeps a fixed name.
        p.SettingsFile = exe + facts.ExeName + QStringLiteral(".ini");
        p.ChampionsFile = exe + QStringLiteral("BestRes.dat");
        p.LockFile = exe + facts.ExeName + QStringLiteral(".lock");
        return p;
    }
    const TEnvironment& env = facts.Environment;
    // With no home, "/" is used, so the settings fall back to "/.config/" plus the app folder.
    const QString home = WithSlash(facts.Home.isEmpty() ? QStringLiteral("/") : facts.Home);
    // Example: home "/home/u" and no XDG_CONFIG_HOME give "/home/u/.config/" followed by the app
    // folder.
    p.SettingsFolder = XdgFolder(env, "XDG_CONFIG_HOME", home + QStringLiteral(".config")) + AppFolder;
    p.PlayerFolder = XdgFolder(env, "XDG_DATA_HOME", home + QStringLiteral(".local/share")) + AppFolder;
    p.SettingsFile = p.SettingsFolder + QStringLiteral("Brikkamo.ini");
    p.ChampionsFile = p.PlayerFolder + QStringLiteral("BestRes.dat");
    // One lock per player whichever prefix the copy came from: the settings are shared too.
    const QString runtime = XdgFolder(env, "XDG_RUNTIME_DIR", QString());
    // Without a runtime folder, the user id goes into the name, so players who share one temp
    // folder each get their own lock; uid 1000 gives a name ending "-1000.lock".
    p.LockFile = runtime.isEmpty()
                     ? WithSlash(facts.TempFolder) + QStringLiteral("brikkamo-%1.lock").arg(facts.UserId)
                     : runtime + QStringLiteral("brikkamo.lock");
    return p;
}

TPathFacts ProbePathFacts(const QString& executablePath) {
    TPathFacts facts;
    const QFileInfo exe(executablePath);
    facts.ExeFolder = exe.absolutePath();
    // completeBaseName drops only the last suffix ("a.b.x" gives "a.b"); for a name such as
    // ".game" it is empty, so the whole file name is used.
    facts.ExeName = exe.completeBaseName().isEmpty() ? exe.fileName() : exe.completeBaseName();
    facts.ExeFolderHoldsBricks = QFileInfo(EntryNoCase(facts.ExeFolder, Bricks)).isDir();
    facts.ExeFolderWritable = ::access(QFile::encodeName(facts.ExeFolder).constData(), W_OK) == 0;
    facts.SharedDataExists = QFileInfo(facts.ExeFolder + QLatin1Char('/') + ShippedPrefix).isDir();
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the variables DecidePaths reads are copied. A variable that is set but empty is copied
    // too; XdgFolder then falls back because the value is not an absolute path.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        if (env.contains(QLatin1String(name)))
            facts.Environment.insert(QLatin1String(name), env.value(QLatin1String(name)));
    facts.Home = QDir::homePath();
    facts.TempFolder = QDir::tempPath();
    facts.UserId = ::getuid();
    return facts;
}

// ---- Files of the data folders --------------------------------------------------

QString TPaths::SoundFile() const {
    // Found with letter case ignored; when absent, the plain name in DataFolder is returned, so
    // callers always get a path.
    const QString found = EntryNoCase(DataFolder, QStringLiteral("Brikkamo.snd"));
    return found.isEmpty() ? DataFolder + QStringLiteral("Brikkamo.snd") : found;
}

QString TPaths::ShippedBricks() const { return SubFolder(DataFolder, Bricks); }
QString TPaths::ShippedMusic() const { return SubFolder(DataFolder, Music); }
// In a portable copy the player's folders are the shipped ones.
QString TPaths::PlayerBricks() const { return Installed ? SubFolder(PlayerFolder, Bricks) : ShippedBricks(); }
QString TPaths::PlayerMusic() const { return Installed ? SubFolder(PlayerFolder, Music) : ShippedMusic(); }

QStringList TPaths::BricksFolders() const {
    // The player's folder comes first, so FileInFolders and MergedEntries let the player's own
    // file hide a shipped one of the same name.
    return Installed ? QStringList{PlayerBricks(), ShippedBricks()} : QStringList{ShippedBricks()};
}

QStringList TPaths::MusicFolders() const {
    return Installed ? QStringList{PlayerMusic(), ShippedMusic()} : QStringList{ShippedMusic()};
}

QString TPaths::BricksFile(const QString& name) const { return FileInFolders(BricksFolders(), name); }
QString TPaths::MusicFile(const QString& name) const { return FileInFolders(MusicFolders(), name); }

// ---- This process ---------------------------------------------------------------

QString ExecutablePath() {
    if (!ExecutablePathOverride.isEmpty()) return ExecutablePathOverride;
    // Also before the application object exists.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

void SetExecutablePath(const QString& path) {
    ExecutablePathOverride = path;
    // The next Paths() or PreparePlayerFolders call probes and decides again from the new path.
    Decided.reset();
}

const TPaths& Paths() { return Current(); }

QString PreparePlayerFolders() {
    TPaths& p = Current();
    // A portable copy makes nothing, and both Saved flags keep their default true.
    if (!p.Installed) return {};
    QString text;
    // Sets the flag from the outcome and, on failure, appends a paragraph naming the folder, the
    // system's reason and what will not be saved.
    const auto check = [&](const QString& folder, bool& saved, const QString& what) {
        const std::optional<QString> refused = MakeWritableFolder(folder);
        saved = !refused;
        if (saved) return;
        // Two "\n\r" pairs leave an empty line between the two folders' messages once DisplayText
        // turns them into "\n".
        if (!text.isEmpty()) text += QStringLiteral("\n\r\n\r");
        text += QStringLiteral("Cannot write to the folder %1: %2.\n\r%3")
                    .arg(QDir::cleanPath(folder), *refused, what);
    };
    check(p.SettingsFolder, p.SettingsSaved, QStringLiteral("Settings changed in this game are not saved."));
    check(p.PlayerFolder, p.ChampionsSaved, QStringLiteral("Results in the champions table are not saved."));
    // The player's Bricks and Music folders lie inside PlayerFolder, so they are attempted only
    // when that folder could be written.
    if (p.ChampionsSaved) {
        // Where the player puts schemes and music of his own.
        QDir().mkpath(p.PlayerBricks());
        QDir().mkpath(p.PlayerMusic());
    }
    return text;
}

// ---- Listing and names --------------------------------------------------------

namespace {

// "*" or "*.ext" with no other wildcard: a name matches by its end alone.
bool IsSuffixPattern(const QString& pattern) {
    if (pattern == QLatin1String("*")) return true;
    if (!pattern.startsWith(QLatin1String("*."))) return false;
    // Starts after the leading '*': "*.jpg" passes, while "*.j?g" and "*.[jp]g" do not; "a*.jpg"
    // already failed the prefix test.
    for (qsizetype i = 1; i < pattern.size(); ++i)
        if (const QChar c = pattern.at(i);
            c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char(']'))
            return false;
    return true;
}

// A folder's entries as QDir lists them for name filters, letter case
// ignored. QDir matches each filter with a regular expression, which brings
// PCRE and its JIT into start-up for what is only a name's end: those are
// matched here.
QStringList ListedEntries(const QString& folder, const QStringList& patterns, QDir::Filters filters) {
    // The same sort in both branches, so the fast path returns the order QDir would.
    const QDir::SortFlags sort = QDir::Name | QDir::IgnoreCase;
    // Case-sensitive requests, or any pattern that is more than a suffix, go to QDir's own
    // matching.
    if (filters.testFlag(QDir::CaseSensitive) ||
        !std::all_of(patterns.begin(), patterns.end(), IsSuffixPattern))
        return QDir(folder).entryList(patterns, filters, sort);
    QStringList names = QDir(folder).entryList(filters, sort);
    // A lone "*" among the patterns accepts every name.
    if (patterns.contains(QLatin1String("*"))) return names;
    names.removeIf([&](const QString& name) {
        return std::none_of(patterns.begin(), patterns.end(), [&](const QString& pattern) {
            // mid(1) drops the '*', so "*.jpg" keeps "Photo.JPG" as well as "a.jpg".
            return name.endsWith(QStringView(pattern).mid(1), Qt::CaseInsensitive);
        });
    });
    return names;
}

}  // namespace

QStringList MergedEntries(const QStringList& folders, const QStringList& patterns, QDir::Filters filters) {
    QStringList merged;
    QSet<QString> earlier;  // names of the folders before this one
    for (const QString& folder : folders) {
        const QStringList names = ListedEntries(folder, patterns, filters);
        QSet<QString> here;
        for (const QString& name : names) {
            const QString key = name.toLower();
            // Example: folders A {"Sky.jpg"} and B {"sky.JPG", "Moon.jpg"} keep "Sky.jpg" from A
            // and add only "Moon.jpg" from B.
            if (earlier.contains(key)) continue;
            here.insert(key);
            merged.append(name);
        }
        // Merged only after the folder is done, so two names in the same folder that differ only
        // in letter case both stay.
        earlier.unite(here);
    }
    // The order QDir gives one folder (lower-cased names); stable, so equal
    // names keep their order.
    if (folders.size() > 1)
        std::stable_sort(merged.begin(), merged.end(),
                         [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    return merged;
}

// ---- The soundfont ----------------------------------------------------------------

QString FindSoundFont(const TEnvironment& environment, const std::function<bool(const QString&)>& exists) {
    const QString chosen = environment.value(QStringLiteral("BRIKKAMO_SOUNDFONT"));
    // A set variable wins without any check that the file exists.
    if (!chosen.isEmpty()) return chosen;
    for (const char* path : SystemSoundFonts)
        if (exists(QString::fromLatin1(path))) return QString::fromLatin1(path);
    // Returns the first usual path even when none exists, so the caller always gets a name.
    return QString::fromLatin1(SystemSoundFonts[0]);
}

QString SoundFontFile() {
    TEnvironment env;
    const QString chosen = qEnvironmentVariable("BRIKKAMO_SOUNDFONT");
    if (!chosen.isEmpty()) env.insert(QStringLiteral("BRIKKAMO_SOUNDFONT"), chosen);
    // Only the one variable is passed, with a real file test; FindSoundFont takes both as
    // parameters so tests can supply their own.
    return FindSoundFont(env, [](const QString& path) { return QFileInfo(path).isFile(); });
}
