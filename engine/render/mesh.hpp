#pragma once
// Triangle geometry shared by the objects that draw it. Triangles are
// clockwise seen from their front (the left-handed convention), so a face's
// normal is cross(b - a, c - a).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/color.hpp"
#include "engine/math/geometry.hpp"
#include "engine/math/vector2.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    // normals, uv and colors are either empty or one per vertex.
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<std::uint32_t> triangles;
    // Local-space box; culling tests it. Not refreshed on its own.
    Bounds bounds;

    // Area-weighted face normals averaged per vertex.
    void RecalculateNormals();
    void RecalculateBounds();
    // Call after changing the arrays so the GPU copy is refreshed.
    void MarkModified() { ++meshRevision; }
    void Clear();

    // For meshes nothing reads on the CPU once they are drawn (terrain tiles,
    // scenery batches): a GPU device frees the arrays after uploading them.
    // Filling the arrays again and MarkModified uploads them anew.
    bool releaseArraysOnUpload = false;
    // Frees the arrays' storage; the bounds and vertexCount() stay.
    void ReleaseArrays();
    bool arraysReleased() const { return releasedVertices > 0 && vertices.empty(); }
    // The vertices uploaded last, also once the arrays are released.
    std::size_t vertexCount() const { return arraysReleased() ? releasedVertices : vertices.size(); }
    // The same for the triangles' indices (three a triangle).
    std::size_t indexCount() const { return arraysReleased() ? releasedIndices : triangles.size(); }

    // For meshes made on demand (a terrain tile's levels of detail): fills the
    // arrays the first time a device draws the mesh or EnsureArrays is called.
    // The owner sets the bounds beforehand; building keeps them.
    std::function<void(Mesh&)> build;
    // Runs a pending `build`; CPU readers of such a mesh call it first.
    void EnsureArrays();

    // Empty when the arrays fit together, else why they do not.
    std::string Validate() const;
    std::uint64_t id() const { return meshId; }
    std::uint64_t revision() const { return meshRevision; }

private:
    std::uint64_t meshId;
    std::uint64_t meshRevision = 1;
    std::size_t releasedVertices = 0;
    std::size_t releasedIndices = 0;
};

}  // namespace engine
