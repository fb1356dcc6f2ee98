/*
 * Switches one object between two meshes by the camera's distance to the chunk's box, touching the
 * filter and renderer just when the answer changes. The state starts as near, so the filter should
 * hold the near mesh from the start.
 */
#include "content/world/chunk_detail.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace content {

using namespace engine;

void ChunkDetail::LateUpdate() {
    const Camera* camera = Camera::main();
    if (!camera || !Near) return;
    // Chunks are built in world space: the near mesh's box is the chunk's.
    const Vector3 eye = camera->transform()->position();
    const Vector3 lo = Near->bounds.min(), hi = Near->bounds.max();
    // How far `v` lies outside a ... b, zero within. An eye 30 beyond the box in x and 40 above it
    // is 50 away, compared squared to avoid a root.
    auto gap = [](float v, float a, float b) { return v < a ? a - v : (v > b ? v - b : 0.0f); };
    const float dx = gap(eye.x, lo.x, hi.x), dy = gap(eye.y, lo.y, hi.y), dz = gap(eye.z, lo.z, hi.z);
    const bool wanted = dx * dx + dy * dy + dz * dz < Distance * Distance;
    if (wanted == near) return;
    near = wanted;
    auto* filter = GetComponent<MeshFilter>();
    auto* renderer = GetComponent<MeshRenderer>();
    if (!filter || !renderer) return;
    filter->mesh = near ? Near : Far;
    renderer->SetEnabled(filter->mesh != nullptr);
    // The two meshes may differ in extent.
    renderer->RefreshBounds();
}

}  // namespace content
