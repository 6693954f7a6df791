/*
 * Draws all random floats and integers from one Mersenne Twister, so each draw moves the shared
 * sequence on and an extra call changes every later result.
 */
#include "engine/core/random.h"

namespace eng {
namespace {
uint64_t g_seed = 12345;
std::mt19937_64& gen() {
    static std::mt19937_64 g(g_seed);
    return g;
}
} // namespace

void Random::seed(uint64_t s) {
    g_seed = s;
    gen().seed(s);
}
uint64_t Random::currentSeed() { return g_seed; }
std::mt19937_64& Random::engine() { return gen(); }

float Random::value() {
    // 24 random bits give every float step in [0,1] with 1 reachable.
    uint64_t bits = gen()() >> 40;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because the span can exceed int: -2000000000 to 2000000000 gives
    // 4000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(gen()() % span));
}

} // namespace eng
