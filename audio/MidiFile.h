#pragma once
// The checks a music file passes before the synthesizer gets it: the standard
// MIDI file inside a file, and its length in ticks. Kept free of the sound
// device so the checks can be fed any bytes.

#include <QByteArray>
#include <QString>
#include <compare>
#include <stdexcept>
#include <vector>

class EMidiDeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A piece that cannot be played (missing, unreadable, not MIDI); the player
// itself works and can take another.
class EMidiFileError : public EMidiDeviceError {
public:
    using EMidiDeviceError::EMidiDeviceError;
};

// The standard MIDI file inside bytes that hold either an SMF or a RIFF-MIDI
// (.rmi) image; throws EMidiFileError naming fileName when it is neither.
QByteArray UnwrapMidi(const QByteArray& bytes, const QString& fileName);
// The length in ticks of a standard MIDI file (its longest track); throws
// EMidiFileError naming fileName when the file is damaged.
int MidiLengthTicks(const QByteArray& smf, const QString& fileName);

// A preset of the soundfont: its bank (128 the drum kits) and program.
struct TMidiPreset {
    int Bank = 0, Program = 0;
    auto operator<=>(const TMidiPreset&) const = default;
};
inline constexpr int DrumKitBank = 128;
// What a reset selects on every channel: the first melodic preset and drum kit.
inline constexpr TMidiPreset ResetPresets[] = {{0, 0}, {DrumKitBank, 0}};
// Every preset a standard MIDI file can make the synthesizer select (sorted,
// once each): its program changes under each bank its channel selects, the
// drum kits of channel 10, the fallbacks of a missing bank and what a reset
// selects. Throws EMidiFileError naming fileName when the file is damaged.
std::vector<TMidiPreset> MidiPresets(const QByteArray& smf, const QString& fileName);
