#pragma once
// The music cycle: what start-up and the options dialog call. It plays through
// the MIDI player on the audio device and reads its switches from the live options.

#include "platform/Paths.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class TIniFile;
class TMidiPlayer;
class TMusicControl;

// Play list (names relative to the music folders), the piece playing, and the
// item of the music-scheme box whose list is in effect.
extern QStringList MusicList;
extern uint16_t MusicIndex;
extern int MusicSchemeIndex;

// Start-up set-up of the music from the music folders (the player's own first,
// then the shipped one; one folder in a portable copy). Adds "music\*.mid" to missing when
// there is no music; reports progress 40, 50, 60. A piece that cannot be
// played is reported and left out of the cycle, and a player that cannot play
// at all is reported: set-up goes on either way. Throws std::runtime_error
// when a settings write is refused.
void SetUpMusic(QStringList& missing, const std::function<void(int)>& progress);

// Run-time operations of the options dialog. A piece that cannot be opened is
// reported here in a message box and left out of the cycle; a refused settings write throws
// std::runtime_error("Unable to write to ...").
void MusicSwitched(bool on);         // "Music" released: Play or Stop
void ShufflingSwitched();            // "Shuffling" released: takes effect at the next cycle
void StartMusicFromTop();            // applies MusicList from its first entry, music on
void MusicSchemeChanged(int index);  // the music-scheme box changed to item index
// Moves on when music is on and the piece has ended (for modal loops).
void CheckMusicGoing();

// The operations above as the windows reach them (installed by the program body).
TMusicControl& MusicCycle();

// The settings the music reads and writes (the main window's). nullptr: none.
// The set-up fills and enables the music group through MusicPanel().
void SetMusicSettings(TIniFile* settings);

// The player of the music once set up, else nullptr.
TMidiPlayer* MusicPlayer();
// Forgets the set-up and frees the player (the device closing, or a test).
void ShutDownMusic();

// The records of a music scheme: each line with its leading and trailing
// spaces (only spaces) removed, kept when it names an existing file inside one
// of musicFolders (letter case ignored; no full path, no way out through
// ".."), in file order. Empty when the scheme cannot be read (also when it is
// not a regular file or is larger than 1 MB).
QStringList ReadMusicScheme(const QString& schemePath, const QStringList& musicFolders);
inline QStringList ReadMusicScheme(const QString& schemePath, const QString& musicFolder) {
    return ReadMusicScheme(schemePath, QStringList{musicFolder});
}
// The records of a music scheme whose file holds text, by the same rules.
QStringList MusicSchemeRecords(const QByteArray& text, const QStringList& musicFolders);
