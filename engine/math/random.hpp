#pragma once
// Seedable random source with the original engine's ranges: the integer range
// excludes its maximum, the float range includes both ends.
#include <cstdint>

#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

class RandomSource {
public:
    explicit RandomSource(std::uint32_t seed = 1) { InitState(seed); }
    void InitState(std::uint32_t seed);
    // min inclusive, max exclusive; max <= min returns min.
    int Range(int min, int max);
    // Both ends inclusive.
    float Range(float min, float max);
    float value();  // 0 ... 1 inclusive
    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();
    Vector2 insideUnitCircle();
    Quaternion rotation();

private:
    std::uint32_t NextU32();
    std::uint32_t state[4];
};

// The shared source most code uses, like the engine's static Random.
class Random {
public:
    static void InitState(std::uint32_t seed) { Source().InitState(seed); }
    static int Range(int min, int max) { return Source().Range(min, max); }
    static float Range(float min, float max) { return Source().Range(min, max); }
    static float value() { return Source().value(); }
    static Vector3 insideUnitSphere() { return Source().insideUnitSphere(); }
    static Vector3 onUnitSphere() { return Source().onUnitSphere(); }
    static Vector2 insideUnitCircle() { return Source().insideUnitCircle(); }
    static Quaternion rotation() { return Source().rotation(); }
    static RandomSource& Source();
};

}  // namespace engine
