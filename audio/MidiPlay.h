#pragma once
// The media player of the music: one MIDI piece at a time, rendered by
// FluidSynth into the sound device's music stream.
// Position and length are in ticks. When the piece reaches its end the player
// stops there and emits Notify on the user-interface thread.

#include "audio/MidiFile.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <vector>

struct _fluid_player_t;

// Starts loading the synthesizer and its soundfont on a worker thread (once per
// run; the device must be open). A piece opened before it is ready starts
// playing when it arrives.
void StartMidiSynth();
// Start-up holds the loading back while it makes its windows and lets it go
// when an event loop first turns; a start asked for meanwhile happens then.
void HoldMidiSynthLoading();
void ReleaseMidiSynthLoading();
// Waits until the synthesizer is loaded; false when the soundfont cannot be.
bool PrepareMidiSynth();
// The FluidSynth library the worker opens; without it the music cannot play.
inline constexpr char MidiSynthLibrary[] = "libfluidsynth.so.3";
// Names another library file (tests name a missing one); empty for the usual
// one. Takes effect at the next load, after the device has closed.
void SetMidiSynthLibrary(const QByteArray& fileName);
// The synthesizer gets the whole soundfont instead of views holding the
// pieces' presets (tests compare the two). Takes effect at the next load.
void UseWholeSoundFont(bool whole);
// How many views the synthesizer was given since it was loaded (tests).
int SoundFontViews();
// Frees the synthesizer as the device closes (kept while a player has a piece).
void ReleaseMidiSynth();

// Far above any real piece; a larger file is taken for a damaged one.
inline constexpr qint64 MaxMidiFileBytes = 16 << 20;

class TMidiPlayer : public QObject {
    Q_OBJECT
public:
    // Needs the sound device open.
    explicit TMidiPlayer(QObject* parent = nullptr);
    ~TMidiPlayer() override;

    // Closes the piece open, then opens the file (stopped at its start).
    // Throws EMidiDeviceError with a text for the player when it cannot:
    // EMidiFileError when the fault is the file's (only a regular file of at
    // most MaxMidiFileBytes is read).
    void Open(const QString& fileName);
    // Plays from the position, or from the start when the piece is at its end.
    void Play();
    // Stops; the position stays.
    void Stop();
    void Close();
    // Without a piece (closed, or after a failed Open) both are 0: "at its end".
    // While the synthesizer is still loading, the position is 0.
    int Position() const;
    int Length() const;
    bool Playing() const;

    // The device's music stream: renders the active player's piece.
    static void Render(unsigned char* stream, int len);
    // What the active player's piece can select (SynthLock held).
    static std::vector<TMidiPreset> ActivePresets();
    // The synthesizer has just been loaded (SynthLock held).
    static void SynthArrived();
    // The synthesizer could not be loaded (SynthLock held): the piece waiting
    // for it ends at once, so that the cycle's next opening reports why.
    static void SynthFailed();

signals:
    // The piece reached its end, or the synthesizer it waited for failed.
    void Notify();

private:
    void Rewind();  // a fresh player of the same piece at tick 0; SynthLock held

    QByteArray Smf;
    int Ticks = 0;
    std::vector<TMidiPreset> Presets;  // what the piece can select
    _fluid_player_t* Player = nullptr;
    bool Running = false;
    bool AtEnd = false;
};
