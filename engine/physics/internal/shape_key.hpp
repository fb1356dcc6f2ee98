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
    ShapeKey& AddBits(std::size_t bits) {
        value ^= bits + 0x9e3779b97f4a7c15ULL + (value << 6) + (value >> 2);
        return *this;
    }
    std::size_t Value() const { return value; }

private:
    std::size_t value = 1469598103934665603ULL;
};

}  // namespace engine
