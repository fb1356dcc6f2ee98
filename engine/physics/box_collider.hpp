#pragma once
#include "engine/physics/collider.hpp"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};

    std::size_t ShapeKey() const override;
    BuiltShape BuildShape(Vector3 scale) const override;
};

}  // namespace engine
