#pragma once
// Static scenery merged into a few large meshes: pieces (boxes, strips,
// copies of small meshes) in vertex colours are sorted into square chunks of
// the ground, and each chunk becomes one object with one mesh, so a whole
// district is one draw call and the renderer still culls it chunk by chunk.
// Small pieces can be drawn near the camera only, each with an optional
// cheaper stand-in beyond: those go into a second object per chunk whose
// ChunkDetail swaps its mesh by the camera's distance.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/math/color.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace content {

class StaticBatch {
public:
    explicit StaticBatch(float chunkSize = 400.0f) : chunkSize(chunkSize) {}

    // How far a piece is drawn: at every distance, only within the detail
    // distance of the camera, or only beyond it (a stand-in for a Near piece).
    enum class Reach { Always, Near, Far };
    // The detail objects' distance (ChunkDetail::Distance) and the side of
    // their squares: smaller than a chunk, so only details near the camera
    // (and near its shadows) are drawn in full. A Far piece needs a Near
    // one in its square.
    float DetailDistance = 200.0f;
    float DetailChunkSize = 200.0f;

    // A box of `size` centred on `centre`, turned by `rotation`.
    void AddBox(engine::Vector3 centre, engine::Quaternion rotation, engine::Vector3 size,
                engine::Color color, Reach reach = Reach::Always);
    // Only the four sides of such a box: its top is covered (a roof on it) or a ledge too thin to see.
    void AddSides(engine::Vector3 centre, engine::Quaternion rotation, engine::Vector3 size,
                  engine::Color color);
    // A copy of `mesh` scaled, turned and moved, in one colour (times the mesh's own colours).
    void AddMesh(const engine::Mesh& mesh, engine::Vector3 position, engine::Quaternion rotation,
                 engine::Vector3 scale, engine::Color color, Reach reach = Reach::Always);
    // A flat band along `points` from `left` to `right` of the line (metres, right positive), `lift` above
    // it.
    void AddBand(const std::vector<engine::Vector3>& points, float left, float right, float lift,
                 engine::Color color, Reach reach = Reach::Always);
    // A wall along `points` at `offset` to the side, from `bottom` to `top` above the line, facing `toRight`.
    void AddWall(const std::vector<engine::Vector3>& points, float offset, float bottom, float top,
                 bool toRight, engine::Color color, Reach reach = Reach::Always);

    int PieceCount() const { return pieces; }
    // One object per chunk under `parent`, sharing `material`, and one
    // "<name> Detail x,z" per detail square for the Near and Far pieces;
    // empty ones make none. Returns every object that draws.
    std::vector<engine::GameObject*> Build(engine::Scene& scene, engine::Transform* parent,
                                           const std::string& name,
                                           std::shared_ptr<engine::Material> material, int layer,
                                           bool castShadows) const;
    // Every piece drawn near, in one mesh, whatever its chunk (a small model: a car's body).
    std::shared_ptr<engine::Mesh> Merged(const std::string& name) const;
    // A material for batched scenery: lit, white, so the vertex colours show.
    static std::shared_ptr<engine::Material> SceneryMaterial();

private:
    engine::Mesh& ChunkAt(engine::Vector3 p, Reach reach);
    void Sides(engine::Mesh& m, engine::Vector3 centre, engine::Quaternion rotation, engine::Vector3 size,
               engine::Color color);
    void Quad(engine::Mesh& m, engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 d,
              engine::Vector3 facing, engine::Color color);

    float chunkSize;
    int pieces = 0;
    using Key = std::pair<int, int>;
    std::map<Key, std::unique_ptr<engine::Mesh>> chunks;
    // Per detail square, the Near and the Far mesh.
    std::map<Key, std::array<std::unique_ptr<engine::Mesh>, 2>> details;
};

}  // namespace content
