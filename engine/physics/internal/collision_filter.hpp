#pragma once
// Decides which pairs of collision objects Bullet looks at: same-body pairs,
// pairs that can neither respond nor report (kinematic or static on both sides
// with no trigger on a body) and pairs the layer matrix or an ignore entry rules
// out. Compound children are checked one by one through Bullet's child-pair hooks.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace engine {

class Collider;
class Rigidbody;

// What an engine collision object stands for.
struct ObjectInfo {
    Rigidbody* body = nullptr;     // the owning body (for triggers that follow one, too)
    Collider* collider = nullptr;  // set for single-collider objects (static colliders, triggers)
    bool dynamic = false;
    bool trigger = false;
};

ObjectInfo DescribeObject(const btCollisionObject* object);
// The collider behind a contact or ray result: a compound child index, or the object's own collider.
Collider* ColliderOf(const btCollisionObject* object, int childIndex);
// Layers, the collision matrix and per-pair ignores.
bool CollidersMayInteract(const Collider* a, const Collider* b);

class CollisionFilter : public btOverlapFilterCallback {
public:
    CollisionFilter();
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

}  // namespace engine
