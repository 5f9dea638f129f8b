#pragma once
// Sound device, sound file and music: what start-up and the options dialog call.

#include <QString>
#include <QStringList>
#include <functional>

// Opens the audio device once per run; false when there is no wave output
// device (then sound and music stay off for the whole run, silently).
bool OpenSoundDevice();

// Loads and unscrambles the sound file; false when it is missing or short.
bool LoadSoundFile(const QString& fileName);

// Start-up set-up of the music (current directory: the program folder).
// Adds "music\*.mid" to missing when there is no music; reports progress 40, 50, 60.
void SetUpMusic(QStringList& missing, const std::function<void(int)>& progress);

// Run-time operations of the options dialog.
void MusicSwitched(bool on);          // "Music" released: Play or Stop
void ShufflingSwitched();             // "Shuffling" released: takes effect at the next cycle
void StartMusicFromTop();             // applies MusicList from its first entry, music on
void MusicSchemeChanged(int index);   // the music-scheme box changed to item index
// Moves on when music is on and the piece has ended (for modal loops).
void CheckMusicGoing();
