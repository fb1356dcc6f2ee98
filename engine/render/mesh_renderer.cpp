#include "engine/render/mesh_renderer.hpp"

#include "engine/render/instance_registry.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/world_bounds.hpp"

namespace engine {

MeshRenderer::MeshRenderer() {
    InstanceRegistry<MeshRenderer>::Add(this);
}

MeshRenderer::~MeshRenderer() {
    InstanceRegistry<MeshRenderer>::Remove(this);
}

Mesh* MeshRenderer::mesh() const {
    if (!filter) filter = GetComponent<MeshFilter>();
    return filter ? filter->mesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    Mesh* m = mesh();
    if (!m || !gameObject())
        return Bounds(transform() ? transform()->position() : Vector3::zero(), Vector3::zero());
    return WorldBounds(m->bounds, transform()->localToWorldMatrix());
}

}  // namespace engine
