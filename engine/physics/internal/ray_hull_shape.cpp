/*
 * Works out the face planes of a convex hull from its points, so that rays can be clipped against
 * them. The hull is computed afresh, each face gives one plane, and a last pass turns them all
 * outwards.
 */
#include "engine/physics/internal/ray_hull_shape.hpp"

#include <LinearMath/btConvexHullComputer.h>

namespace engine {

void RayHullShape::ComputeFacePlanes() {
    planes.clear();
    btConvexHullComputer hull;
    // Too few points for a solid, or a failed computation, leaves the list empty, and rays then
    // use Bullet's own cast.
    if (getNumPoints() < 4 ||
        hull.compute(&getUnscaledPoints()->getX(), sizeof(btVector3), getNumPoints(), 0.0f, 0.0f) < 0.0f)
        return;
    for (int f = 0; f < hull.faces.size(); ++f) {
        // Newell's normal over the face's loop: sound for faces of many nearly coplanar points.
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = first;
        btVector3 normal(0, 0, 0), centre(0, 0, 0);
        int corners = 0;
        do {
            const btVector3& a = hull.vertices[e->getSourceVertex()];
            const btVector3& b = hull.vertices[e->getTargetVertex()];
            normal += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                                (a.x() - b.x()) * (a.y() + b.y()));
            centre += a;
            ++corners;
            e = e->getNextEdgeOfFace();
        } while (e != first);
        // A face with next to no area has no dependable direction.
        if (normal.length2() < SIMD_EPSILON) continue;
        normal.normalize();
        centre /= static_cast<btScalar>(corners);
        planes.push_back(btVector4(normal.x(), normal.y(), normal.z(), -normal.dot(centre)));
    }
    // Newell's loop runs one way round; face the planes out of the hull whichever way that is.
    btVector3 middle(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i) middle += hull.vertices[i];
    middle /= static_cast<btScalar>(hull.vertices.size());
    for (int i = 0; i < planes.size(); ++i) {
        btVector4& p = planes[i];
        // The average of the corners lies inside the hull, so a positive value there means the
        // plane faces inwards.
        if (btVector3(p.x(), p.y(), p.z()).dot(middle) + p.w() > 0.0f)
            p = btVector4(-p.x(), -p.y(), -p.z(), -p.w());
    }
}

}  // namespace engine
