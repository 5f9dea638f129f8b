#pragma once
// Four options read at the moment of use: the game reads the preview, the
// sound effects the sound switch, the music its switch and the shuffling. The
// options dialog implements it; the program body installs it.

class TLiveOptions {
public:
    virtual ~TLiveOptions() = default;
    virtual bool PreviewOn() const = 0;
    // Safe from any thread (the champions show thread plays a sound).
    virtual bool SoundOn() const = 0;
    virtual bool MusicOn() const = 0;
    virtual bool ShufflingOn() const = 0;
};

// The options in force, nullptr while there are none (then everything is off).
TLiveOptions* LiveOptions();
// Installs the options (not owned); nullptr removes them.
void SetLiveOptions(TLiveOptions* options);
