/*
 * Gathers many small coloured pieces into a few large meshes, so scenery is drawn per chunk and
 * not per piece. The Add methods pick a mesh through ChunkAt, by position and reach, and append
 * world-space vertices to it, mostly through Quad. Pieces of reach Always go to one grid; the
 * others go to a detail grid whose cells hold a near and a far mesh. Once all pieces are in, Build
 * turns the chunks into scene objects, or Merged joins them into one mesh. Both work on copies, so
 * the batch itself stays as it was.
 */
#include "content/world/static_batch.hpp"

#include <cmath>

#include "content/world/chunk_detail.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"

namespace content {

using namespace engine;

namespace {

// The side of a polyline at point i: the horizontal right of its local direction.
Vector3 RightAt(const std::vector<Vector3>& points, std::size_t i) {
    // An inner point takes its direction from both neighbours, an end point from its only one.
    // Segments that meet at a point therefore share the same side vector there, and strips bend
    // without gaps. A direction of +z gives a right of +x.
    const Vector3 a = points[i == 0 ? 0 : i - 1];
    const Vector3 b = points[i + 1 < points.size() ? i + 1 : i];
    Vector3 along = b - a;
    along.y = 0.0f;
    return Vector3::Cross(Vector3::up(), along.normalized()).normalized();
}

}  // namespace

// Finds or creates the mesh for a piece. Rounding is downward, so x = -1 falls in cell -1 and not
// in cell 0 with x = 1. Each call counts as one piece, however many quads the caller then adds.
// The meshes are held by pointer, so a returned reference stays good when other chunks are added.
Mesh& StaticBatch::ChunkAt(Vector3 p, Reach reach) {
    const float side = reach == Reach::Always ? chunkSize : DetailChunkSize;
    const Key key{int(std::floor(p.x / side)), int(std::floor(p.z / side))};
    std::unique_ptr<Mesh>& mesh =
        reach == Reach::Always ? chunks[key] : details[key][reach == Reach::Near ? 0 : 1];
    if (!mesh) mesh = std::make_unique<Mesh>();
    ++pieces;
    return *mesh;
}

// Corners must run around the quad, in either direction, because the winding is fixed here to
// agree with `facing`. For a = (0,0,0), b = (1,0,0), c = (1,0,1), d = (0,0,1), the cross product
// points down; with `facing` up, b and d swap and the order becomes a, d, c, b. The a-c diagonal,
// and so the surface, stays the same.
void StaticBatch::Quad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 facing, Color color) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    // When a, b and c lie on one line the first triangle has no normal, so the other triangle
    // decides.
    if (n.sqrMagnitude() < 1e-12f) n = Vector3::Cross(c - a, d - a);
    if (Vector3::Dot(n, facing) < 0.0f) std::swap(b, d);
    // The stored normal is the requested facing, not the computed one, and all four corners share
    // it. Vertices are not shared between quads, which keeps edges hard.
    const Vector3 normal = facing.normalized();
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (Vector3 p : {a, b, c, d}) {
        m.vertices.push_back(p);
        m.normals.push_back(normal);
        m.uv.push_back({0.0f, 0.0f});
        m.colors.push_back(color);
    }
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The centre alone picks the chunk, so a box that straddles a cell border still goes whole into
// one mesh.
void StaticBatch::AddBox(Vector3 centre, Quaternion rotation, Vector3 size, Color color, Reach reach) {
    Mesh& m = ChunkAt(centre, reach);
    Sides(m, centre, rotation, size, color);
    const Vector3 h = size * 0.5f;
    auto corner = [&](float sx, float sy, float sz) {
        return centre + rotation * Vector3(sx * h.x, sy * h.y, sz * h.z);
    };
    Quad(m, corner(-1, 1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(-1, 1, 1), rotation * Vector3::up(),
         color);
}

// Four walls with neither top nor floor, for shapes whose top is covered some other way; they
// always go to the main grid.
void StaticBatch::AddSides(Vector3 centre, Quaternion rotation, Vector3 size, Color color) {
    Sides(ChunkAt(centre, Reach::Always), centre, rotation, size, color);
}

void StaticBatch::Sides(Mesh& m, Vector3 centre, Quaternion rotation, Vector3 size, Color color) {
    const Vector3 h = size * 0.5f;
    auto corner = [&](float sx, float sy, float sz) {
        return centre + rotation * Vector3(sx * h.x, sy * h.y, sz * h.z);
    };
    const Vector3 axes[3] = {rotation * Vector3::right(), rotation * Vector3::up(),
                             rotation * Vector3::forward()};
    // Each side: its outward axis and four corners around it. No floor: boxes stand on the ground.
    for (float s : {-1.0f, 1.0f}) {
        // The sign `s` picks the side and also flips the axis, so both walls of a pair face
        // outward.
        Quad(m, corner(s, -1, -1), corner(s, 1, -1), corner(s, 1, 1), corner(s, -1, 1), axes[0] * s, color);
        Quad(m, corner(-1, -1, s), corner(1, -1, s), corner(1, 1, s), corner(-1, 1, s), axes[2] * s, color);
    }
}

void StaticBatch::AddMesh(const Mesh& mesh, Vector3 position, Quaternion rotation, Vector3 scale, Color color,
                          Reach reach) {
    Mesh& m = ChunkAt(position, reach);
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    // Normals scale by the inverse, or they would tilt off a stretched surface: with a scale of
    // (2,1,1), a normal of (0.71,0.71,0) becomes (0.45,0.89,0) after normalizing. A zero scale
    // gives 0 here instead of a division by zero.
    const Vector3 inverse{scale.x != 0 ? 1 / scale.x : 0, scale.y != 0 ? 1 / scale.y : 0,
                          scale.z != 0 ? 1 / scale.z : 0};
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        m.vertices.push_back(position + rotation * Vector3::Scale(mesh.vertices[i], scale));
        // Meshes without normals get an upward one, and those without colours count as white, so
        // the tint passes through unchanged. Each chunk's vertex arrays thus keep equal lengths.
        Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up();
        m.normals.push_back((rotation * Vector3::Scale(n, inverse)).normalized());
        m.uv.push_back({0.0f, 0.0f});
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
        m.colors.push_back(Color(c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a));
    }
    // Indices shift past the vertices already in the chunk: with 24 there, index 2 becomes 26.
    for (std::uint32_t t : mesh.triangles) m.triangles.push_back(base + t);
}

