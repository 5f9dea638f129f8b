#include "audio/MusicLimiter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float AttackSeconds = 0.001f;
constexpr float ReleaseSeconds = 0.25f;
// Above the knee a sample is bent toward the ceiling instead of cut at it; the
// ceiling sits half a step under the largest 16-bit value.
constexpr float Knee = 0.85f;
constexpr float Ceiling = 32766.5f / 32768;

float Bend(float y) {
    const float a = std::fabs(y);
    if (a <= Knee) return y;
    const float room = Ceiling - Knee;
    return std::copysign(Knee + room * std::tanh((a - Knee) / room), y);
}

int16_t ToInt16(float y) { return int16_t(std::clamp(std::lrint(Bend(y) * 32768), -32766L, 32766L)); }

}  // namespace

TMusicLimiter::TMusicLimiter(int rate)
    : Smoothing(1 - std::exp(-1 / (AttackSeconds * float(rate)))),
      Decay(std::exp(-1 / (ReleaseSeconds * float(rate)))) {}

void TMusicLimiter::Process(const float* in, int16_t* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        const float left = in[2 * i], right = in[2 * i + 1];
        Envelope = std::max(std::max(std::fabs(left), std::fabs(right)), Envelope * Decay);
        const float target = Envelope > Threshold ? Threshold / Envelope : 1;
        CurrentGain += (target - CurrentGain) * Smoothing;
        out[2 * i] = ToInt16(left * CurrentGain);
        out[2 * i + 1] = ToInt16(right * CurrentGain);
    }
}
