#pragma once
// The terrain generator's current area: the terrain areas it fills, the
// terrain layer it paints them with, and the noise the open ground comes
// from. Generate builds every area's tiles at once or spread over frames
// (a few milliseconds of each frame), in two passes: heights for every
// tile, then paint, mesh and collider for every tile, so that edge normals
// see finished neighbours. An area that is not active when Generate runs is
// generated at once when it is first shown: a map nobody visits costs no
// height fields, meshes or colliders.
#include <chrono>
#include <map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "sdk/terrain/terrain_area.hpp"
#include "sdk/terrain/terrain_layer.hpp"
#include "sdk/terrain/tileable_noise.hpp"

namespace sdk {

class TerrainArea2D : public engine::Component {
public:
    // Output ids are sums of these.
    static constexpr int OutputHeights = 2;
    static constexpr int OutputLayers = 4;

    std::vector<engine::Ref<TerrainArea>> TerrainAreas;
    engine::Ref<TerrainLayer> Layer;
    TileableNoise Noise;
    float Amplitude = 32.0f;     // world units the noise's +-1 spans
    float HeightOffset = 0.55f;  // added to the noise, so most ground lies above the roads
    float FrameBudgetMilliseconds = 2.5f;
    // Spread over frames, at most this many tiles get their mesh and collider
    // per physics step: the physics world builds each new height field at its next step.
    int TilesFlushedPerFrame = 1;

    // The enabled area that was enabled last, or none.
    static TerrainArea2D* Current();

    // Areas without tiles get them first. A new call replaces one in progress.
    void Generate(bool instant, int outputId);
    bool IsGenerating() const { return next < tasks.size(); }
    // Areas left for when they are first shown.
    bool IsDeferred(const TerrainArea& area) const { return area.GenerateWhenShown != nullptr; }
    // Tiles finished (painted and flushed) by the last Generate and the areas
    // it left for later, and the frames it spread over.
    int TilesDone() const { return tilesDone; }
    int FramesUsed() const { return framesUsed; }
    // The longest slice of one frame the last Generate took, in milliseconds.
    double LongestSliceMilliseconds() const { return longestSlice; }

    // The open ground's height (before shaping) at a world point.
    float OpenHeight(float x, float z) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Task {
        engine::Ref<TerrainArea> area;
        int tile = 0;
        bool heights = false;  // else paint and flush
    };

    using SegmentsByTile = std::vector<std::vector<TerrainShaping::Segment>>;

    void RunTask(const Task& task);
    // Heights, then paint and flush, for one area in one go.
    void GenerateArea(TerrainArea& area, bool heights, bool paintLayers);
    void BuildHeights(TerrainArea& area, int tileIndex, engine::Terrain& tile, const SegmentsByTile* flat);
    void PaintAndFlush(engine::Terrain& tile);
    // Runs tasks until the budget is spent (or all, for an instant run).
    void RunSlice(bool instant);
    engine::Routine Spread();

    std::vector<Task> tasks;
    // Per area being generated, its flat ground sorted by tile.
    std::map<const TerrainArea*, SegmentsByTile> flatByTile;
    std::size_t next = 0;
    bool paint = true;
    int tilesDone = 0;
    int framesUsed = 0;
    double longestSlice = 0.0;
    engine::RoutineHandle running;
};

}  // namespace sdk
