#pragma once
// Draws its object's MeshFilter mesh once per material. Whether any camera
// sees it is worked out every frame; the components on its object hear
// OnBecameVisible / OnBecameInvisible when that changes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/geometry.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_filter.hpp"

namespace engine {

class Mesh;
struct RendererGridCell;

class MeshRenderer : public Component, private TransformListener {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    std::vector<std::shared_ptr<Material>> materials;
    // Casts into the light's shadow map (every opaque object receives shadows).
    bool castShadows = true;

    // The first material (nullptr when there is none).
    std::shared_ptr<Material> material() const { return materials.empty() ? nullptr : materials.front(); }
    void SetMaterial(std::shared_ptr<Material> m) { materials.assign(1, std::move(m)); }

    // Seen by at least one camera in the last rendered frame.
    bool isVisible() const { return visible; }
    // The mesh bounds in world space (the box around the transformed box).
    Bounds bounds() const;
    // The MeshFilter's mesh, or nullptr. Inline: culling asks it of every renderer it tests.
    Mesh* mesh() const {
        if (!filter) filter = GetComponent<MeshFilter>();
        MeshFilter* f = filter.get();
        return f ? f->mesh.get() : nullptr;
    }
    // Culling keeps the world bounds and works them out again when the
    // transform moves; call this after changing the bounds of the mesh it
    // draws in place (a new mesh is noticed without it).
    void RefreshBounds();

private:
    friend class Renderer;
    friend class RendererGrid;
    void OnEnable() override;
    void OnTransformChanged() override;
    void OnTransformDestroyed() override { watched = nullptr; }
    void WatchTransform();

    bool visible = false;
    long long seenFrame = -1;  // the renderer's frame in which a camera last saw it
    // Found once: culling asks for the mesh of every renderer it tests.
    mutable Ref<MeshFilter> filter;
    Transform* watched = nullptr;
    // Kept by the renderer grid: the world bounds last worked out, the mesh
    // they came from, and where the renderer is filed.
    Bounds gridBounds;
    const Mesh* gridMesh = nullptr;
    RendererGridCell* gridCell = nullptr;  // nullptr while not filed
    std::int64_t gridKey = 0;
    int gridLevel = 0;
    std::size_t gridSlot = 0;
    std::size_t gridMovedSlot = 0;  // its place in the grid's moved list while listed there
    bool gridMoved = false;
    bool gridWaiting = false;  // moved while not active and enabled: refreshed once it is
};

}  // namespace engine
