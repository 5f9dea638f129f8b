#pragma once
// The seven sound effects of the game, played from the unscrambled sound file.

#include "platform/SoundEffects.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The player of the effects the program installs (SetSoundEffects). It plays
// whatever it is asked; the sound switch is read by PlaySoundEffect before it.
// A new sound replaces the one playing.
class TSdlSoundEffects : public TSoundEffects {
public:
    void Play(TSoundId id, bool synchronous) override;
};
TSdlSoundEffects& SdlSoundEffects();

// Loads and unscrambles the sound file; false when the device is closed, the
// file is missing or short, or holds no wave image at a sound's place. The
// conversion to the device's format goes on in the background from the next
// turn of the event loop; a sound played before it is done waits for it.
bool LoadSoundFile(const QString& fileName);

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

// True while a sound effect is playing.
bool SoundPlaying();
// The samples of a loaded effect in the device's format (a mono sound widened
// to both sides), once converted; empty when there is none.
QByteArray SoundSamples(TSoundId id);
