/*
 * Manages the arrays of a mesh and the numbers that tie them to a GPU copy. The id is taken at
 * construction and queued for release at destruction; the revision rises when the content changes.
 */
#include "engine/render/mesh.hpp"

#include "engine/render/gpu_resource_queue.hpp"

namespace engine {

Mesh::Mesh() : meshId(GpuResourceQueue::NextId()) {}

Mesh::~Mesh() {
    GpuResourceQueue::Released(meshId);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero());
    const std::size_t n = vertices.size();
    // Stops before an incomplete last triangle; one with an index past the vertices is skipped
    // below.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        std::uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a >= n || b >= n || c >= n) continue;
        // The cross product's length is twice the triangle's area, so summing it unnormalised
        // gives larger faces more weight.
        Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& v : normals) v = v.normalized();
    MarkModified();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds();
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds.SetMinMax(lo, hi);
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    bounds = Bounds();
    // Otherwise the emptied mesh would still count as released and report its old vertex count.
    releasedVertices = 0;
    MarkModified();
}

void Mesh::ReleaseArrays() {
    // The counts have to be taken before the swaps empty the arrays.
    releasedVertices = vertices.size();
    releasedIndices = triangles.size();
    // Swapped with empty vectors: clear() would keep the storage.
    decltype(vertices)().swap(vertices);
    decltype(normals)().swap(normals);
    decltype(uv)().swap(uv);
    decltype(colors)().swap(colors);
    decltype(triangles)().swap(triangles);
}

void Mesh::EnsureArrays() {
    if (!build) return;
    // Taken out of the member before it runs, so a nested EnsureArrays returns at once and the
    // build runs once.
    const auto make = std::move(build);
    build = nullptr;
    const Bounds kept = bounds;
    make(*this);
    bounds = kept;
}

// Reports the first mismatch found; a mesh with no vertices and no triangles passes.
std::string Mesh::Validate() const {
    const std::size_t n = vertices.size();
    if (!normals.empty() && normals.size() != n) return "normals do not match the vertices";
    if (!uv.empty() && uv.size() != n) return "uv does not match the vertices";
    if (!colors.empty() && colors.size() != n) return "colors do not match the vertices";
    if (triangles.size() % 3 != 0) return "triangle indices are not a multiple of 3";
    for (std::uint32_t index : triangles) {
        if (index >= n) return "a triangle index is past the last vertex";
    }
    return {};
}

}  // namespace engine