// `left` and `right` are both offsets along the rightward side, so a negative value lies left of
// the line. The middle point picks the chunk for the whole strip, which is why long lines are best
// passed in shorter runs. Fewer than two points add nothing.
void StaticBatch::AddBand(const std::vector<Vector3>& points, float left, float right, float lift,
                          Color color, Reach reach) {
    if (points.size() < 2) return;
    Mesh& m = ChunkAt(points[points.size() / 2], reach);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector3 ra = RightAt(points, i), rb = RightAt(points, i + 1);
        const Vector3 up{0.0f, lift, 0.0f};
        Quad(m, points[i] + ra * left + up, points[i] + ra * right + up, points[i + 1] + rb * right + up,
             points[i + 1] + rb * left + up, Vector3::up(), color);
    }
}

void StaticBatch::AddWall(const std::vector<Vector3>& points, float offset, float bottom, float top,
                          bool toRight, Color color, Reach reach) {
    if (points.size() < 2) return;
    Mesh& m = ChunkAt(points[points.size() / 2], reach);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector3 ra = RightAt(points, i), rb = RightAt(points, i + 1);
        const Vector3 a = points[i] + ra * offset, b = points[i + 1] + rb * offset;
        // The average of both ends' sides, turned around for a wall seen from the left; Quad winds
        // the face to match.
        const Vector3 facing = (ra + rb) * (toRight ? 0.5f : -0.5f);
        Quad(m, a + Vector3(0, bottom, 0), b + Vector3(0, bottom, 0), b + Vector3(0, top, 0),
             a + Vector3(0, top, 0), facing, color);
    }
}

