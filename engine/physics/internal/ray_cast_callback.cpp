/*
 * Filters what a ray meets in Bullet and turns accepted hits into RaycastHit records. Filtering
 * has two stages: needsCollision drops whole objects before their shapes are tested, then
 * addSingleResult judges the one collider that was hit. The hit fraction steers the search: in
 * closest mode each accepted hit lowers it, so farther shapes fall away, while in collecting mode
 * it stays put and hits are appended in the order they are reported.
 */
#include "engine/physics/internal/ray_cast_callback.hpp"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/collider_state.hpp"
#include "engine/physics/internal/collision_filter.hpp"
#include "engine/physics/internal/physics_access.hpp"
#include "engine/physics/internal/rigidbody_state.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

// A ray that starts inside a convex collider reports it at (almost) zero distance; such hits are skipped.
constexpr btScalar InsideFraction = 1e-6f;

RayCastCallback::RayCastCallback(btVector3 f, btVector3 t, int layerMask, bool hitTriggers,
                                 const Transform* ignoreHierarchy, bool all)
    : from(f), to(t), mask(layerMask), triggers(hitTriggers), ignore(ignoreHierarchy), collectAll(all) {
    m_flags =
        btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
}

bool RayCastCallback::needsCollision(btBroadphaseProxy* proxy) const {
    ObjectInfo info = DescribeObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    // The hierarchy is left out by body, so a collider without one is still tested.
    if (ignore && info.body && info.body->transform()->IsChildOf(ignore)) return false;
    if (info.collider) {
        if (info.trigger && !triggers) return false;
        if (!(mask & (1 << info.collider->gameObject()->layer))) return false;
    } else if (info.body) {
        // A body's shapes are one compound: test it only when one of them is on the mask (traffic cars
        // under a ray for the road layer).
        const auto& shapes = StateOf(*info.body).shapes;
        return std::any_of(shapes.begin(), shapes.end(),
                           [this](const Collider* c) { return (mask & (1 << c->gameObject()->layer)) != 0; });
    }
    return true;
}

btScalar RayCastCallback::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    // For a body this index is the compound's child, from which ColliderOf finds the collider; for
    // other objects it is a mesh triangle. It is -1 when Bullet gives no shape info.
    int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    bool isBody = result.m_collisionObject->getUserIndex() == static_cast<int>(ObjectKind::Body);
    Collider* collider = ColliderOf(result.m_collisionObject, isBody ? child : -1);
    // Returning the fraction unchanged makes Bullet carry on as if nothing was hit.
    if (!collider || result.m_hitFraction <= InsideFraction) return m_closestHitFraction;
    if (collider->isTrigger && !triggers) return m_closestHitFraction;
    // Needed again after needsCollision, which lets a whole compound through when just one of its
    // shapes is on the mask.
    if (!(mask & (1 << collider->gameObject()->layer))) return m_closestHitFraction;

    btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                          : result.m_collisionObject->getWorldTransform().getBasis() *
                                                result.m_hitNormalLocal;
    RaycastHit hit;
    // The fraction runs along the whole segment: 0.25 of a ray from the origin to (0, -40, 0) is
    // (0, -10, 0), at distance 10.
    btVector3 point = from.lerp(to, result.m_hitFraction);
    hit.point = FromBt(point);
    hit.normal = FromBt(normal.normalized());
    hit.distance = (point - from).length();
    hit.collider = collider;
    hit.rigidbody = StateOf(*collider).body;
    hit.triangleIndex = isBody ? -1 : child;
    if (collectAll) {
        hits.push_back(hit);
        found = true;
        m_collisionObject = result.m_collisionObject;
        return m_closestHitFraction;
    }
    closest = hit;
    found = true;
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    return result.m_hitFraction;
}

}  // namespace engine
