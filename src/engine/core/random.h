#pragma once
// The engine's one seeded random source. Same seed, same sequence.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    static void seed(uint64_t s);
    static uint64_t currentSeed();
    // [0, 1]
    static float value();
    // Floats: [min, max]. Integers: [min, max) like the usual engine convention.
    static float range(float min, float max);
    static int range(int min, int max);
    static std::mt19937_64& engine();
};

} // namespace eng
