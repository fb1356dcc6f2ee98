#pragma once
// A box against one triangle of a mesh or height field: the box face or edge
// nearest the triangle is clipped against it, so a resting box gets its whole
// contact patch in one step, as it does against another box.
//
// Bullet's general convex test finds one point a step, so a manifold fills
// only while a body keeps still. A box on a triangle larger than itself
// (terrain cells are 8.8 m) got a point at one end, tipped, got one at the
// other end, and the loaded motorbike frame rocked itself down through the
// ground until the shortest way out was underneath. Bullet's own face clipping
// for triangles (its SAT option) rebuilds a polyhedron for every triangle
// every step at about half a million instructions; this one fills a reused
// one with what the separating-axis test and the clipping read.
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/NarrowPhaseCollision/btPolyhedralContactClipping.h>

class btPersistentManifold;

namespace engine {

// Working space for the algorithms of one world, which run one at a time.
struct BoxTriangleScratch {
    btConvexPolyhedron triangle;
    btVertexArray face;
    btVertexArray clipped;
};

class BoxTriangleAlgorithm : public btCollisionAlgorithm {
public:
    BoxTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& info, BoxTriangleScratch& scratch);
    ~BoxTriangleAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* box, const btCollisionObjectWrapper* triangle,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* box,
                                                       const btCollisionObjectWrapper* triangle) override;
        BoxTriangleScratch scratch;
    };

private:
    btPersistentManifold* manifold;
    bool ownManifold = false;
    BoxTriangleScratch& scratch;
};

}  // namespace engine
