#pragma once
// Every MeshRenderer by its world bounds, in a loose grid over the ground
// plane, so culling tests the renderers near a view instead of all of them.
// A renderer's bounds are cached and worked out again only after its
// transform (or a parent) changed; renderers too big for a cell are kept
// aside and always tested.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/geometry.hpp"

namespace engine {

class MeshRenderer;

class RendererGrid {
public:
    // Side of a cell in world units. A cell holds the renderers whose centre
    // lies in it and whose half size is at most half a side, so everything
    // it holds lies within the cell grown by half a side on every edge.
    static constexpr float CellSize = 64.0f;

    // The grid the renderers of every scene live in.
    static RendererGrid& Shared();

    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    // Its bounds are out of date (it or its mesh moved).
    void MarkMoved(MeshRenderer* r);
    // Works out the bounds of moved and new renderers and files them again.
    void Refresh();

    // Calls test(box) for every occupied cell whose area meets `area` (and
    // once for the renderers kept aside, with an infinite box); when it
    // returns a non-zero mask, calls visit(renderer, mask) for each renderer
    // filed there. Bounds are those of the last Refresh.
    template <class CellTest, class Visit>
    void Query(const Bounds& area, CellTest&& test, Visit&& visit) const;

    std::size_t Count() const { return count; }

private:
    struct Cell {
        std::vector<MeshRenderer*> items;
        float minY = 0.0f;
        float maxY = 0.0f;
    };
    using Key = std::int64_t;
    static constexpr Key Unfiled = INT64_MIN;
    static constexpr Key Aside = INT64_MIN + 1;

    static std::int32_t CellIndex(float v);
    static Key KeyOf(std::int32_t x, std::int32_t z);
    void File(MeshRenderer* r);
    void Unfile(MeshRenderer* r);
    template <class CellTest, class Visit>
    void VisitCell(std::int32_t x, std::int32_t z, const Cell& cell, CellTest& test, Visit& visit) const;

    std::unordered_map<Key, Cell> cells;
    std::vector<MeshRenderer*> aside;       // larger than a cell
    std::vector<MeshRenderer*> moved;       // to refresh
    std::vector<MeshRenderer*> refreshing;  // what Refresh is working through
    std::size_t count = 0;
};

}  // namespace engine

#include "engine/render/mesh_renderer.hpp"

namespace engine {

template <class CellTest, class Visit>
void RendererGrid::VisitCell(std::int32_t x, std::int32_t z, const Cell& cell, CellTest& test,
                             Visit& visit) const {
    if (cell.items.empty()) return;
    Bounds box;
    box.SetMinMax(
        {(static_cast<float>(x) - 0.5f) * CellSize, cell.minY, (static_cast<float>(z) - 0.5f) * CellSize},
        {(static_cast<float>(x) + 1.5f) * CellSize, cell.maxY, (static_cast<float>(z) + 1.5f) * CellSize});
    if (unsigned mask = test(box)) {
        for (MeshRenderer* r : cell.items) visit(r, mask);
    }
}

template <class CellTest, class Visit>
void RendererGrid::Query(const Bounds& area, CellTest&& test, Visit&& visit) const {
    if (!aside.empty()) {
        Bounds everywhere(Vector3::zero(), Vector3::one() * 3.0e38f);
        if (unsigned mask = test(everywhere)) {
            for (MeshRenderer* r : aside) visit(r, mask);
        }
    }
    // Cells reach half a side beyond their own square.
    const float reach = CellSize * 0.5f;
    std::int32_t x0 = CellIndex(area.min().x - reach), x1 = CellIndex(area.max().x + reach);
    std::int32_t z0 = CellIndex(area.min().z - reach), z1 = CellIndex(area.max().z + reach);
    double span = (static_cast<double>(x1) - x0 + 1.0) * (static_cast<double>(z1) - z0 + 1.0);
    if (span > static_cast<double>(cells.size())) {
        // A wide view over a sparse grid: walk the occupied cells instead.
        for (const auto& [key, cell] : cells) {
            auto x = static_cast<std::int32_t>(key >> 32);
            auto z = static_cast<std::int32_t>(static_cast<std::uint32_t>(key & 0xffffffff));
            if (x >= x0 && x <= x1 && z >= z0 && z <= z1) VisitCell(x, z, cell, test, visit);
        }
        return;
    }
    for (std::int32_t x = x0; x <= x1; ++x) {
        for (std::int32_t z = z0; z <= z1; ++z) {
            auto it = cells.find(KeyOf(x, z));
            if (it != cells.end()) VisitCell(x, z, it->second, test, visit);
        }
    }
}

}  // namespace engine
