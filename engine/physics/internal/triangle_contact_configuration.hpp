#pragma once
// Bullet's collision configuration with boxes against mesh and height-field
// triangles handled by BoxTriangleAlgorithm: the whole contact patch in one
// step instead of Bullet's one point a step.
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>

#include "engine/physics/internal/box_triangle_algorithm.hpp"

namespace engine {

class TriangleContactConfiguration : public btDefaultCollisionConfiguration {
public:
    btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int proxyType0, int proxyType1) override;

private:
    BoxTriangleAlgorithm::CreateFunc boxOnTriangle;
};

}  // namespace engine
