/*
 * Filters and records what Bullet's convex sweeps and contact tests find. Each candidate is tested
 * twice: needsCollision rejects whole objects cheaply, then addSingleResult resolves the exact
 * collider and applies the same Admits rule to it. The second test is needed because a body can
 * carry several colliders with their own layers and trigger flags. The sweep keeps one nearest hit
 * in its own fields, while the overlap appends to a vector owned by the caller, which must outlive
 * the callback.
 */
#include "engine/physics/internal/shape_query.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/collider_state.hpp"
#include "engine/physics/internal/collision_filter.hpp"
#include "engine/physics/internal/physics_access.hpp"

namespace engine {
namespace {

// A sweep that starts touching a collider reports it at (almost) no travel; such hits are skipped.
constexpr btScalar StartFraction = 1e-6f;

bool Admits(const Collider* c, int mask, bool triggers) {
    if (!c) return false;
    if (c->isTrigger && !triggers) return false;
    // The mask has one bit per layer: layer 3 is admitted when bit 3 (value 8) is set.
    return (mask & (1 << c->gameObject()->layer)) != 0;
}

// Coarse test on the collision object: a single collider (static or trigger) is checked whole.
bool ObjectAdmits(const btBroadphaseProxy* proxy, int mask, bool triggers) {
    ObjectInfo info = DescribeObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    // An object without a single collider passes here; its colliders are judged once a contact
    // names the child.
    return !info.collider || Admits(info.collider, mask, triggers);
}

// Only for a body does the index select a child collider. On other objects it may be a triangle
// number, so -1 is passed instead.
Collider* ColliderAt(const btCollisionObject* object, int index) {
    bool isBody = object->getUserIndex() == static_cast<int>(ObjectKind::Body);
    return ColliderOf(object, isBody ? index : -1);
}

}  // namespace

SphereSweepCallback::SphereSweepCallback(const btVector3& from, const btVector3& to, int layerMask,
                                         bool hitTriggers)
    : ClosestConvexResultCallback(from, to), motion(to - from), mask(layerMask), triggers(hitTriggers) {}

bool SphereSweepCallback::needsCollision(btBroadphaseProxy* proxy) const {
    return ObjectAdmits(proxy, mask, triggers);
}

btScalar SphereSweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                              bool normalInWorldSpace) {
    int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* collider = ColliderAt(result.m_hitCollisionObject, child);
    // Returning the unchanged fraction leaves the sweep's limit where it was, so a rejected hit
    // cannot hide a farther valid one.
    if (!Admits(collider, mask, triggers) || result.m_hitFraction <= StartFraction)
        return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? result.m_hitNormalLocal
                      : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    if (n.dot(motion) >= 0.0f) return m_closestHitFraction;  // a back face, or moving away
    // Bullet reads this as the new limit, so later hits must be nearer to count.
    m_closestHitFraction = result.m_hitFraction;
    m_hitCollisionObject = result.m_hitCollisionObject;
    hit.point = FromBt(result.m_hitPointLocal);
    hit.normal = FromBt(n.normalized());
    // The fraction is a share of the whole motion: 0.25 of a 10 m sweep is 2.5 m.
    hit.distance = motion.length() * result.m_hitFraction;
    hit.collider = collider;
    hit.rigidbody = StateOf(*collider).body;
    bool isBody = result.m_hitCollisionObject->getUserIndex() == static_cast<int>(ObjectKind::Body);
    hit.triangleIndex = isBody ? -1 : child;
    found = true;
    return result.m_hitFraction;
}

OverlapCallback::OverlapCallback(const btCollisionObject* q, int layerMask, bool hitTriggers,
                                 std::vector<Collider*>& results)
    : query(q), mask(layerMask), triggers(hitTriggers), found(results) {}

bool OverlapCallback::needsCollision(btBroadphaseProxy* proxy) const {
    return proxy->m_clientObject != query && ObjectAdmits(proxy, mask, triggers);
}

btScalar OverlapCallback::addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int,
                                          int indexA, const btCollisionObjectWrapper* b, int, int indexB) {
    if (cp.getDistance() > 0.0f) return 0.0f;  // near, not touching
    // Bullet may pass the query as either side, so the other object and its index must be taken
    // from the same side.
    bool queryIsA = a->getCollisionObject() == query;
    const btCollisionObjectWrapper* other = queryIsA ? b : a;
    Collider* collider = ColliderAt(other->getCollisionObject(), queryIsA ? indexB : indexA);
    if (!Admits(collider, mask, triggers)) return 0.0f;
    // One collider can yield many contact points, so it is added only if not yet listed. Entries
    // the caller left in the vector count too.
    if (std::find(found.begin(), found.end(), collider) == found.end()) found.push_back(collider);
    return 0.0f;
}

}  // namespace engine
