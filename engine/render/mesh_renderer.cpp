#include "engine/render/mesh_renderer.hpp"

#include <cmath>

#include "engine/render/instance_registry.hpp"
#include "engine/render/mesh_filter.hpp"

namespace engine {

MeshRenderer::MeshRenderer() { InstanceRegistry<MeshRenderer>::Add(this); }

MeshRenderer::~MeshRenderer() { InstanceRegistry<MeshRenderer>::Remove(this); }

Mesh* MeshRenderer::mesh() const {
    auto* filter = GetComponent<MeshFilter>();
    return filter ? filter->mesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    Mesh* m = mesh();
    if (!m || !gameObject()) return Bounds(transform() ? transform()->position() : Vector3::zero(), Vector3::zero());
    Matrix4x4 world = transform()->localToWorldMatrix();
    Vector3 centre = world.MultiplyPoint3x4(m->bounds.center);
    Vector3 e = m->bounds.extents;
    // Extents of a transformed box: |M| applied to the local extents.
    Vector3 extents;
    for (int r = 0; r < 3; ++r) {
        extents[r] = std::fabs(world(r, 0)) * e.x + std::fabs(world(r, 1)) * e.y + std::fabs(world(r, 2)) * e.z;
    }
    Bounds b;
    b.center = centre;
    b.extents = extents;
    return b;
}

}  // namespace engine
