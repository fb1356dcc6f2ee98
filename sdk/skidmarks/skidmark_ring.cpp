/*
 * Keeps the scene's tyre marks in one fixed-size mesh used as a ring. Add writes a quad's corners
 * and its mark record, and LateUpdate turns each mark's age into vertex colours and draws
 * everything in one call. Slot s owns vertices 4s to 4s + 3, and both sides rely on that layout.
 */
#include "sdk/skidmarks/skidmark_ring.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/matrix4x4.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/shader.hpp"

namespace sdk {

using namespace engine;

SkidmarkRing* SkidmarkRing::For(Scene& scene) {
    if (SkidmarkRing* ring = scene.FindObjectOfType<SkidmarkRing>()) return ring;
    GameObject* go = scene.CreateGameObject("Skidmarks");
    SkidmarkRing* ring = go->AddComponent<SkidmarkRing>();
    // Covers the case where adding the component has not run Awake; the guard at the top of Awake
    // makes a second call harmless.
    if (!ring->markMesh) ring->Awake();
    return ring;
}

// All buffers get their full size once, and the triangle indices never change afterwards. Unused
// quads have all corners at zero and so cover no area. Quad 2, for example, uses vertices 8 to 11
// and indices 12 to 17.
void SkidmarkRing::Awake() {
    if (markMesh) return;
    markMesh = std::make_shared<Mesh>();
    markMesh->name = "Skidmarks";
    markMesh->vertices.assign(Capacity * 4, Vector3::zero());
    markMesh->normals.assign(Capacity * 4, Vector3::up());
    markMesh->uv.assign(Capacity * 4, Vector2(0, 0));
    markMesh->colors.assign(Capacity * 4, Color::clear());
    markMesh->triangles.resize(Capacity * 6);
    for (std::uint32_t q = 0; q < Capacity; ++q) {
        std::uint32_t v = q * 4;
        // lastLeft, left, right, lastRight: clockwise seen from above for a strip running along +Z.
        const std::uint32_t tri[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
        for (int i = 0; i < 6; ++i) markMesh->triangles[q * 6 + i] = tri[i];
    }
    marks.assign(Capacity, Mark{});
    markMaterial = std::make_shared<Material>(Shader::Find("Unlit/Transparent"));
    markMaterial->name = "Skidmarks";
}

// Once the ring is full, next wraps to 0 and the oldest mark is overwritten while count stays at
// Capacity. Colours are not written here; Refresh sets them from the mark record.
int SkidmarkRing::Add(Vector3 lastLeft, Vector3 lastRight, Vector3 left, Vector3 right, float intensity) {
    if (!markMesh) Awake();
    int slot = next;
    next = (next + 1) % Capacity;
    if (count < Capacity) ++count;
    std::size_t v = static_cast<std::size_t>(slot) * 4;
    markMesh->vertices[v] = lastLeft;
    markMesh->vertices[v + 1] = left;
    markMesh->vertices[v + 2] = right;
    markMesh->vertices[v + 3] = lastRight;
    markMesh->uv[v] = {0, 0};
    markMesh->uv[v + 1] = {0, 1};
    markMesh->uv[v + 2] = {1, 1};
    markMesh->uv[v + 3] = {1, 0};
    marks[static_cast<std::size_t>(slot)] = {Mathf::Clamp01(intensity), Time::time()};
    // The box only grows: cheaper than refitting 4096 corners every frame, and the ring is drawn unculled.
    Bounds& box = markMesh->bounds;
    // The first mark seeds the box at its own corner, so the box doesn't keep whatever the default
    // bounds covered.
    if (count == 1 && slot == 0) box = Bounds(lastLeft, Vector3::zero());
    for (Vector3 p : {lastLeft, lastRight, left, right}) box.Encapsulate(p);
    return slot;
}

// Fades linearly with age: intensity 0.8 laid 5 s ago with a FadeTime of 20 gives 0.8 * 0.75 =
// 0.6. An unknown slot or a FadeTime of zero or less gives 0, the latter before the division.
float SkidmarkRing::Opacity(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(marks.size())) return 0.0f;
    const Mark& m = marks[static_cast<std::size_t>(slot)];
    if (m.intensity <= 0.0f || FadeTime <= 0.0f) return 0.0f;
    return m.intensity * Mathf::Clamp01(1.0f - (Time::time() - m.laidAt) / FadeTime);
}

void SkidmarkRing::Refresh() {
    // Slots fill upwards from 0, so the first count slots are exactly those in use.
    for (int slot = 0; slot < count; ++slot) {
        Color c = MarkColor;
        c.a *= Opacity(slot);
        std::size_t v = static_cast<std::size_t>(slot) * 4;
        for (std::size_t i = 0; i < 4; ++i) markMesh->colors[v + i] = c;
    }
    markMesh->MarkModified();
}

void SkidmarkRing::LateUpdate() {
    if (count == 0 || !markMesh) return;
    Refresh();
    // Colours are refreshed even without a renderer; only the draw is skipped. The corners are
    // already in world space, hence the identity matrix.
    if (Renderer::Current())
        Graphics::DrawMesh(markMesh, Matrix4x4::identity(), markMaterial, gameObject()->layer);
}

}  // namespace sdk
