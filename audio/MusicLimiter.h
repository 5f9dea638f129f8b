#pragma once
// The last guard of the music stream against clipping, for pieces mixed far
// louder than ours. A peak limiter without look-ahead (so no added latency):
// music under its threshold passes unchanged; above it one gain for both
// channels falls within a millisecond and recovers over a fraction of a
// second, and what a falling gain has not yet caught is bent smoothly under
// full scale. The gain never jumps, so limiting does not click.

#include <cstdint>

class TMusicLimiter {
public:
    // Where limiting starts, relative to full scale (-3 dB).
    static constexpr float Threshold = 0.708f;

    explicit TMusicLimiter(int rate);
    // Interleaved stereo, full scale 1.0, to 16-bit samples that never reach
    // either end of their range.
    void Process(const float* in, int16_t* out, int frames);
    float Gain() const { return CurrentGain; }

private:
    float Smoothing;  // per frame, toward the target gain
    float Decay;      // per frame, of the peak envelope
    float Envelope = 0;
    float CurrentGain = 1;
};
