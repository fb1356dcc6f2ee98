/*
 * Walks a ray through the broadphase and tests each object it meets, reporting hits to the
 * caller's callback. CastRay sets up a BroadphaseRay, whose process asks the callback whether the
 * object counts, then tries the direct box and hull tests and falls back on Bullet's own test.
 * Both direct tests work in the shape's frame and measure along the segment as a fraction from 0
 * to 1, the unit the callback's m_closestHitFraction uses. That fraction is the shared state: a
 * hit that lowers it lets later, farther shapes be dropped early.
 */
#include "engine/physics/internal/ray_caster.hpp"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <utility>

#include "engine/physics/internal/ray_hull_shape.hpp"

namespace engine {
namespace {

// Compounds with more children than this go to Bullet, which walks them by their own tree.
constexpr int MaxLoopedChildren = 8;

class BroadphaseRay : public btBroadphaseRayCallback {
public:
    BroadphaseRay(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& cb)
        : from(f), to(t), results(cb) {
        fromTransform.setIdentity();
        fromTransform.setOrigin(from);
        toTransform.setIdentity();
        toTransform.setOrigin(to);
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // A zero component would divide by zero, so a huge number stands in: the ray never
            // leaves its slab on that axis.
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        // The direction has unit length, so this is the segment's length, the farthest the
        // broadphase needs to look.
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at the very start.
        if (results.m_closestHitFraction == 0.0f) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!results.needsCollision(object->getBroadphaseHandle())) return true;
        if (!TestOnTheSpot(*object))
            btCollisionWorld::rayTestSingle(fromTransform, toTransform, object, object->getCollisionShape(),
                                            object->getWorldTransform(), results);
        return true;
    }

private:
    static bool OnTheSpot(const btCollisionShape& shape) {
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) return true;
        const RayHullShape* hull = RayHullShape::Of(shape);
        // The planes are made from the unscaled points, so they fit only at unit scale. A hull
        // without planes goes to Bullet.
        return hull && hull->FacePlanes().size() > 0 && hull->getLocalScaling() == btVector3(1, 1, 1);
    }

    void TestShape(const btCollisionObject& object, const btTransform& pose, const btCollisionShape& shape,
                   btCollisionWorld::LocalShapeInfo* info) {
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
            TestBox(object, pose, static_cast<const btBoxShape&>(shape), info);
        else
            TestHull(object, pose, *RayHullShape::Of(shape), info);
    }

    // False when the object is not made of boxes and planed hulls.
    bool TestOnTheSpot(const btCollisionObject& object) {
        const btCollisionShape* shape = object.getCollisionShape();
        if (OnTheSpot(*shape)) {
            TestShape(object, object.getWorldTransform(), *shape, nullptr);
            return true;
        }
        if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
        const auto& compound = static_cast<const btCompoundShape&>(*shape);
        int count = compound.getNumChildShapes();
        if (count > MaxLoopedChildren || !(compound.getLocalScaling() == btVector3(1, 1, 1))) return false;
        for (int i = 0; i < count; ++i) {
            // Every child is checked before the first is tested. Giving up halfway would send the
            // whole compound to Bullet and report the children already hit a second time.
            if (!OnTheSpot(*compound.getChildShape(i))) return false;
        }
        for (int i = 0; i < count; ++i) {
            // As Bullet reports a compound's child: the child index where a triangle index would go.
            btCollisionWorld::LocalShapeInfo info;
            info.m_shapePart = -1;
            info.m_triangleIndex = i;
            TestShape(object, object.getWorldTransform() * compound.getChildTransform(i),
                      *compound.getChildShape(i), &info);
        }
        return true;
    }

    // The segment clipped by every face plane pushed out by the margin, as Bullet's cast sees the hull
    // (exact on the faces, sharp instead of rounded at edges and corners). A ray starting inside reports
    // nothing, as for boxes.
    void TestHull(const btCollisionObject& object, const btTransform& pose, const RayHullShape& hull,
                  btCollisionWorld::LocalShapeInfo* info) {
        // d keeps the segment's full length, so every t below is a fraction of the ray and needs
        // no conversion.
        btVector3 a = pose.invXform(from), d = pose.invXform(to) - a;
        const btScalar margin = hull.getMargin();
        const btAlignedObjectArray<btVector4>& planes = hull.FacePlanes();
        btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
        int entered = -1;
        for (int i = 0; i < planes.size(); ++i) {
            const btVector4& p = planes[i];
            const btVector3 n(p.x(), p.y(), p.z());
            const btScalar distance = n.dot(a) + p.w() - margin, along = n.dot(d);
            if (along == 0.0f) {
                if (distance > 0.0f) return;  // beside the hull, running parallel to this face
                continue;
            }
            // Where the ray crosses the plane. With plane (0, 1, 0, -1), margin 0.04, a at (0, 5,
            // 0) and d of (0, -10, 0), distance is 3.96, along is -10 and t is 0.396. Negative
            // along means the ray is going in through this face, positive that it is coming out.
            const btScalar t = -distance / along;
            if (along < 0.0f) {
                if (t > enter) {
                    enter = t;
                    entered = i;
                }
            } else if (t < exit) {
                exit = t;
            }
            if (enter > exit) return;
        }
        // A negative enter means the start is already past the entry face, above 1 that the
        // segment ends short of it. An equal fraction is refused too, so of two surfaces at the
        // same distance the first one reported stays.
        if (entered < 0 || enter < 0.0f || enter > 1.0f || enter >= results.m_closestHitFraction) return;
        const btVector4& p = planes[entered];
        btCollisionWorld::LocalRayResult hit(&object, info, pose.getBasis() * btVector3(p.x(), p.y(), p.z()),
                                             enter);
        results.addSingleResult(hit, true);
    }

    // Slab test in the box's frame. A ray starting inside reports nothing, as Bullet's cast from inside.
    void TestBox(const btCollisionObject& object, const btTransform& pose, const btBoxShape& box,
                 btCollisionWorld::LocalShapeInfo* info) {
        btVector3 a = pose.invXform(from), d = pose.invXform(to) - a;
        btVector3 half = box.getHalfExtentsWithMargin();
        btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
        int axis = -1;
        btScalar side = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // Parallel to this pair of faces: the ray is either between them all the way or misses
            // the box, and dividing by d[i] is avoided.
            if (d[i] == 0.0f) {
                if (a[i] < -half[i] || a[i] > half[i]) return;
                continue;
            }
            btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
            btScalar s = d[i] > 0.0f ? -1.0f : 1.0f;  // the face the ray comes in through
            // Order the crossings so that t0 is the way in. For half extent 1, a at 5 and d of -10
            // they come out as 0.6 and 0.4, so the ray enters at 0.4 through the +1 face and
            // leaves at 0.6.
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                axis = i;
                side = s;
            }
            if (t1 < exit) exit = t1;
            if (enter > exit) return;
        }
        if (axis < 0 || enter < 0.0f || enter > 1.0f || enter >= results.m_closestHitFraction) return;
        btVector3 normal(0, 0, 0);
        normal[axis] = side;
        btCollisionWorld::LocalRayResult hit(&object, info, pose.getBasis() * normal, enter);
        results.addSingleResult(hit, true);
    }

    btVector3 from, to;
    btTransform fromTransform, toTransform;
    btCollisionWorld::RayResultCallback& results;
};

}  // namespace

// The ray object lives only for this call and keeps a reference to results, which gathers the
// hits.
void CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& results) {
    BroadphaseRay ray(from, to, results);
    world.getBroadphase()->rayTest(from, to, ray);
}

}  // namespace engine
