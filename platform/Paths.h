#pragma once
// Where each file of the game lives. A portable copy keeps everything in its
// program folder; an installed copy reads its shipped data below the install
// prefix and keeps each player's own files in the XDG folders. Which copy runs
// is decided once; every reader and writer asks here.

#include <QDir>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

using TEnvironment = QHash<QString, QString>;

// What the decision looks at, gathered from the disk and the environment.
struct TPathFacts {
    QString ExeFolder;  // absolute, without a trailing '/'
    QString ExeName;    // the executable's name without its extension
    bool ExeFolderHoldsBricks = false;
    bool ExeFolderWritable = false;
    bool SharedDataExists = false;  // ExeFolder/../share/games/brikkamo is a folder
    TEnvironment Environment;       // only the XDG_* variables are read
    QString Home;
    QString TempFolder;
    unsigned UserId = 0;
};

class TPaths {
public:
    bool Installed = false;
    // Folders end in '/'.
    QString ProgramFolder;   // the executable's folder
    QString DataFolder;      // the shipped Bricks, Music and sound file
    QString SettingsFolder;  // holds the settings file
    QString PlayerFolder;    // the champions file and the player's own Bricks and Music
    QString SettingsFile;
    QString ChampionsFile;
    QString LockFile;
    // False when the player's folder for it could not be made or written: the
    // settings or the champions then live in memory for the run.
    bool SettingsSaved = true;
    bool ChampionsSaved = true;

    QString SoundFile() const;
    QString ShippedBricks() const;
    QString PlayerBricks() const;
    QString ShippedMusic() const;
    QString PlayerMusic() const;
    // The folders to look in, the player's own first; one in a portable copy.
    QStringList BricksFolders() const;
    QStringList MusicFolders() const;
    // The file of that name in the first of those folders that holds it.
    QString BricksFile(const QString& name) const;
    QString MusicFile(const QString& name) const;
};

// The decision, from the facts alone: portable when the data lie in the
// executable's folder and that folder can be written, installed otherwise.
TPaths DecidePaths(const TPathFacts& facts);
// The facts about an executable on this machine and this process's environment.
TPathFacts ProbePathFacts(const QString& executablePath);

// The executable's full path: the process's own unless a test set another.
QString ExecutablePath();
// Tests point the program at a temporary program folder; the paths are
// decided again at the next question. An empty path goes back.
void SetExecutablePath(const QString& path);

// This process's paths, decided at the first question.
const TPaths& Paths();

// Makes the player's folders of an installed copy. A folder that cannot be
// made or written turns its saving off for the run; the text says which
// folders and what is not saved (empty when all is well).
QString PreparePlayerFolders();

// The names matching patterns in the folders, merged: a name in an earlier
// folder hides the same name (letter case ignored) in a later one. Sorted by
// name, letter case ignored, as QDir sorts one folder.
QStringList MergedEntries(const QStringList& folders, const QStringList& patterns, QDir::Filters filters);

// The General MIDI soundfont: BRIKKAMO_SOUNDFONT when set, else the first that
// exists of the system's usual ones (the first of them when none does).
QString FindSoundFont(const TEnvironment& environment, const std::function<bool(const QString&)>& exists);
QString SoundFontFile();
