/*
 * Fills the tiles of the listed terrain areas with heights from noise and shaping, then paints and
 * flushes them. Generate turns the work into one task list, with all height tasks ahead of the
 * paint tasks, and either runs it at once or lets the Spread coroutine work through it in slices.
 * RunSlice moves `next` through that list, and RunTask hands a task to BuildHeights or
 * PaintAndFlush. Areas that are inactive get a callback instead, which does the same two passes
 * through GenerateArea. The `paint` switch is shared by both routes.
 */
#include "sdk/terrain/terrain_area_2d.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/terrain/terrain.hpp"

namespace sdk {

using namespace engine;

namespace {

// The enabled generators, oldest first. Being a local static, the list is built on first use,
// whatever order other statics are set up in.
std::vector<TerrainArea2D*>& Enabled() {
    static std::vector<TerrainArea2D*> list;
    return list;
}

}  // namespace

TerrainArea2D* TerrainArea2D::Current() {
    return Enabled().empty() ? nullptr : Enabled().back();
}

void TerrainArea2D::OnEnable() {
    // Erased first so a generator is listed once at most, and enabling it again moves it to the
    // back, where Current looks.
    std::erase(Enabled(), this);
    Enabled().push_back(this);
}

void TerrainArea2D::OnDisable() {
    std::erase(Enabled(), this);
}

void TerrainArea2D::OnDestroy() {
    std::erase(Enabled(), this);
}

float TerrainArea2D::OpenHeight(float x, float z) const {
    // With the default amplitude 32 and offset 0.55, noise 0.5 gives 32 * 1.05 = 33.6, and noise
    // -1 gives -14.4.
    return Amplitude * (Noise.Sample(x, z) + HeightOffset);
}

void TerrainArea2D::Generate(bool instant, int outputId) {
    const bool heights = (outputId & OutputHeights) != 0;
    paint = (outputId & OutputLayers) != 0;
    if ((outputId & ~(OutputHeights | OutputLayers)) != 0)
        Debug::LogWarning("TerrainArea2D.Generate: output id " + std::to_string(outputId) +
                          " asks for outputs this generator does not make; making heights and layers only");
    // The old coroutine must stop before the list and counters it works on are reset.
    if (running.IsRunning()) running.Stop();
    tasks.clear();
    flatByTile.clear();
    next = 0;
    tilesDone = 0;
    framesUsed = 0;
    longestSlice = 0.0;
    for (Ref<TerrainArea>& ref : TerrainAreas) {
        TerrainArea* area = ref.get();
        if (!area) continue;
        if (!area->HasTiles()) area->CreateTerrains();
        if (!area->gameObject()->activeInHierarchy()) {
            // Generated when first shown, with this call's outputs.
            const bool paintLayers = paint;
            // Holds the generator by Ref and checks it when called, since it may be gone by the
            // time the area is shown. The outputs are captured by value because a later Generate
            // can change `paint`.
            area->GenerateWhenShown = [self = Ref<TerrainArea2D>(this), heights,
                                       paintLayers](TerrainArea& a) {
                if (TerrainArea2D* generator = self.get()) generator->GenerateArea(a, heights, paintLayers);
            };
            continue;
        }
        // Drops a callback left from a time when the area was inactive. The paint loop below also
        // reads this field to tell active areas from deferred ones.
        area->GenerateWhenShown = nullptr;
        if (!heights) continue;
        // Sorted once per area, so each height task looks at just the segments that can reach its
        // tile. A wrapping area repeats after its full Size.
        flatByTile[area] = area->Shaping.SegmentsByTile(area->Corner, area->TileSize(), area->TilesPerSide,
                                                        area->Wrap ? area->Size : 0.0f);
        for (int i = 0; i < int(area->Tiles.size()); ++i) tasks.push_back({ref, i, true});
    }
    // Paint tasks follow the height tasks of every area, not just their own. They are queued even
    // when no heights were asked for, which gives a repaint.
    for (Ref<TerrainArea>& ref : TerrainAreas) {
        TerrainArea* area = ref.get();
        if (area && !area->GenerateWhenShown)
            for (int i = 0; i < int(area->Tiles.size()); ++i) tasks.push_back({ref, i, false});
    }
    if (tasks.empty()) return;
    // An inactive generator does not start a coroutine; it finishes the whole list in this call.
    if (instant || !gameObject()->activeInHierarchy()) {
        RunSlice(true);
        return;
    }
    running = StartCoroutine(Spread());
}

void TerrainArea2D::RunSlice(bool instant) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto budget = std::chrono::duration<double, std::milli>(FrameBudgetMilliseconds);
    int flushed = 0;
    if (next >= tasks.size()) return;
    // The test comes last, so a slice finishes at least one task even if the budget is tiny, and
    // generation keeps moving.
    do {
        // Only paint tasks of a spread run reach the counter. With a limit of 1, the first sees 0
        // and runs; the second sees 1 and ends the slice with `next` still pointing at it. A limit
        // below 1 counts as 1, or painting would never advance.
        if (!tasks[next].heights && !instant && flushed++ >= std::max(1, TilesFlushedPerFrame)) break;
        RunTask(tasks[next++]);
    } while (next < tasks.size() && (instant || Clock::now() - start < budget));
    // The sorted segments serve the height tasks alone, so they are released once the list is
    // done.
    if (next >= tasks.size()) flatByTile.clear();
    ++framesUsed;
    longestSlice =
        std::max(longestSlice, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
}

Routine TerrainArea2D::Spread() {
    while (next < tasks.size()) {
        // Read before RunSlice moves `next`: the wait depends on the kind of task the slice began
        // with. At time scale 0 the coroutine waits for frames rather than physics steps.
        const bool painting = !tasks[next].heights;
        RunSlice(false);
        if (next >= tasks.size()) break;
        // A flushed tile's height field is built at the next physics step:
        // flush right after a step, so no step builds more than one.
        if (painting && Time::timeScale() > 0.0f)
            co_await WaitForFixedUpdate{};
        else
            co_await NextFrame{};
    }
}

void TerrainArea2D::RunTask(const Task& task) {
    TerrainArea* area = task.area.get();
    // Frames may have passed since the task was queued, so the area, its tiles or their data can
    // be gone. Such a task is skipped and not counted in tilesDone.
    if (!area || task.tile >= int(area->Tiles.size())) return;
    Terrain* tile = area->Tiles[std::size_t(task.tile)].get();
    if (!tile || !tile->terrainData) return;
    if (task.heights) {
        auto flat = flatByTile.find(area);
        BuildHeights(*area, task.tile, *tile, flat != flatByTile.end() ? &flat->second : nullptr);
    } else {
        PaintAndFlush(*tile);
        ++tilesDone;
    }
}

void TerrainArea2D::GenerateArea(TerrainArea& area, bool heights, bool paintLayers) {
    if (!area.HasTiles()) area.CreateTerrains();
    const int count = int(area.Tiles.size());
    if (heights) {
        const SegmentsByTile flat = area.Shaping.SegmentsByTile(
            area.Corner, area.TileSize(), area.TilesPerSide, area.Wrap ? area.Size : 0.0f);
        for (int i = 0; i < count; ++i)
            if (Terrain* tile = area.Tiles[std::size_t(i)].get(); tile && tile->terrainData)
                BuildHeights(area, i, *tile, &flat);
    }
    // Painting reads the switch the last Generate set; this area keeps its own.
    const bool generalPaint = paint;
    // PaintAndFlush reads the member, so it is swapped for this area and put back below; a spread
    // run still in progress keeps its own setting.
    paint = paintLayers;
    for (int i = 0; i < count; ++i) {
        if (Terrain* tile = area.Tiles[std::size_t(i)].get(); tile && tile->terrainData) {
            PaintAndFlush(*tile);
            ++tilesDone;
        }
    }
    paint = generalPaint;
}

void TerrainArea2D::BuildHeights(TerrainArea& area, int tileIndex, Terrain& tile,
                                 const SegmentsByTile* segments) {
    TerrainData& data = *tile.terrainData;
    const int res = data.heightmapResolution();
    const Vector3 corner = tile.GetPosition();
    // A tile with 33 samples has 32 cells: 281 units wide, its step is 8.78125. The last column
    // thus lies on the next tile's first, and both get their height from the same world position.
    const float step = data.size.x / float(res - 1);
    FlatGroundField flat(corner.x, corner.z, step, res, res);
    // The reach must match the one SegmentsByTile sorts with: beyond Shoulder + Blend, flat ground
    // no longer affects the height.
    if (segments && std::size_t(tileIndex) < segments->size())
        flat.Add((*segments)[std::size_t(tileIndex)], area.Shaping.Shoulder + area.Shaping.Blend);
    std::vector<float> heights(std::size_t(res) * std::size_t(res));
    for (int row = 0; row < res; ++row) {
        for (int column = 0; column < res; ++column) {
            const float x = corner.x + float(column) * step, z = corner.z + float(row) * step;
            const float h = flat.Shape(area.Shaping, column, row, area.Relief * OpenHeight(x, z));
            // Stored heights count from the tile's base and must fit its range. With the base at
            // -60 and a range of 200, a world height of 10 is stored as 70, while -75 would be -15
            // and becomes 0.
            heights[std::size_t(row) * std::size_t(res) + std::size_t(column)] =
                std::clamp(h - corner.y, 0.0f, data.size.y);
        }
    }
    data.SetAllHeights(std::move(heights));
}

void TerrainArea2D::PaintAndFlush(Terrain& tile) {
    TerrainData& data = *tile.terrainData;
    TerrainLayer* layer = Layer.get();
    if (paint && layer && !layer->Items.empty()) {
        const int res = data.heightmapResolution();
        const Vector3 corner = tile.GetPosition();
        const float step = data.size.x / float(res - 1);
        std::vector<Color32> colors(std::size_t(res) * std::size_t(res));
        std::map<int, int> cover;
        const std::vector<Vector3> normals = tile.GetSampleNormals();
        for (int row = 0; row < res; ++row) {
            for (int column = 0; column < res; ++column) {
                // The angle between the normal and straight up: y = 1 is level ground, y = 0.5 is
                // 60 degrees. Rounding can push y just past 1, where acos would give NaN, hence
                // the clamp.
                const float slope =
                    std::acos(std::clamp(normals[std::size_t(row) * std::size_t(res) + std::size_t(column)].y,
                                         -1.0f, 1.0f)) *
                    Mathf::Rad2Deg;
                const float height = corner.y + data.GetHeight(column, row);
                int strongest = -1;
                Color c = layer->Paint(height, slope, strongest);
                // A faint mottle so wide slopes of one layer are not a flat colour.
                const float x = corner.x + float(column) * step, z = corner.z + float(row) * step;
                // Scaling the position by 8 keeps the mottle seamless, since one period of the
                // world covers eight whole periods of the noise. Noise of +-1 changes the
                // brightness by 7 percent.
                const float shade = 1.0f + 0.07f * Noise.Sample(x * 8.0f, z * 8.0f);
                colors[std::size_t(row) * std::size_t(res) + std::size_t(column)] =
                    Color32::From(Color(c.r * shade, c.g * shade, c.b * shade, 1.0f));
                ++cover[strongest];
            }
        }
        data.colors = std::move(colors);
        // The map is ordered by item index and max_element keeps the first maximum, so on a tie
        // the earlier item names the tile. Index -1 means no item was found and leaves the tag
        // alone.
        auto best = std::max_element(cover.begin(), cover.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        if (best != cover.end() && best->first >= 0) {
            if (TerrainLayerItem* item = layer->Items[std::size_t(best->first)].get())
                tile.gameObject()->tag = item->SurfaceTag;
        }
    }
    // Outside the paint test, so new heights are flushed even when the layers are not painted.
    tile.Flush();
}

}  // namespace sdk
