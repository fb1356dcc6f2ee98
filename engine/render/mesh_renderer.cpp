/*
 * Ties a renderer's lifetime, enabling and movement to the shared RendererGrid. Movement reaches
 * the grid through the transform listener that WatchTransform registers, and repeat reports are
 * dropped while gridMoved is set.
 */
#include "engine/render/mesh_renderer.hpp"

#include "engine/render/mesh_filter.hpp"
#include "engine/render/renderer_grid.hpp"
#include "engine/render/world_bounds.hpp"

namespace engine {

MeshRenderer::MeshRenderer() {
    RendererGrid::Shared().Add(this);
}

MeshRenderer::~MeshRenderer() {
    // OnTransformDestroyed nulls watched, so a transform that died first is not touched here.
    if (watched) watched->RemoveListener(this);
    RendererGrid::Shared().Remove(this);
}

Bounds MeshRenderer::bounds() const {
    Mesh* m = mesh();
    // With no mesh the result is a zero-size box at the transform's position, or at the origin
    // without a transform.
    if (!m || !gameObject())
        return Bounds(transform() ? transform()->position() : Vector3::zero(), Vector3::zero());
    return WorldBounds(m->bounds, transform()->localToWorldMatrix());
}

void MeshRenderer::RefreshBounds() {
    RendererGrid::Shared().MarkMoved(this);
}

void MeshRenderer::OnEnable() {
    RendererGrid::Shared().Enabled(this);
}

void MeshRenderer::OnTransformChanged() {
    // A bone chain posed top down tells a renderer many times a frame; once is enough.
    if (!gridMoved) RendererGrid::Shared().MarkMoved(this);
}

void MeshRenderer::WatchTransform() {
    if (watched || !transform()) return;
    watched = transform();
    watched->AddListener(this);
}

}  // namespace engine
