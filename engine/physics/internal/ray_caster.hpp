#pragma once
// A ray through Bullet's broadphase into a result callback, as btCollisionWorld::rayTest does, except that
// boxes and planed convex hulls (alone or as the children of a compound) are tested exactly on the spot:
// Bullet's convex cast iterates towards the surface, several times the cost, and road slabs, junction pads
// and car bodies are all boxes or hulls. Every other shape goes to Bullet.
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace engine {

void CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& results);

}  // namespace engine
