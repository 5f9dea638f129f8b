#pragma once
// The checks a music file passes before the synthesizer gets it: the standard
// MIDI file inside a file, and its length in ticks. Kept free of the sound
// device so the checks can be fed any bytes.

#include <QByteArray>
#include <QString>
#include <stdexcept>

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
