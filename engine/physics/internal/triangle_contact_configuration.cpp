/*
 * Starts Bullet with smaller pools and sends box-on-triangle pairs to boxOnTriangle. The sizes go
 * through the base constructor because that is where Bullet allocates its pools.
 */
#include "engine/physics/internal/triangle_contact_configuration.hpp"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>

namespace engine {
namespace {

btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = TriangleContactConfiguration::ManifoldPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = TriangleContactConfiguration::AlgorithmPoolSize;
    return info;
}

}  // namespace

TriangleContactConfiguration::TriangleContactConfiguration() : btDefaultCollisionConfiguration(PoolSizes()) {}

btCollisionAlgorithmCreateFunc* TriangleContactConfiguration::getCollisionAlgorithmCreateFunc(
    int proxyType0, int proxyType1) {
    // A mesh or height field hands its triangles over second, after the convex shape.
    if (proxyType0 == BOX_SHAPE_PROXYTYPE && proxyType1 == TRIANGLE_SHAPE_PROXYTYPE) return &boxOnTriangle;
    // Every other pair, including a triangle given first and a box second, keeps Bullet's own
    // algorithm.
    return btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(proxyType0, proxyType1);
}

}  // namespace engine
