#pragma once
// What the ground must make room for: roads it lies flat under, flat discs
// (spawn points, junctions) and hollows (a lake's bowl). Heights are world y.
#include <vector>

#include "engine/math/vector3.hpp"

namespace sdk {

struct TerrainShaping {
    // A road as its centre line; the ground lies Sink below it across HalfWidth + Shoulder.
    struct Path {
        std::vector<engine::Vector3> Points;
        float HalfWidth = 4.0f;
    };
    // Flat ground Sink below Centre.y within Radius (+ Shoulder).
    struct Disc {
        engine::Vector3 Centre;
        float Radius = 10.0f;
    };
    // A bowl whose floor lies Depth below Centre.y; its sides rise beyond
    // Radius, which swells and shrinks by up to Wobble of itself around the
    // bowl so its shore is not a circle.
    struct Hollow {
        engine::Vector3 Centre;
        float Radius = 100.0f;
        float Depth = 8.0f;
        float Wobble = 0.0f;
        float Phase = 0.0f;  // radians; turns the wobble around the centre

        // The radius in the direction (dx, dz) from the centre.
        float RadiusToward(float dx, float dz) const;
    };

    // A piece of flat ground: within HalfWidth of the line from A to B (a disc when they meet).
    struct Segment {
        engine::Vector3 A, B;
        float HalfWidth = 0.0f;
    };

    std::vector<Path> Roads;
    std::vector<Disc> FlatDiscs;
    std::vector<Hollow> Hollows;
    float Shoulder = 14.0f;  // flat ground beyond a road's edge: more than a tile cell's diagonal
    float Blend = 60.0f;     // from the flat ground back to the open terrain
    float Sink = 0.3f;       // how far the flat ground lies below the road surface

    // Every road piece and disc as segments, sorted into the tiles of a
    // tiles x tiles grid from `corner` that their reach touches. A wrapPeriod
    // above 0 adds copies moved by one period, so flat ground continues
    // across a wrapping world's edge.
    std::vector<std::vector<Segment>> SegmentsByTile(engine::Vector3 corner, float tileSize, int tiles,
                                                     float wrapPeriod) const;
};

// The flat ground nearest to a set of points: how far beyond its edge each
// point lies (negative inside) and the height the ground takes there.
class FlatGroundField {
public:
    // A grid of `columns` x `rows` points, `step` apart, from corner (x0, z0).
    FlatGroundField(float x0, float z0, float step, int columns, int rows);

    // Segments of flat ground (see TerrainShaping::SegmentsByTile).
    void Add(const std::vector<TerrainShaping::Segment>& segments, float reach);
    // The height at grid point (column, row) given the open terrain's height there.
    float Shape(const TerrainShaping& shaping, int column, int row, float openHeight) const;

private:
    void AddSegment(engine::Vector3 a, engine::Vector3 b, float halfWidth, float reach);

    float x0, z0, step;
    int columns, rows;
    std::vector<float> distance;  // beyond the flat zone's edge
    std::vector<float> height;    // of the flat ground
};

}  // namespace sdk
