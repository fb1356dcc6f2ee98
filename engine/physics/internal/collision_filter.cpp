/*
 * Answers whether two collision objects or two child shapes may collide. Bullet's user index tells
 * whether an object's user pointer is a Rigidbody or a Collider, and DescribeObject and ColliderOf
 * rest on that. The broadphase check drops whole object pairs, and the child hooks settle what a
 * compound left open.
 */
#include "engine/physics/internal/collision_filter.hpp"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/internal/collider_state.hpp"
#include "engine/physics/internal/physics_access.hpp"
#include "engine/physics/internal/rigidbody_state.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {
namespace {

// EnsureShape stores the collider in the shape's user pointer; a shape without one passes as
// allowed.
bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    return CollidersMayInteract(static_cast<const Collider*>(a->getUserPointer()),
                                static_cast<const Collider*>(b->getUserPointer()));
}

}  // namespace

ObjectInfo DescribeObject(const btCollisionObject* object) {
    ObjectInfo info;
    if (!object) return info;
    if (object->getUserIndex() == static_cast<int>(ObjectKind::Body)) {
        info.body = static_cast<Rigidbody*>(object->getUserPointer());
        info.dynamic = !object->isStaticOrKinematicObject();
        return info;
    }
    // dynamic stays false here, even for a trigger that follows a dynamic body.
    info.collider = static_cast<Collider*>(object->getUserPointer());
    if (info.collider) {
        info.body = StateOf(*info.collider).body;
        info.trigger = info.collider->isTrigger;
    }
    return info;
}

Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
    if (!object) return nullptr;
    if (object->getUserIndex() != static_cast<int>(ObjectKind::Body))
        return static_cast<Collider*>(object->getUserPointer());
    const auto* rb = static_cast<const Rigidbody*>(object->getUserPointer());
    const auto& shapes = StateOf(*rb).shapes;
    // With one shape, index -1 can only mean that shape; with three it is ambiguous and gives
    // nullptr.
    if (childIndex < 0 && shapes.size() == 1) childIndex = 0;
    if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= shapes.size()) return nullptr;
    return shapes[childIndex];
}

bool CollidersMayInteract(const Collider* a, const Collider* b) {
    if (!a || !b) return true;
    // Two static colliders both have a null body, which must not count as sharing one.
    if (StateOf(*a).body && StateOf(*a).body == StateOf(*b).body) return false;
    if (Physics::GetIgnoreLayerCollision(a->gameObject()->layer, b->gameObject()->layer)) return false;
    return !Physics::GetIgnoreCollision(a, b);
}

CollisionFilter::CollisionFilter() {
    // These hooks are globals of Bullet, shared by all worlds in the process.
    gCompoundChildShapePairCallback = ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = ChildPairAllowed;
}

bool CollisionFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    ObjectInfo a = DescribeObject(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    ObjectInfo b = DescribeObject(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (a.body && a.body == b.body) return false;
    // A static trigger against a kinematic body passes here; a static wall against it does not.
    bool triggerWithBody = (a.trigger || b.trigger) && (a.body || b.body);
    if (!a.dynamic && !b.dynamic && !triggerWithBody) return false;
    // A body may hold colliders on several layers, so its pairs pass and are decided child by
    // child.
    if (a.collider && b.collider) return CollidersMayInteract(a.collider, b.collider);
    return true;
}

}  // namespace engine
