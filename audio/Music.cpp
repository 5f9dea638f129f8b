// The music: an endless cycle through MusicList (a folder's MIDI files or a
// music scheme's records), shuffled before each cycle when shuffling is on.

#include "audio/Music.h"

#include "audio/AudioDevice.h"
#include "audio/MidiPlay.h"
#include "audio/MusicFiles.h"
#include "platform/IniFile.h"
#include "platform/LiveOptions.h"
#include "platform/MusicLinks.h"
#include "platform/Platform.h"
#include "base/NoCase.h"
#include "base/SettingsKeys.h"
#include "base/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList MusicList;
uint16_t MusicIndex = 0;
int MusicSchemeIndex = 0;

namespace {

const QString Section = QLatin1String(SettingsKey::Section);
const QString NoMusicScheme = QStringLiteral("<No music scheme>");
const QString NoMusicFiles = QStringLiteral("music\\*.mid");
constexpr qint64 MaxMusicSchemeBytes = 1 << 20;

struct TMusicState {
    TIniFile* Settings = nullptr;
    QStringList Folders;  // the music folders, the player's own first; empty while music is unavailable
    TMidiPlayer* Player = nullptr;  // owned
} State;

TIniFile* Settings() { return State.Settings; }

bool MusicOn() { return LiveOptions() && LiveOptions()->MusicOn(); }
bool ShufflingOn() { return LiveOptions() && LiveOptions()->ShufflingOn(); }

void WriteSetting(const QString& key, bool value) {
    if (TIniFile* s = Settings()) s->WriteBool(Section, key, value);
}
void WriteSetting(const QString& key, const QString& value) {
    if (TIniFile* s = Settings()) s->WriteString(Section, key, value);
}

// Every music file of the folders, a player's own hiding a shipped one of the same name.
void ListMusicPieces(const QStringList& folders, QStringList& list) {
    list.clear();
    for (const QString& name :
         MergedEntries(folders, {QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString end = UpCaseString(name.right(3));
        if (end == QLatin1String("MID") || end == QLatin1String("RMI")) list.append(name);
    }
}

void SetLastIndex() { MusicIndex = MusicList.isEmpty() ? 0 : uint16_t(MusicList.size() - 1); }

// The first piece of a new cycle, shuffled first when shuffling is on.
void NewCycle() {
    MusicIndex = 0;
    if (ShufflingOn() && !MusicList.isEmpty()) ShuffleStrings(MusicList);
}

// Opens the piece at MusicIndex. A piece that cannot be played is reported,
// taken out of the cycle (under every name that stands for its file) and the
// next one tried; false when no piece is left. A fault of the player itself
// (no synthesizer) goes to the caller.
bool OpenPlayablePiece() {
    while (!MusicList.isEmpty()) {
        const QString path = FileInFolders(State.Folders, MusicList.at(MusicIndex));
        try {
            State.Player->Open(path);
            return true;
        } catch (const EMidiFileError& e) {
            Platform().ShowMessage(QString::fromUtf8(e.what()));
        }
        uint16_t index = MusicIndex;
        for (qsizetype i = MusicList.size() - 1; i >= 0; --i) {
            if (FileInFolders(State.Folders, MusicList.at(i)) != path) continue;
            MusicList.removeAt(i);
            if (i < MusicIndex) --index;
        }
        MusicIndex = index;
        if (MusicIndex >= MusicList.size()) NewCycle();
    }
    return false;
}

// The end of a piece: the next name of the list, a new cycle (shuffled first
// when shuffling is on) after the last one.
void NextPiece() {
    if (!State.Player || MusicList.isEmpty()) return;
    if (MusicIndex + 1 < MusicList.size())
        ++MusicIndex;
    else
        NewCycle();
    if (OpenPlayablePiece()) State.Player->Play();
}

}  // namespace

void SetMusicSettings(TIniFile* settings) { State.Settings = settings; }

TMidiPlayer* MusicPlayer() { return State.Player; }

namespace {

// The player goes before the device closes.
const bool HooksAdded = (AddDeviceHooks(TAudioLayer::Music, nullptr, ShutDownMusic), true);

}  // namespace

void ShutDownMusic() {
    delete State.Player;
    State.Player = nullptr;
    State.Folders.clear();
}

QStringList ReadMusicScheme(const QString& schemePath, const QStringList& musicFolders) {
    // A scheme is a short list of names; a pipe or a device is none.
    const TWholeRead file = ReadWholeRegularFile(schemePath, MaxMusicSchemeBytes);
    if (file.Status != TReadStatus::Ok) return {};
    return MusicSchemeRecords(file.Bytes, musicFolders);
}

void SetUpMusic(QStringList& missing, const std::function<void(int)>& progress) {
    auto report = [&](int value) {
        if (progress) progress(value);
    };
    ShutDownMusic();
    if (SoundDeviceRate() == 0) return;  // no device: no music, nothing listed

    QStringList folders;
    for (const QString& folder : Paths().MusicFolders())
        if (QFileInfo(folder).isDir()) folders.append(folder);
    if (folders.isEmpty()) {
        missing.append(NoMusicFiles);
        return;
    }

    TMusicPanel* panel = MusicPanel();
    if (panel) {
        QStringList schemes =
            MergedEntries(folders, {QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden | QDir::System);
        if (panel->SchemeCount() == 0) schemes.prepend(NoMusicScheme);
        panel->AddSchemes(schemes);
    }
    report(40);

    MusicList.clear();
    const QString scheme =
        Settings() ? Settings()->ReadString(Section, SettingsKey::MusicScheme.Name, {}) : QString();
    if (panel) panel->ShowScheme(scheme.isEmpty() ? -1 : panel->FindScheme(scheme));
    if (!scheme.isEmpty()) {
        const QString path = FileInFolders(folders, scheme);
        if (QFileInfo(path).isFile()) {
            MusicList = ReadMusicScheme(path, folders);
            if (MusicList.isEmpty()) Platform().ShowMessage(QStringLiteral("Bad music scheme."));
        } else {
            Platform().ShowMessage(QStringLiteral("The music scheme not found."));
            WriteSetting(SettingsKey::MusicScheme.Name, QString());
        }
    }
    report(50);

    if (MusicList.isEmpty()) {
        if (panel) panel->ShowScheme(0);
        ListMusicPieces(folders, MusicList);
    }
    MusicSchemeIndex = panel ? panel->SchemeShown() : 0;
    report(60);

    if (MusicList.isEmpty()) {
        missing.append(NoMusicFiles);
        return;
    }
    if (panel) {
        TIniFile* settings = Settings();
        const auto read = [settings](const TSettingKey& key) {
            return settings ? settings->ReadBool(Section, key.Name, key.On()) : key.On();
        };
        panel->OfferMusic(read(SettingsKey::Music), read(SettingsKey::ShufflingMusic));
    }
    if (ShufflingOn()) ShuffleStrings(MusicList);

    State.Folders = folders;
    State.Player = new TMidiPlayer;
    QObject::connect(State.Player, &TMidiPlayer::Notify, State.Player, [] { CheckMusicGoing(); });
    MusicIndex = 0;
    // Music that cannot play is reported and start-up goes on: the sound
    // effects come after it.
    bool opened = false;
    ReportExceptions([&] { opened = OpenPlayablePiece(); });
    if (opened && MusicOn()) State.Player->Play();
}

void MusicSwitched(bool on) {
    if (!State.Player) return;
    if (on)
        State.Player->Play();
    else
        State.Player->Stop();
    WriteSetting(SettingsKey::Music.Name, on);
}

void ShufflingSwitched() {
    if (!State.Player) return;
    WriteSetting(SettingsKey::ShufflingMusic.Name, ShufflingOn());
    // The piece playing becomes the last of its cycle; the next cycle is shuffled.
    SetLastIndex();
}

void StartMusicFromTop() {
    if (!State.Player) return;
    if (TMusicPanel* panel = MusicPanel()) panel->ShowMusicOn();
    WriteSetting(SettingsKey::Music.Name, true);
    SetLastIndex();
    State.Player->Close();
    ReportExceptions(NextPiece);
}

void MusicSchemeChanged(int index) {
    TMusicPanel* panel = MusicPanel();
    if (!State.Player || !panel || index == MusicSchemeIndex) return;
    if (index == 0) {
        ListMusicPieces(State.Folders, MusicList);
        WriteSetting(SettingsKey::MusicScheme.Name, QString());
        StartMusicFromTop();
    } else {
        const QString name = panel->SchemeName(index);
        const QString path = FileInFolders(State.Folders, name);
        if (!QFileInfo(path).isFile()) {
            Platform().ShowMessage(QStringLiteral("The music scheme not found."));
        } else {
            const QStringList records = ReadMusicScheme(path, State.Folders);
            if (records.isEmpty()) {
                Platform().ShowMessage(QStringLiteral("Bad music scheme."));
                panel->ShowScheme(MusicSchemeIndex);
            } else {
                MusicList = records;
                WriteSetting(SettingsKey::MusicScheme.Name, name);
                StartMusicFromTop();
            }
        }
    }
    MusicSchemeIndex = panel->SchemeShown();
}

void CheckMusicGoing() {
    // An end notice that comes after music was switched off changes nothing.
    if (!State.Player || !MusicOn()) return;
    if (State.Player->Position() != State.Player->Length()) return;
    ReportExceptions(NextPiece);
}

TMusicControl& MusicCycle() {
    struct TCycle : TMusicControl {
        void Switched(bool on) override { MusicSwitched(on); }
        void ShufflingSwitched() override { ::ShufflingSwitched(); }
        void StartFromTop() override { StartMusicFromTop(); }
        void SchemeChanged(int index) override { MusicSchemeChanged(index); }
        void KeepGoing() override { CheckMusicGoing(); }
    };
    static TCycle cycle;
    return cycle;
}
