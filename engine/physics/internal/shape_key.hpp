#pragma once
// Folds shape parameters into one value so the world can tell when to rebuild a shape.
#include <cstddef>
#include <cstring>
#include <functional>

#include "engine/math/vector3.hpp"

namespace engine {

class ShapeKey {
public:
    ShapeKey& Add(float v) {
        unsigned int bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return AddBits(bits);
    }
    ShapeKey& Add(Vector3 v) { return Add(v.x).Add(v.y).Add(v.z); }
    // FNV-1a over whole words: order matters, and it is two operations a word (the world folds every
    // collider's parameters before every step).
    ShapeKey& AddBits(std::size_t bits) {
        value = (value ^ bits) * 0x100000001b3ULL;
        return *this;
    }
    std::size_t Value() const { return value; }

private:
    std::size_t value = 1469598103934665603ULL;
};

}  // namespace engine
