#pragma once
// The seven sound effects of the game, played from the unscrambled sound file.

#include <QByteArray>
#include <cstdint>

class QCheckBox;

enum TSoundId {
    DropSound,
    RowsSound,
    ExitSound,
    TopPlaceSound,
    LevelSound,
    ChampionsSound,
    GameOverSound
};

// Plays a sound when the options' "Sound" box is checked, testing it right before
// playing. Asynchronous returns at once; synchronous returns when the sound ended.
// A new sound replaces the one playing. Safe to call from any thread.
void PlaySoundEffect(TSoundId id, bool synchronous);

// Layout of "Brikkamo.snd": a 20-byte header, then the seven wave images at
// fixed offsets, scrambled with a running key.
constexpr int SoundCount = 7;
constexpr int SoundHeaderSize = 20;
constexpr int SoundFileSize = 126777;
constexpr int SoundOffsets[SoundCount] = {20, 844, 1734, 10210, 19832, 30091, 49517};
constexpr int SoundLengths[SoundCount] = {824, 890, 8476, 9622, 10259, 19426, 77260};

// The running-key scrambling of the sound file, applied from offset 20 to the
// end of the used part (or of the buffer, if shorter).
void ScrambleSoundBytes(QByteArray& buffer);
void UnscrambleSoundBytes(QByteArray& buffer);

// The check box that switches sound on; nullptr (the default) means the
// options dialog's SoundCB.
void SetSoundSwitch(QCheckBox* box);

// The mixer's output rate while the device is open, else 0.
int SoundDeviceRate();
// Closes the device (and the music on it); OpenSoundDevice may open it again.
// Runs by itself when the application object goes away.
void CloseSoundDevice();
// True while a sound effect is playing.
bool SoundPlaying();
// The samples of a loaded effect in the device's format, once converted;
// empty when there is none.
QByteArray SoundSamples(TSoundId id);
