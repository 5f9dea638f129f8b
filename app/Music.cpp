#include "app/Music.h"

// Until the audio layer is built there is no device: start-up runs silently.
bool OpenSoundDevice() { return false; }
bool LoadSoundFile(const QString&) { return false; }
void SetUpMusic(QStringList&, const std::function<void(int)>&) {}
void MusicSwitched(bool) {}
void ShufflingSwitched() {}
void StartMusicFromTop() {}
void MusicSchemeChanged(int) {}
void CheckMusicGoing() {}
