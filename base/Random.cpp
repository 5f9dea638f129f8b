#include "base/Random.h"

#include <chrono>

// PCG32 (XSH RR): small, fast, and the same sequence on every platform, so a
// seeded game replays exactly wherever it is run.
namespace {

constexpr uint64_t Multiplier = 6364136223846793005ULL;
constexpr uint64_t Increment = 1442695040888963407ULL;

uint64_t State = 0x853c49e6748fea9bULL;

uint32_t NextWord() {
    const uint64_t old = State;
    State = old * Multiplier + Increment;
    const auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    const auto rot = uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void Seed(uint64_t seed) {
    State = 0;
    NextWord();
    State += seed;
    NextWord();
}

}  // namespace

void Randomize() {
    const auto wall = uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    const auto mono = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    // Two calls within one clock tick still differ through the running state.
    Seed(wall ^ (mono * 0x9E3779B97F4A7C15ULL) ^ State);
}

void RandSeed(uint32_t seed) { Seed(seed); }

int32_t Random(int32_t n) {
    if (n <= 0) return 0;
    // Multiply-shift with rejection of the short first interval: exactly uniform.
    const auto range = uint32_t(n);
    uint64_t product = uint64_t(NextWord()) * range;
    auto low = uint32_t(product);
    if (low < range) {
        const uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = uint64_t(NextWord()) * range;
            low = uint32_t(product);
        }
    }
    return int32_t(product >> 32);
}
