#pragma once
// Bullet's collision configuration with boxes against mesh and height-field
// triangles handled by BoxTriangleAlgorithm: the whole contact patch in one
// step instead of Bullet's one point a step.
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>

#include "engine/physics/internal/box_triangle_algorithm.hpp"

namespace engine {

class TriangleContactConfiguration : public btDefaultCollisionConfiguration {
public:
    // Bullet's pools start at 4096 manifolds and 4096 algorithms, every element
    // written at once (4.4 MB resident); the game keeps at most about 100
    // manifolds at a time, and past the pool Bullet takes more from the heap.
    static constexpr int ManifoldPoolSize = 512;
    static constexpr int AlgorithmPoolSize = 1024;
    TriangleContactConfiguration();

    btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int proxyType0, int proxyType1) override;

private:
    BoxTriangleAlgorithm::CreateFunc boxOnTriangle;
};

}  // namespace engine
