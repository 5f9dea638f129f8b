// The music limiter on made-up signals: transparent under its threshold, never
// at either end of the 16-bit range, and with a gain that never jumps.

#include "audio/MusicLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr double Pi = 3.14159265358979323846;

// Interleaved stereo of the given frames; the right channel a little different.
std::vector<float> Signal(int frames, const std::function<double(int)>& left) {
    std::vector<float> s(size_t(2 * frames));
    for (int i = 0; i < frames; ++i) {
        s[size_t(2 * i)] = float(left(i));
        s[size_t(2 * i + 1)] = float(-0.9 * left(i));
    }
    return s;
}

double Sine(int i, double hz, double amplitude) { return amplitude * std::sin(2 * Pi * hz * i / Rate); }

}  // namespace

TEST(MusicLimiter, MusicUnderTheThresholdPassesUnchanged) {
    TMusicLimiter limiter(Rate);
    const auto in =
        Signal(Rate, [](int i) { return Sine(i, 110, 0.4) + Sine(i, 1234, 0.2) + Sine(i, 5000, 0.1); });
    std::vector<int16_t> out(in.size());
    limiter.Process(in.data(), out.data(), Rate);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out[i], std::lrint(in[i] * 32768)) << i;
    EXPECT_EQ(limiter.Gain(), 1.0f);
}

TEST(MusicLimiter, NoSampleReachesEitherEndOfTheRange) {
    struct Case {
        const char* name;
        std::function<double(int)> left;
    } cases[] = {
        {"sine eight times full scale", [](int i) { return Sine(i, 440, 8); }},
        {"low sine four times full scale", [](int i) { return Sine(i, 40, 4); }},
        {"square wave", [](int i) { return (i / 50) % 2 ? 4.0 : -4.0; }},
        {"one huge sample after silence", [](int i) { return i == Rate / 2 ? -100.0 : 0.0; }},
        {"full scale held", [](int) { return 1.0; }},
        {"highest frequency", [](int i) { return i % 2 ? 2.0 : -2.0; }},
        {"loud burst starting at its peak",
         [](int i) { return i < Rate / 2 ? 0.0 : 3 * std::cos(2 * Pi * 300 * i / Rate); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMusicLimiter limiter(Rate);
        const auto in = Signal(Rate, c.left);
        std::vector<int16_t> out(in.size());
        // In the mixer's pieces of 1024 frames.
        for (int at = 0; at < Rate; at += 1024)
            limiter.Process(in.data() + 2 * at, out.data() + 2 * at, std::min(1024, Rate - at));
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_LE(std::abs(out[i]), 32766) << i;
            if (std::abs(in[i]) > 0.01f) {
                ASSERT_EQ(out[i] < 0, in[i] < 0) << i;
            }
        }
    }
}

// A loud passage is brought down to the threshold within milliseconds, the
// gain gliding without a step (a step would click), and comes back to full
// within a second and a half after it.
TEST(MusicLimiter, GainFallsQuicklyAndRecoversSmoothly) {
    TMusicLimiter limiter(Rate);
    const int loud = Rate / 2, total = 2 * Rate;
    const auto in = Signal(total, [&](int i) { return Sine(i, 220, i < loud ? 4.0 : 0.1); });
    std::vector<int16_t> out(in.size());
    std::vector<float> gain(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i) {
        limiter.Process(in.data() + 2 * i, out.data() + 2 * i, 1);
        gain[size_t(i)] = limiter.Gain();
    }
    float steepest = 0;
    for (size_t i = 1; i < gain.size(); ++i) steepest = std::max(steepest, std::fabs(gain[i] - gain[i - 1]));
    EXPECT_LT(steepest, 0.03f);
    // Settled: the loud sine comes out at the threshold.
    int peak = 0;
    for (int i = Rate / 10; i < loud; ++i) peak = std::max(peak, std::abs(int(out[size_t(2 * i)])));
    EXPECT_NEAR(peak / 32768.0, TMusicLimiter::Threshold, 0.03);
    EXPECT_LT(gain[size_t(Rate / 500)], 0.5f);        // 2 ms into the loud passage
    EXPECT_LT(gain[size_t(loud + Rate / 20)], 0.5f);  // no sudden return after it
    EXPECT_GT(gain[size_t(loud + 3 * Rate / 2) - 1], 0.99f);
}
