#pragma once
// Every MeshRenderer by its world bounds, in loose grids over the ground
// plane, so culling tests the renderers near a view instead of all of them.
// A renderer's bounds are cached and worked out again only after its
// transform (or a parent) changed. Each level's cells are twice the size of
// the one below; a renderer is filed in the finest level it fits (a car in
// the first, a landscape tile or a city square in a coarser one), and those
// too big for the coarsest are kept aside and always tested.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/geometry.hpp"

namespace engine {

class MeshRenderer;

// A cell of the grid, or the renderers kept aside. A renderer keeps a
// pointer to the one it is filed in, so moving within it or leaving it
// needs no look-up.
struct RendererGridCell {
    std::vector<MeshRenderer*> items;
    float minY = 0.0f;
    float maxY = 0.0f;
};

class RendererGrid {
public:
    // Side of a cell of the finest level in world units. A cell holds the
    // renderers whose centre lies in it and whose half size is at most half a
    // side, so everything it holds lies within the cell grown by half a side
    // on every edge.
    static constexpr float CellSize = 64.0f;
    static constexpr int Levels = 7;  // cells of 64 m to 4 096 m

    // The grid the renderers of every scene live in.
    static RendererGrid& Shared();

    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    // Its bounds are out of date (it or its mesh moved).
    void MarkMoved(MeshRenderer* r);
    // It became active and enabled: bounds left out of date while it was not are worked out.
    void Enabled(MeshRenderer* r);
    // Works out the bounds of moved and new renderers and files them again;
    // those not active and enabled wait until they are (culling skips them).
    void Refresh();

    // Calls test(box) for every occupied cell whose area meets `area` (and
    // once for the renderers kept aside, with an infinite box); when it
    // returns a non-zero mask, calls visit(renderer, mask) for each renderer
    // filed there. Bounds are those of the last Refresh.
    template <class CellTest, class Visit>
    void Query(const Bounds& area, CellTest&& test, Visit&& visit) const;

    std::size_t Count() const { return count; }

private:
    using Cell = RendererGridCell;
    using Key = std::int64_t;

    static std::int32_t CellIndex(float v, float size);
    static Key KeyOf(std::int32_t x, std::int32_t z);
    void File(MeshRenderer* r);
    void Unfile(MeshRenderer* r);
    void ListMoved(MeshRenderer* r);
    void CloseMovedGaps();
    template <class CellTest, class Visit>
    void QueryLevel(int level, const Bounds& area, CellTest& test, Visit& visit) const;
    template <class CellTest, class Visit>
    void VisitCell(std::int32_t x, std::int32_t z, float size, const Cell& cell, CellTest& test,
                   Visit& visit) const;

    // Never erased: renderers point at their cells.
    std::unordered_map<Key, Cell> levels[Levels];
    Cell aside;  // larger than the coarsest cell
    // To refresh; a renderer removed while listed leaves a null in its place, so removing many
    // (a map's traffic going) stays linear.
    std::vector<MeshRenderer*> moved;
    std::size_t movedGaps = 0;              // nulls in moved
    std::vector<MeshRenderer*> refreshing;  // what Refresh is working through
    std::size_t count = 0;
};

}  // namespace engine

#include "engine/render/mesh_renderer.hpp"

namespace engine {

template <class CellTest, class Visit>
void RendererGrid::VisitCell(std::int32_t x, std::int32_t z, float size, const Cell& cell, CellTest& test,
                             Visit& visit) const {
    if (cell.items.empty()) return;
    Bounds box;
    box.SetMinMax({(static_cast<float>(x) - 0.5f) * size, cell.minY, (static_cast<float>(z) - 0.5f) * size},
                  {(static_cast<float>(x) + 1.5f) * size, cell.maxY, (static_cast<float>(z) + 1.5f) * size});
    if (unsigned mask = test(box)) {
        for (MeshRenderer* r : cell.items) visit(r, mask);
    }
}

template <class CellTest, class Visit>
void RendererGrid::QueryLevel(int level, const Bounds& area, CellTest& test, Visit& visit) const {
    const std::unordered_map<Key, Cell>& cells = levels[level];
    if (cells.empty()) return;
    const float size = CellSize * static_cast<float>(1 << level);
    // Cells reach half a side beyond their own square.
    const float reach = size * 0.5f;
    std::int32_t x0 = CellIndex(area.min().x - reach, size), x1 = CellIndex(area.max().x + reach, size);
    std::int32_t z0 = CellIndex(area.min().z - reach, size), z1 = CellIndex(area.max().z + reach, size);
    double span = (static_cast<double>(x1) - x0 + 1.0) * (static_cast<double>(z1) - z0 + 1.0);
    if (span > static_cast<double>(cells.size())) {
        // A wide view over a sparse grid: walk the occupied cells instead.
        for (const auto& [key, cell] : cells) {
            auto x = static_cast<std::int32_t>(key >> 32);
            auto z = static_cast<std::int32_t>(static_cast<std::uint32_t>(key & 0xffffffff));
            if (x >= x0 && x <= x1 && z >= z0 && z <= z1) VisitCell(x, z, size, cell, test, visit);
        }
        return;
    }
    for (std::int32_t x = x0; x <= x1; ++x) {
        for (std::int32_t z = z0; z <= z1; ++z) {
            auto it = cells.find(KeyOf(x, z));
            if (it != cells.end()) VisitCell(x, z, size, it->second, test, visit);
        }
    }
}

template <class CellTest, class Visit>
void RendererGrid::Query(const Bounds& area, CellTest&& test, Visit&& visit) const {
    if (!aside.items.empty()) {
        Bounds everywhere(Vector3::zero(), Vector3::one() * 3.0e38f);
        if (unsigned mask = test(everywhere)) {
            for (MeshRenderer* r : aside.items) visit(r, mask);
        }
    }
    for (int level = 0; level < Levels; ++level) QueryLevel(level, area, test, visit);
}

}  // namespace engine
