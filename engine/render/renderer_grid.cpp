#include "engine/render/renderer_grid.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/world_bounds.hpp"

namespace engine {

RendererGrid& RendererGrid::Shared() {
    static RendererGrid grid;
    return grid;
}

std::int32_t RendererGrid::CellIndex(float v, float size) {
    // Clamped far inside the key's range; NaN lands in cell 0.
    float cell = std::floor(v / size);
    if (!(cell > -1.0e9f)) return cell < 0.0f ? -1000000000 : 0;
    return static_cast<std::int32_t>(std::min(cell, 1.0e9f));
}

RendererGrid::Key RendererGrid::KeyOf(std::int32_t x, std::int32_t z) {
    return static_cast<Key>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
                            static_cast<std::uint32_t>(z));
}

void RendererGrid::Add(MeshRenderer* r) {
    r->gridCell = nullptr;
    r->gridMoved = true;
    ListMoved(r);
    ++count;
}

void RendererGrid::Remove(MeshRenderer* r) {
    Unfile(r);
    if (r->gridMoved && !r->gridWaiting) {
        moved[r->gridMovedSlot] = nullptr;
        // Without a refresh (no camera draws) the gaps are closed up once they are half the list.
        if (++movedGaps > moved.size() / 2) CloseMovedGaps();
    }
    --count;
}

void RendererGrid::MarkMoved(MeshRenderer* r) {
    if (r->gridMoved) return;
    r->gridMoved = true;
    ListMoved(r);
}

void RendererGrid::Enabled(MeshRenderer* r) {
    if (!r->gridWaiting) return;
    r->gridWaiting = false;
    ListMoved(r);
}

void RendererGrid::CloseMovedGaps() {
    std::erase(moved, nullptr);
    for (std::size_t i = 0; i < moved.size(); ++i) moved[i]->gridMovedSlot = i;
    movedGaps = 0;
}

void RendererGrid::ListMoved(MeshRenderer* r) {
    r->gridMovedSlot = moved.size();
    moved.push_back(r);
}

void RendererGrid::Refresh() {
    if (moved.empty()) return;
    // The two lists trade places, so neither gives up its storage from frame to frame.
    std::vector<MeshRenderer*>& batch = refreshing;
    batch.swap(moved);
    movedGaps = 0;
    for (MeshRenderer* r : batch) {
        if (!r) continue;  // removed since it moved
        if (!r->isActiveAndEnabled()) {
            // Still marked moved, so it is not listed again until Enabled.
            r->gridWaiting = true;
            continue;
        }
        r->gridMoved = false;
        Transform* t = r->transform();
        Mesh* mesh = t ? r->mesh() : nullptr;
        if (!mesh) {
            // Nothing to file until it has a mesh; asked again next time.
            Unfile(r);
            MarkMoved(r);
            continue;
        }
        if (!r->watched) r->WatchTransform();
        r->gridMesh = mesh;
        r->gridBounds = WorldBounds(mesh->bounds, t->localToWorldMatrix());
        File(r);
    }
    batch.clear();
}

void RendererGrid::File(MeshRenderer* r) {
    const Bounds& b = r->gridBounds;
    // The finest level whose half side holds the renderer's half size.
    const float half = std::max(b.extents.x, b.extents.z);
    int level = 0;
    float size = CellSize;
    while (level < Levels && !(half <= size * 0.5f)) {
        ++level;
        size *= 2.0f;
    }
    const bool large = level == Levels;
    const Key key = large ? 0 : KeyOf(CellIndex(b.center.x, size), CellIndex(b.center.z, size));
    if (!r->gridCell || key != r->gridKey || level != r->gridLevel) {
        Unfile(r);
        Cell& cell = large ? aside : levels[level][key];
        if (cell.items.empty()) {
            cell.minY = b.min().y;
            cell.maxY = b.max().y;
        }
        r->gridKey = key;
        r->gridLevel = level;
        r->gridCell = &cell;
        r->gridSlot = cell.items.size();
        cell.items.push_back(r);
    }
    if (large) return;  // tested everywhere: no height range
    Cell& cell = *r->gridCell;
    cell.minY = std::min(cell.minY, b.min().y);
    cell.maxY = std::max(cell.maxY, b.max().y);
}

void RendererGrid::Unfile(MeshRenderer* r) {
    if (!r->gridCell) return;
    std::vector<MeshRenderer*>& items = r->gridCell->items;
    MeshRenderer* last = items.back();
    items[r->gridSlot] = last;
    last->gridSlot = r->gridSlot;
    items.pop_back();
    r->gridCell = nullptr;
}

}  // namespace engine
