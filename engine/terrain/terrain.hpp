#pragma once
// A landscape tile: draws and collides as its TerrainData. The object's
// position is the tile's corner; columns run along +X, rows along +Z.
// Linked neighbours lend their samples to the edge normals, so lighting
// has no seam where tiles meet. The mesh, mesh filter, renderer and
// height-field collider on the same object are made and kept by the tile.
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/geometry.hpp"
#include "engine/terrain/terrain_data.hpp"

namespace engine {

class Material;
class Mesh;
class MeshRenderer;
class TerrainCollider;

class Terrain : public Component {
public:
    std::shared_ptr<TerrainData> terrainData;
    std::shared_ptr<Material> materialTemplate;
    bool castShadows = false;
    // Far detail: one coarser mesh per entry, each taking every second sample
    // of the one before, drawn from that distance on (metres from the viewer
    // to the tile's box, nearest first). Every mesh then hangs a skirt below
    // its edges, hiding the step where tiles of two levels meet. A level is
    // only taken where its largest height error, seen from there, stays under
    // `detailErrorPerMetre` of the distance (1/400: about 1.5 pixels of a
    // 720-pixel, 60-degree view). Empty: the one full mesh. Read by Flush.
    std::vector<float> detailDistances;
    float detailErrorPerMetre = 1.0f / 400.0f;

    // Any may be null. left is -X, right +X, bottom -Z, top +Z. A tile
    // already built is rebuilt when its links change.
    void SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
    Terrain* leftNeighbor() const { return left.get(); }
    Terrain* topNeighbor() const { return top.get(); }
    Terrain* rightNeighbor() const { return right.get(); }
    Terrain* bottomNeighbor() const { return bottom.get(); }

    // The tile's corner in world space.
    Vector3 GetPosition() const;
    // World height of the surface under a world point (the tile's height clamped at its edges).
    float SampleHeight(Vector3 worldPosition) const;
    // Surface normal at column x, row y, using the neighbours' samples across the edges.
    Vector3 GetSampleNormal(int x, int y) const;
    // Every sample's normal, index row * resolution + column (empty without data).
    std::vector<Vector3> GetSampleNormals() const;

    // Rebuilds the mesh and the collider from terrainData: call it after
    // changing the data (the physics world takes the new heights at its next step).
    // The mesh has texture coordinates (0 ... 1 over the tile) only when the
    // tile's material has a main texture at that time.
    void Flush();
    // The data revision the mesh and collider were last built from.
    unsigned builtRevision() const { return built; }

    // Draws the coarsest level allowed at this tile's distance from `viewer`.
    void ChooseDetail(Vector3 viewer);
    // The level drawn (0: every sample) and how many there are.
    int detailLevel() const { return level; }
    int detailLevelCount() const { return int(meshes.size()); }
    // Largest height difference between a level's surface and the samples it skips.
    float detailError(int level) const;

private:
    // This tile's data and world height, then the left, right, bottom and
    // top neighbours' (null where missing or of another resolution).
    struct TileHeights {
        const TerrainData* data[5] = {};
        float baseY[5] = {};
    };
    TileHeights LinkedTileHeights() const;
    // World height at column x, row y; x or y one step past the edge reads the neighbour there.
    bool WorldSample(const TileHeights& h, int x, int y, float& height) const;
    Vector3 SampleNormal(const TileHeights& h, int x, int y) const;
    // The mesh over every `step`th sample, with a skirt `skirt` deep when it is above 0.
    void BuildMesh(Mesh& mesh, int step, float skirt, const std::vector<Vector3>& normals,
                   bool textured) const;
    // The box BuildMesh's vertices for `step` and `skirt` fill.
    Bounds LevelBounds(int step, float skirt) const;
    float LevelError(int step) const;
    void Show(int level);

    Ref<Terrain> left, top, right, bottom;
    // Every sample first, then each coarser level.
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<float> errors;
    int level = 0;
    unsigned built = 0;
    // Where (in the tile's frame) the level was last chosen, and how far the
    // viewer may move from there before a distance it is chosen by can be
    // crossed; what it was chosen with, to tell a change.
    struct Choice {
        bool valid = false;
        Vector3 from;
        float slack = 0.0f;
        Bounds box;
        std::vector<float> distances;
        float errorPerMetre = 0.0f;
    } choice;
};

}  // namespace engine