namespace {

// Gives null for a missing or empty mesh, which callers use to skip the object. Only the copy
// gives up its arrays on upload, so the batch can still be built or merged again.
std::shared_ptr<Mesh> Copy(const Mesh* source, const std::string& name) {
    if (!source || source->vertices.empty()) return nullptr;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->vertices = source->vertices;
    mesh->normals = source->normals;
    mesh->uv = source->uv;
    mesh->colors = source->colors;
    mesh->triangles = source->triangles;
    mesh->RecalculateBounds();
    mesh->releaseArraysOnUpload = true;  // scenery: nothing reads it back
    mesh->MarkModified();
    return mesh;
}

}  // namespace

std::vector<GameObject*> StaticBatch::Build(Scene& scene, Transform* parent, const std::string& name,
                                            std::shared_ptr<Material> material, int layer,
                                            bool castShadows) const {
    std::vector<GameObject*> out;
    auto draw = [&](GameObject* go, std::shared_ptr<Mesh> mesh) {
        go->layer = layer;
        go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
        auto* renderer = go->AddComponent<MeshRenderer>();
        renderer->SetMaterial(material);
        renderer->castShadows = castShadows;
        out.push_back(go);
    };
    auto place = [](const Key& key) { return std::to_string(key.first) + "," + std::to_string(key.second); };
    for (const auto& [key, source] : chunks) {
        auto mesh = Copy(source.get(), name);
        if (mesh) draw(scene.CreateGameObject(name + " " + place(key), parent), std::move(mesh));
    }
    for (const auto& [key, pair] : details) {
        auto near = Copy(pair[0].get(), name + " Detail");
        // A cell with only far pieces gets no object.
        if (!near) continue;
        GameObject* go = scene.CreateGameObject(name + " Detail " + place(key), parent);
        auto* swap = go->AddComponent<ChunkDetail>();
        swap->Near = near;
        // Null when the cell has no far pieces.
        swap->Far = Copy(pair[1].get(), name + " Far");
        swap->Distance = DetailDistance;
        // The object starts with its near mesh. The move comes last because the swap component
        // needs its own hold on that mesh first.
        draw(go, std::move(near));
    }
    return out;
}

// Joins the main chunks and the near details into one mesh; far meshes are left out, as they take
// the near ones' place at a distance. An empty batch gives an empty mesh, not null.
std::shared_ptr<Mesh> StaticBatch::Merged(const std::string& name) const {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    auto append = [&](const Mesh* source) {
        if (!source) return;
        const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        mesh->vertices.insert(mesh->vertices.end(), source->vertices.begin(), source->vertices.end());
        mesh->normals.insert(mesh->normals.end(), source->normals.begin(), source->normals.end());
        mesh->uv.insert(mesh->uv.end(), source->uv.begin(), source->uv.end());
        mesh->colors.insert(mesh->colors.end(), source->colors.begin(), source->colors.end());
        for (std::uint32_t t : source->triangles) mesh->triangles.push_back(base + t);
    };
    for (const auto& [key, source] : chunks) append(source.get());
    for (const auto& [key, pair] : details) append(pair[0].get());
    mesh->RecalculateBounds();
    mesh->MarkModified();
    return mesh;
}

std::shared_ptr<Material> StaticBatch::SceneryMaterial() {
    // Held weakly: callers share one material while any of them keeps it, and the next call after
    // the last release makes a new one. A change to it shows on everything that uses it.
    static std::weak_ptr<Material> shared;
    if (auto m = shared.lock()) return m;
    auto m = std::make_shared<Material>(Shader::Find("Standard"));
    m->name = "Scenery";
    m->SetColor(Color::white());
    m->SetFloat("_Glossiness", 0.1f);
    shared = m;
    return m;
}

}  // namespace content
