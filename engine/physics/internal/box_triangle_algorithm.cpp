/*
 * Finds the contact points between a box and one triangle. processCollision makes sure there is a
 * manifold, fills the shared scratch polyhedron from the triangle, looks for a separating axis
 * and, if there is none, clips the triangle against the box to add a whole patch of points. The
 * scratch belongs to CreateFunc and is overwritten by each pair, so CreateFunc must outlive its
 * algorithms and they must not run at the same time.
 */
#include "engine/physics/internal/box_triangle_algorithm.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <new>

namespace engine {
namespace {

// The triangle as a two-sided polyhedron in its shape's space. Its inner box is
// its centre point (extents and radius 0), which only makes the separating-axis
// test skip fewer axes.
bool FillTriangle(const btVector3* v, btConvexPolyhedron& hull) {
    btVector3 n = (v[1] - v[0]).cross(v[2] - v[0]);
    // A sliver or collapsed triangle has no usable normal. Returning here leaves the previous
    // triangle in hull, so the caller must not use it after false.
    if (n.length2() < SIMD_EPSILON * SIMD_EPSILON) return false;
    n.normalize();
    hull.m_vertices.resize(3);
    for (int i = 0; i < 3; ++i) hull.m_vertices[i] = v[i];
    hull.m_faces.resize(2);
    for (int f = 0; f < 2; ++f) {
        btFace& face = hull.m_faces[f];
        const btVector3 normal = f == 0 ? n : -n;
        face.m_indices.resize(3);
        // The back face lists its corners as 2, 1, 0 so that its winding agrees with the flipped
        // normal.
        for (int i = 0; i < 3; ++i) face.m_indices[i] = f == 0 ? i : 2 - i;
        face.m_plane[0] = normal.x();
        face.m_plane[1] = normal.y();
        face.m_plane[2] = normal.z();
        // Makes normal.dot(p) + plane[3] zero on the triangle. In the plane z = 2 the front normal
        // (0, 0, 1) gets -2 and the back one gets 2.
        face.m_plane[3] = -normal.dot(v[0]);
    }
    hull.m_uniqueEdges.resize(3);
    for (int i = 0; i < 3; ++i) hull.m_uniqueEdges[i] = (v[(i + 1) % 3] - v[i]).normalized();
    hull.m_localCenter = (v[0] + v[1] + v[2]) / 3.0f;
    hull.m_extents.setZero();
    hull.m_radius = 0.0f;
    return true;
}

}  // namespace

BoxTriangleAlgorithm::BoxTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                           BoxTriangleScratch& work)
    : btCollisionAlgorithm(info), manifold(info.m_manifold), scratch(work) {}

BoxTriangleAlgorithm::~BoxTriangleAlgorithm() {
    // A manifold handed in at construction belongs to someone else and must not be released here.
    if (ownManifold && manifold) m_dispatcher->releaseManifold(manifold);
}

void BoxTriangleAlgorithm::processCollision(const btCollisionObjectWrapper* boxWrap,
                                            const btCollisionObjectWrapper* triangleWrap,
                                            const btDispatcherInfo&, btManifoldResult* result) {
    // Created on the first call and then kept, so contact points persist from step to step.
    if (!manifold) {
        manifold =
            m_dispatcher->getNewManifold(boxWrap->getCollisionObject(), triangleWrap->getCollisionObject());
        ownManifold = true;
    }
    result->setPersistentManifold(manifold);
    // The box's faces and edges are worked out the first time it meets a triangle: most boxes never do.
    auto* box = const_cast<btBoxShape*>(static_cast<const btBoxShape*>(boxWrap->getCollisionShape()));
    if (!box->getConvexPolyhedron()) box->initializePolyhedralFeatures();
    const auto* triangle = static_cast<const btTriangleShape*>(triangleWrap->getCollisionShape());
    const btConvexPolyhedron* hull = box->getConvexPolyhedron();
    if (hull && FillTriangle(triangle->m_vertices1, scratch.triangle)) {
        const btTransform& boxPose = boxWrap->getWorldTransform();
        const btTransform& trianglePose = triangleWrap->getWorldTransform();
        const btScalar threshold =
            manifold->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
        btVector3 normal;
        // True means no axis separates the two, and normal then holds the axis of least
        // penetration.
        if (btPolyhedralContactClipping::findSeparatingAxis(*hull, scratch.triangle, boxPose, trianglePose,
                                                            normal, *result)) {
            // Resizing to 0 keeps the allocated storage, so later triangles need no new memory.
            scratch.face.resize(0);
            // The clipping expects this face in world space, unlike the hull, which comes with its
            // pose.
            for (int i = 0; i < 3; ++i) scratch.face.push_back(trianglePose * triangle->m_vertices1[i]);
            scratch.clipped.resize(0);
            // The huge negative lower limit keeps deep points, while points farther apart than
            // threshold are dropped.
            btPolyhedralContactClipping::clipFaceAgainstHull(normal, *hull, boxPose, scratch.face,
                                                             scratch.clipped, -1e30f - threshold, threshold,
                                                             *result);
        }
    }
    // Runs even when nothing touched this time, so old points that have drifted apart are removed.
    if (ownManifold) result->refreshContactPoints();
}

void BoxTriangleAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    // Only a manifold obtained here is reported; a borrowed one is its owner's to list.
    if (manifold && ownManifold) manifolds.push_back(manifold);
}

btCollisionAlgorithm* BoxTriangleAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper*,
    const btCollisionObjectWrapper*) {
    // The dispatcher's pool holds blocks the size of its largest algorithm, Bullet's convex-convex one among
    // them.
    static_assert(sizeof(BoxTriangleAlgorithm) <= sizeof(btConvexConvexAlgorithm));
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxTriangleAlgorithm));
    // Built in the dispatcher's block, so it must be destroyed explicitly and the block returned
    // to the dispatcher, not deleted.
    return new (memory) BoxTriangleAlgorithm(info, scratch);
}

}  // namespace engine
