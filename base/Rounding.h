#pragma once
// Values with a fraction (throw and bonus scores, the builder's drop slot) go
// to the nearest integer, an exact half to the even neighbour.

#include <cmath>

inline long double RoundHalfEven(long double value) {
    const long double below = std::floor(value);
    const long double fraction = value - below;
    if (fraction > 0.5L) return below + 1;
    if (fraction < 0.5L) return below;
    return std::fmod(below, 2.0L) == 0 ? below : below + 1;
}
