/*
 * Defines the force modes, the interpolation choices and the constraint flags, with the operators
 * a scoped enum needs before its values can be combined and tested as bits.
 */
#pragma once
// Enumerations shared by rigid bodies and the physics world.
namespace engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

// Position freezes act along world axes, rotation freezes about the body's own axes.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    // The groups are the sums of their axis bits: 2 + 4 + 8 = 14 for position, 16 + 32 + 64 = 112
    // for rotation, and 126 for both.
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
// Masking with FreezeAll keeps undefined bits clear: the complement of FreezePosition is 112,
// exactly FreezeRotation.
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) &
                                             static_cast<int>(RigidbodyConstraints::FreezeAll));
}
// One shared bit is enough, so asking for FreezePosition succeeds with a single axis frozen.
// Asking for None is always false.
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

}  // namespace engine
