/*
 * Produces uniform random numbers, points and rotations from one four-word state. Each draw goes
 * through NextU32 and advances that state, so results depend on both the seed and the order of
 * calls. The static Random functions all share a single source.
 */
#include "engine/math/random.hpp"

namespace engine {

// xorshift128, seeded through splitmix so nearby seeds give unrelated runs.
void RandomSource::InitState(std::uint32_t seed) {
    std::uint64_t z = seed;
    for (auto& s : state) {
        z += 0x9E3779B97F4A7C15ull;
        std::uint64_t v = z;
        v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
        v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
        // Setting the low bit keeps each word nonzero; xorshift started from all zeros would
        // return 0 forever.
        s = static_cast<std::uint32_t>(v ^ (v >> 31)) | 1u;
    }
}

std::uint32_t RandomSource::NextU32() {
    std::uint32_t t = state[3];
    std::uint32_t s = state[0];
    state[3] = state[2];
    state[2] = state[1];
    state[1] = s;
    t ^= t << 11;
    t ^= t >> 8;
    state[0] = t ^ s ^ (s >> 19);
    return state[0];
}

int RandomSource::Range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because max - min can overflow int. With min -3 and max 4 the span is 7,
    // so remainders 0 to 6 give -3 to 3.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(NextU32() % span));
}

float RandomSource::value() {
    // 24 bits fit a float exactly, so the quotient reaches both 0 and 1.
    return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float RandomSource::Range(float min, float max) {
    return min + (max - min) * value();
}

Vector3 RandomSource::insideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        // Rejecting the cube's corners keeps the density even throughout the ball.
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 RandomSource::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        // Points near the centre are redrawn, since normalized() turns very short vectors into
        // zero.
        if (p.sqrMagnitude() > 1e-6f) return p.normalized();
    }
}

Vector2 RandomSource::insideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Quaternion RandomSource::rotation() {
    return Quaternion::Euler(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f));
}

RandomSource& Random::Source() {
    static RandomSource source(12345);
    return source;
}

}  // namespace engine
