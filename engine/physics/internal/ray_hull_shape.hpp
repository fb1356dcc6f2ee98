#pragma once
// A convex hull that also keeps the planes of its faces, so a ray is clipped against them on the spot
// instead of going through Bullet's convex cast (junction pads under traffic's ground rays).
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <LinearMath/btAlignedObjectArray.h>
#include <LinearMath/btVector3.h>

namespace engine {

class RayHullShape : public btConvexHullShape {
public:
    // Marks the shape among Bullet's convex hulls (btCollisionShape user index).
    static constexpr int Marker = 0x52484c4c;

    RayHullShape() { setUserIndex(Marker); }

    // Call once every point is added. Planes without the margin, facing out: inside where n.p + w <= 0.
    void ComputeFacePlanes();
    const btAlignedObjectArray<btVector4>& FacePlanes() const { return planes; }

    static const RayHullShape* Of(const btCollisionShape& shape) {
        return shape.getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE && shape.getUserIndex() == Marker
                   ? static_cast<const RayHullShape*>(&shape)
                   : nullptr;
    }

private:
    btAlignedObjectArray<btVector4> planes;
};

}  // namespace engine
