#pragma once
// Ray results filtered the way the game expects: layer mask per collider,
// triggers by choice, back faces and rays starting inside a collider skipped,
// optionally a whole hierarchy's bodies left out (a wheel's own vehicle).
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <vector>

#include "engine/physics/raycast_hit.hpp"

namespace engine {

class Transform;

class RayCastCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCastCallback(btVector3 from, btVector3 to, int layerMask, bool hitTriggers,
                    const Transform* ignoreHierarchy, bool all);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;

    // Hits in world units; sorted nearest first when collecting all.
    std::vector<RaycastHit> hits;
    RaycastHit closest;
    bool found = false;

private:
    btVector3 from, to;
    int mask;
    bool triggers;
    const Transform* ignore;
    bool collectAll;
};

}  // namespace engine
