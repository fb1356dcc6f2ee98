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

std::int32_t RendererGrid::CellIndex(float v) {
    // Clamped far inside the key's range; NaN lands in cell 0.
    float cell = std::floor(v / CellSize);
    if (!(cell > -1.0e9f)) return cell < 0.0f ? -1000000000 : 0;
    return static_cast<std::int32_t>(std::min(cell, 1.0e9f));
}

RendererGrid::Key RendererGrid::KeyOf(std::int32_t x, std::int32_t z) {
    return static_cast<Key>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
                            static_cast<std::uint32_t>(z));
}

void RendererGrid::Add(MeshRenderer* r) {
    r->gridKey = Unfiled;
    r->gridMoved = true;
    moved.push_back(r);
    ++count;
}

void RendererGrid::Remove(MeshRenderer* r) {
    Unfile(r);
    if (r->gridMoved) std::erase(moved, r);
    --count;
}

void RendererGrid::MarkMoved(MeshRenderer* r) {
    if (r->gridMoved) return;
    r->gridMoved = true;
    moved.push_back(r);
}

void RendererGrid::Refresh() {
    if (moved.empty()) return;
    // The two lists trade places, so neither gives up its storage from frame to frame.
    std::vector<MeshRenderer*>& batch = refreshing;
    batch.swap(moved);
    for (MeshRenderer* r : batch) {
        r->gridMoved = false;
        Transform* t = r->transform();
        Mesh* mesh = t ? r->mesh() : nullptr;
        if (!mesh) {
            // Nothing to file until it has a mesh; asked again next time.
            Unfile(r);
            MarkMoved(r);
            continue;
        }
        r->WatchTransform();
        r->gridMesh = mesh;
        r->gridBounds = WorldBounds(mesh->bounds, t->localToWorldMatrix());
        File(r);
    }
    batch.clear();
}

void RendererGrid::File(MeshRenderer* r) {
    const Bounds& b = r->gridBounds;
    const float half = CellSize * 0.5f;
    std::int32_t x = CellIndex(b.center.x), z = CellIndex(b.center.z);
    Key key = b.extents.x > half || b.extents.z > half ? Aside : KeyOf(x, z);
    if (key == Aside) {
        if (r->gridKey == Aside) return;
        Unfile(r);
        r->gridKey = Aside;
        r->gridSlot = aside.size();
        aside.push_back(r);
        return;
    }
    Cell* cell;
    if (key == r->gridKey) {
        cell = &cells.find(key)->second;
    } else {
        Unfile(r);
        cell = &cells[key];
        if (cell->items.empty()) {
            cell->minY = b.min().y;
            cell->maxY = b.max().y;
        }
        r->gridKey = key;
        r->gridSlot = cell->items.size();
        cell->items.push_back(r);
    }
    cell->minY = std::min(cell->minY, b.min().y);
    cell->maxY = std::max(cell->maxY, b.max().y);
}

void RendererGrid::Unfile(MeshRenderer* r) {
    if (r->gridKey == Unfiled) return;
    std::vector<MeshRenderer*>& items = r->gridKey == Aside ? aside : cells.find(r->gridKey)->second.items;
    MeshRenderer* last = items.back();
    items[r->gridSlot] = last;
    last->gridSlot = r->gridSlot;
    items.pop_back();
    r->gridKey = Unfiled;
}

}  // namespace engine
