#pragma once
// The one process-wide pseudo-random generator. Dealing, shuffling and the result
// mail all draw from it, so seeding it with RandSeed replays a game exactly.

#include <cstdint>

// Re-seeds from the clock (at start-up, at every game start, before a shuffle).
void Randomize();

// Seeds with a fixed value, for tests and benchmarks.
void RandSeed(uint32_t seed);

// A uniform integer in 0 .. n-1; 0 when n is 0 or negative.
int32_t Random(int32_t n);
