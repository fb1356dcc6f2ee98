#pragma once
// Bullet callbacks for the shape queries (sphere casts, overlaps), filtered as
// ray casts are: layer mask per collider, triggers by choice. Private to
// engine/physics.
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <vector>

#include "engine/physics/raycast_hit.hpp"

namespace engine {

class Collider;

// Closest hit of a swept sphere; surfaces it starts inside of or moves away from are skipped.
class SphereSweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SphereSweepCallback(const btVector3& from, const btVector3& to, int layerMask, bool hitTriggers);
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override;

    RaycastHit hit;
    bool found = false;

private:
    btVector3 motion;
    int mask;
    bool triggers;
};

// Every collider touching or inside the query shape, each once.
class OverlapCallback : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const btCollisionObject* query, int layerMask, bool hitTriggers,
                    std::vector<Collider*>& results);
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA,
                             const btCollisionObjectWrapper* b, int partB, int indexB) override;

private:
    const btCollisionObject* query;
    int mask;
    bool triggers;
    std::vector<Collider*>& found;
};

}  // namespace engine
