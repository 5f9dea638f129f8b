#pragma once
// Live options that stay as set, for tests and benches with no options dialog.

#include "platform/LiveOptions.h"

class TFixedOptions : public TLiveOptions {
public:
    bool Preview = false, Sound = false, Music = false, Shuffling = false;

    bool PreviewOn() const override { return Preview; }
    bool SoundOn() const override { return Sound; }
    bool MusicOn() const override { return Music; }
    bool ShufflingOn() const override { return Shuffling; }
};

// The sound switch on, as the options dialog has it by default, and the rest off.
inline TFixedOptions SoundOnly() {
    TFixedOptions options;
    options.Sound = true;
    return options;
}
