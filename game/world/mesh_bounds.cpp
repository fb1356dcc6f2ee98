/*
 * Replaces the mesh's bounds once at start with a box centred on its local origin; the height
 * ignores the vertical scale, so a world scale of 100 gives 1000 x 4800 x 1000.
 */
#include "game/world/mesh_bounds.hpp"

#include <cstdio>

#include "engine/core/debug.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/mesh_filter.hpp"

namespace game {

using namespace engine;

void MeshBounds::Start() {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) return;
    Vector3 scale = transform()->lossyScale();
    Vector3 size(10.0f * scale.x, 4800.0f, 10.0f * scale.z);
    filter->mesh->bounds = Bounds(Vector3::zero(), size);
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", double(size.x), double(size.y), double(size.z));
    Debug::Log(name() + " new bounds " + text);
}

}  // namespace game
