/*
 * Turns a mesh collider's settings into a Bullet collision shape, and into a key computed from
 * those settings. The indices are checked first, then the collider takes one of two paths. Convex
 * meshes become a point hull with volume and inertia, and the others become a triangle tree. Trees
 * are shared between colliders through a cache of weak references, except under a mirroring scale,
 * which gets a tree of its own. Bullet keeps raw pointers into the tree's data, so the result
 * carries a keepAlive reference that must last as long as the shape.
 */
#include "engine/physics/mesh_collider.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <cmath>
#include <map>

#include "engine/core/debug.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/collider_shapes.hpp"
#include "engine/physics/internal/collider_state.hpp"
#include "engine/physics/internal/ray_hull_shape.hpp"
#include "engine/physics/internal/shape_key.hpp"

namespace engine {
namespace {

// Triangles Bullet points into, with their tree and seam data.
struct MeshStorage {
    std::shared_ptr<const CollisionMesh> source;  // keeps the cache key's address in use
    // Bullet reads these two lists through raw pointers, so neither may grow or be reassigned once
    // the array below has been filled.
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
    std::unique_ptr<btBvhTriangleMeshShape> tree;
    btTriangleInfoMap edges;
};

// Builds the tree over the mesh with `scale` applied; a mirroring scale
// reverses the winding so the outward side stays outward.
std::shared_ptr<MeshStorage> BuildTree(const CollisionMesh& mesh, Vector3 scale) {
    // The storage lives on the heap because the tree keeps the addresses of its array and edges
    // members, which must not move.
    auto storage = std::make_shared<MeshStorage>();
    storage->vertices.reserve(mesh.vertices.size());
    for (Vector3 v : mesh.vertices) storage->vertices.push_back(ToBt(Vector3::Scale(v, scale)));
    storage->indices = mesh.indices;
    // One or three negative factors mirror the mesh; two amount to a rotation. Scale (-1, 1, 1)
    // gives -1, so triangle 0,1,2 becomes 0,2,1, while (-1, -1, 1) gives 1 and keeps its winding.
    if (scale.x * scale.y * scale.z < 0.0f) {
        for (std::size_t t = 0; t + 2 < storage->indices.size(); t += 3)
            std::swap(storage->indices[t + 1], storage->indices[t + 2]);
    }
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(storage->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(storage->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(storage->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(storage->vertices.data());
    // btVector3 carries a fourth padding value, so the stride is its full size and not three
    // floats.
    part.m_vertexStride = sizeof(btVector3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    storage->array.addIndexedMesh(part, PHY_INTEGER);
    // The constructor builds the tree at once from the array, so the mesh part has to be added
    // before this line.
    storage->tree = std::make_unique<btBvhTriangleMeshShape>(&storage->array, true);
    // Contacts on shared edges use the neighbouring faces, so bodies slide over seams without bumping.
    btGenerateInternalEdgeInfo(storage->tree.get(), &storage->edges);
    return storage;
}

// One tree per mesh asset, shared by every collider that uses the mesh without mirroring.
std::shared_ptr<MeshStorage> SharedTree(const std::shared_ptr<const CollisionMesh>& mesh) {
    // Weak references let a tree go with its last collider. While a tree lives, its source pointer
    // keeps the mesh alive, so no other mesh can turn up at the same address and match the entry.
    static std::map<const CollisionMesh*, std::weak_ptr<MeshStorage>> cache;
    // On a miss, the lookup itself leaves an empty entry behind. The sweep below removes it with
    // the expired ones, and the new tree is then stored under the same key.
    if (auto found = cache[mesh.get()].lock()) return found;
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.expired() ? cache.erase(it) : std::next(it);
    auto storage = BuildTree(*mesh, Vector3::one());
    storage->source = mesh;
    cache[mesh.get()] = storage;
    return storage;
}

// Both shape paths index the vertices without further checks, so this must pass first. With 8
// vertices an index of 8 fails, as does a list of 7 indices; an empty list passes.
bool ValidIndices(const CollisionMesh& mesh) {
    if (mesh.indices.size() % 3 != 0) return false;
    for (int i : mesh.indices) {
        if (i < 0 || static_cast<std::size_t>(i) >= mesh.vertices.size()) return false;
    }
    return true;
}

}  // namespace

std::size_t ShapeKeyOf(const MeshCollider& collider) {
    auto key = ShapeKey()
                   .AddBits(4)
                   .AddBits(reinterpret_cast<std::size_t>(collider.sharedMesh.get()))
                   .AddBits(collider.convex ? 1 : 0);
    // The counts give a mesh whose lists changed length a different key even though its address is
    // the same.
    if (collider.sharedMesh)
        key.AddBits(collider.sharedMesh->vertices.size()).AddBits(collider.sharedMesh->indices.size());
    return key.Value();
}

// Returns a result without a shape when the mesh is missing, has no vertices or has bad indices,
// or when a non-convex mesh has no triangles. A convex one needs only vertices.
BuiltShape BuildShapeOf(const MeshCollider& collider, Vector3 scale) {
    BuiltShape out;
    if (!collider.sharedMesh || collider.sharedMesh->vertices.empty()) return out;
    const CollisionMesh& mesh = *collider.sharedMesh;
    if (!ValidIndices(mesh)) {
        Debug::LogError("MeshCollider on '" + collider.name() +
                        "': mesh indices out of range or not in triangles");
        return out;
    }
    if (collider.convex) {
        auto hull = std::make_unique<RayHullShape>();
        Vector3 lo = Vector3::Scale(mesh.vertices[0], scale), hi = lo;
        for (Vector3 v : mesh.vertices) {
            Vector3 p = Vector3::Scale(v, scale);
            // Passing false puts off the bounds update, which then runs once after the loop and
            // not for each point.
            hull->addPoint(ToBt(p), false);
            lo = Vector3::Min(lo, p);
            hi = Vector3::Max(hi, p);
        }
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);  // the default 4 cm would grow the hull visibly
        hull->ComputeFacePlanes();
        float volume = 0.0f;
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            Vector3 a = Vector3::Scale(mesh.vertices[mesh.indices[t]], scale);
            Vector3 b = Vector3::Scale(mesh.vertices[mesh.indices[t + 1]], scale);
            Vector3 c = Vector3::Scale(mesh.vertices[mesh.indices[t + 2]], scale);
            // Adds the signed volume of the tetrahedron between the origin and this triangle; on a
            // closed mesh the parts outside cancel out. Corners (1,0,0), (0,1,0), (0,0,1) give
            // 1/6. The sign depends on winding and mirroring, so only the magnitude is used.
            volume += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0f;
        }
        Vector3 ext = hi - lo;
        // A hull without triangles, or with a volume near zero, takes the volume of its bounding
        // box: extents 2, 1, 3 give 6.
        out.volume = std::fabs(volume) > 1e-9f ? std::fabs(volume) : ext.x * ext.y * ext.z;
        // Solid box formula for a mass of 1, over the bounding box. Extents 2, 1, 3 give (1 + 9) /
        // 12, about 0.83, around x.
        out.inertiaPerMass = Vector3{ext.y * ext.y + ext.z * ext.z, ext.x * ext.x + ext.z * ext.z,
                                     ext.x * ext.x + ext.y * ext.y} /
                             12.0f;
        out.shape = std::move(hull);
        return out;
    }
    if (mesh.indices.empty()) return out;
    if (scale.x * scale.y * scale.z < 0.0f) {
        // The shared tree has the unmirrored winding, so this collider gets its own with the scale
        // baked in. The shape leaves the storage, but the vertices, indices and edge data it reads
        // stay there.
        auto storage = BuildTree(mesh, scale);
        out.shape = std::move(storage->tree);
        out.keepAlive = storage;
    } else {
        auto storage = SharedTree(collider.sharedMesh);
        // The wrapper applies the scale on top of the shared unscaled tree, so colliders of
        // different sizes can use one tree.
        out.shape = std::make_unique<btScaledBvhTriangleMeshShape>(storage->tree.get(), ToBt(scale));
        out.keepAlive = storage;
    }
    out.concave = true;
    return out;
}

}  // namespace engine
