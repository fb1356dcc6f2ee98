#include "engine/terrain/terrain.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"

namespace engine {

void Terrain::SetNeighbors(Terrain* l, Terrain* t, Terrain* r, Terrain* b) {
    const bool changed = left.get() != l || top.get() != t || right.get() != r || bottom.get() != b;
    left = l;
    top = t;
    right = r;
    bottom = b;
    // A tile already built takes its edge normals from the new neighbours now.
    if (changed && !meshes.empty()) Flush();
}

Vector3 Terrain::GetPosition() const {
    return transform()->position();
}

float Terrain::SampleHeight(Vector3 worldPosition) const {
    Vector3 p = GetPosition();
    if (!terrainData) return p.y;
    return p.y + terrainData->GetInterpolatedHeight(worldPosition.x - p.x, worldPosition.z - p.z);
}

Terrain::TileHeights Terrain::LinkedTileHeights() const {
    // World heights are the tiles' positions plus their samples: read each
    // position once, not once per sample (each read walks the parents).
    TileHeights h;
    const Terrain* tiles[5] = {this, left.get(), right.get(), bottom.get(), top.get()};
    const int res = terrainData ? terrainData->heightmapResolution() : 0;
    for (int i = 0; i < 5; ++i) {
        const Terrain* t = tiles[i];
        if (!t || !t->terrainData || t->terrainData->heightmapResolution() != res) continue;
        h.data[i] = t->terrainData.get();
        h.baseY[i] = t->GetPosition().y;
    }
    return h;
}

bool Terrain::WorldSample(const TileHeights& h, int x, int y, float& height) const {
    const int res = terrainData->heightmapResolution();
    int tile = 0;
    if (x < 0 || x >= res || y < 0 || y >= res) {
        // One step past an edge is the neighbour's second sample from its shared edge.
        if (x == -1 && y >= 0 && y < res)
            tile = 1, x = res - 2;
        else if (x == res && y >= 0 && y < res)
            tile = 2, x = 1;
        else if (y == -1 && x >= 0 && x < res)
            tile = 3, y = res - 2;
        else if (y == res && x >= 0 && x < res)
            tile = 4, y = 1;
        else
            return false;
    }
    const TerrainData* d = h.data[tile];
    if (!d) return false;
    height = h.baseY[tile] + d->GetHeight(x, y);
    return true;
}

Vector3 Terrain::GetSampleNormal(int x, int y) const {
    if (!terrainData || terrainData->heightmapResolution() < 2) return Vector3::up();
    return SampleNormal(LinkedTileHeights(), x, y);
}

std::vector<Vector3> Terrain::GetSampleNormals() const {
    if (!terrainData || terrainData->heightmapResolution() < 2) return {};
    const int res = terrainData->heightmapResolution();
    const TileHeights h = LinkedTileHeights();
    std::vector<Vector3> normals;
    normals.reserve(std::size_t(res) * std::size_t(res));
    for (int y = 0; y < res; ++y)
        for (int x = 0; x < res; ++x) normals.push_back(SampleNormal(h, x, y));
    return normals;
}

Vector3 Terrain::SampleNormal(const TileHeights& h, int x, int y) const {
    const int res = terrainData->heightmapResolution();
    const float dx = terrainData->size.x / float(res - 1), dz = terrainData->size.z / float(res - 1);
    float centre = 0.0f;
    WorldSample(h, x, y, centre);
    // Central differences, one-sided where there is nothing beyond the edge.
    auto slope = [&](int ax, int ay, int bx, int by, float step) {
        float a = centre, b = centre;
        float span = 0.0f;
        if (WorldSample(h, ax, ay, a)) span += step;
        if (WorldSample(h, bx, by, b)) span += step;
        return span > 0.0f ? (b - a) / span : 0.0f;
    };
    float sx = slope(x - 1, y, x + 1, y, dx);
    float sz = slope(x, y - 1, x, y + 1, dz);
    return Vector3(-sx, 1.0f, -sz).normalized();
}

void Terrain::BuildMesh(Mesh& m, int step, float skirt, const std::vector<Vector3>& normals,
                        bool textured) const {
    const TerrainData& d = *terrainData;
    const int res = d.heightmapResolution();
    const int n = (res - 1) / step + 1;
    const bool coloured = d.colors.size() == std::size_t(res) * std::size_t(res);
    m.Clear();
    const std::size_t count = std::size_t(n) * std::size_t(n) + (skirt > 0.0f ? std::size_t(n) * 8 : 0);
    m.vertices.reserve(count);
    m.normals.reserve(count);
    if (coloured) m.colors.reserve(count);
    if (textured) m.uv.reserve(count);
    const float unit = 1.0f / float(res - 1);
    auto add = [&](int x, int y, float drop) {
        const std::size_t k = std::size_t(y) * std::size_t(res) + std::size_t(x);
        m.vertices.emplace_back(float(x) * unit * d.size.x, d.Heights()[k] - drop,
                                float(y) * unit * d.size.z);
        m.normals.push_back(normals[k]);
        if (coloured) m.colors.push_back(d.colors[k].ToColor());
        if (textured) m.uv.emplace_back(float(x) * unit, float(y) * unit);
        return std::uint32_t(m.vertices.size() - 1);
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) add(x * step, y * step, 0.0f);
    // Each quad is split along the same diagonal as the height-field collider
    // (from column x, row y+1 to column x+1, row y), so what is drawn is what is hit.
    m.triangles.reserve(std::size_t(n - 1) * std::size_t(n - 1) * 6 +
                        (skirt > 0.0f ? std::size_t(n) * 24 : 0));
    for (int y = 0; y + 1 < n; ++y) {
        for (int x = 0; x + 1 < n; ++x) {
            auto a = std::uint32_t(y * n + x), b = a + 1, dd = a + std::uint32_t(n), c = dd + 1;
            m.triangles.insert(m.triangles.end(), {a, dd, b, b, dd, c});
        }
    }
    if (skirt > 0.0f) {
        // Down from each edge, facing out of the tile: seen from a neighbour
        // whose edge lies lower, it covers the gap under this one.
        struct Edge {
            int x0, y0, dx, dy;
            Vector3 out;
        };
        const int last = res - 1;
        const Edge edges[4] = {{0, 0, 1, 0, Vector3::back()},
                               {last, 0, 0, 1, Vector3::right()},
                               {0, last, 1, 0, Vector3::forward()},
                               {0, 0, 0, 1, Vector3::left()}};
        for (const Edge& e : edges) {
            std::uint32_t prevTop = 0, prevBottom = 0;
            for (int i = 0; i < n; ++i) {
                const int x = e.x0 + e.dx * i * step, y = e.y0 + e.dy * i * step;
                const std::uint32_t top = std::uint32_t(e.dx ? i : e.x0 / step) +
                                          std::uint32_t(e.dy ? i : e.y0 / step) * std::uint32_t(n);
                const std::uint32_t bottom = add(x, y, skirt);
                if (i > 0) {
                    std::uint32_t q[4] = {prevTop, top, bottom, prevBottom};
                    const Vector3 face = Vector3::Cross(m.vertices[q[1]] - m.vertices[q[0]],
                                                        m.vertices[q[2]] - m.vertices[q[0]]);
                    if (Vector3::Dot(face, e.out) < 0.0f) std::swap(q[1], q[3]);
                    m.triangles.insert(m.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
                }
                prevTop = top;
                prevBottom = bottom;
            }
        }
    }
    m.RecalculateBounds();
    // Physics reads the height field, not the mesh: the GPU copy is enough.
    m.releaseArraysOnUpload = true;
    m.MarkModified();
}

Bounds Terrain::LevelBounds(int step, float skirt) const {
    // What BuildMesh's vertices span, without building them.
    const TerrainData& d = *terrainData;
    const int res = d.heightmapResolution();
    const int n = (res - 1) / step + 1;
    const float unit = 1.0f / float(res - 1);
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float h = d.Heights()[std::size_t(y * step) * std::size_t(res) + std::size_t(x * step)];
            lo = std::min(lo, h);
            hi = std::max(hi, h);
            const bool edge = x == 0 || y == 0 || x == n - 1 || y == n - 1;
            if (skirt > 0.0f && edge) lo = std::min(lo, h - skirt);
        }
    }
    const int last = (n - 1) * step;
    Bounds b;
    b.SetMinMax({0.0f, lo, 0.0f}, {float(last) * unit * d.size.x, hi, float(last) * unit * d.size.z});
    return b;
}

float Terrain::LevelError(int step) const {
    // Against the bilinear surface over the coarse cell: close to the drawn
    // triangles, and the same on both sides of the shared diagonal.
    const TerrainData& d = *terrainData;
    const int res = d.heightmapResolution();
    float worst = 0.0f;
    for (int y = 0; y < res; ++y) {
        const int y0 = std::min(y / step * step, res - 1 - step);
        const float v = float(y - y0) / float(step);
        for (int x = 0; x < res; ++x) {
            const int x0 = std::min(x / step * step, res - 1 - step);
            const float u = float(x - x0) / float(step);
            const float h00 = d.GetHeight(x0, y0), h10 = d.GetHeight(x0 + step, y0);
            const float h01 = d.GetHeight(x0, y0 + step), h11 = d.GetHeight(x0 + step, y0 + step);
            const float surface = (h00 * (1 - u) + h10 * u) * (1 - v) + (h01 * (1 - u) + h11 * u) * v;
            worst = std::max(worst, std::abs(surface - d.GetHeight(x, y)));
        }
    }
    return worst;
}

float Terrain::detailError(int l) const {
    return l >= 0 && l < int(errors.size()) ? errors[std::size_t(l)] : 0.0f;
}

void Terrain::Flush() {
    if (!terrainData || terrainData->heightmapResolution() < 2) return;
    const TerrainData& d = *terrainData;
    const int res = d.heightmapResolution();
    const std::size_t count = std::size_t(res) * std::size_t(res);
    GameObject* go = gameObject();
    // Texture coordinates only serve a texture: untextured ground keeps none.
    std::shared_ptr<Material> material = materialTemplate;
    if (!material)
        if (auto* existing = go->GetComponent<MeshRenderer>()) material = existing->material();
    const bool textured = material && material->mainTexture();
    // Levels while the samples still halve evenly.
    int levels = 1;
    while (levels <= int(detailDistances.size()) && (res - 1) % (1 << levels) == 0) ++levels;
    errors.assign(std::size_t(levels), 0.0f);
    float worst = 0.0f;
    for (int l = 1; l < levels; ++l) worst = std::max(worst, errors[std::size_t(l)] = LevelError(1 << l));
    // Deep enough for the largest step between two levels, and never nothing.
    const float skirt = levels > 1 ? 2.0f * worst + 1.0f : 0.0f;
    // Each level is built the first time it is drawn: of map 0's tiles and
    // their levels, most are never shown at once. Culling and the choice of
    // level need only the bounds.
    meshes.resize(std::size_t(levels));
    for (int l = 0; l < levels; ++l) {
        std::shared_ptr<Mesh>& m = meshes[std::size_t(l)];
        if (!m) m = std::make_shared<Mesh>();
        m->name = "Terrain " + go->name;
        if (l > 0) m->name += " lod" + std::to_string(l);
        m->Clear();
        m->bounds = LevelBounds(1 << l, skirt);
        m->build = [self = Ref<Terrain>(this), step = 1 << l, skirt, textured](Mesh& mesh) {
            if (self) self->BuildMesh(mesh, step, skirt, self->GetSampleNormals(), textured);
        };
    }
    level = std::min(level, levels - 1);
    choice.valid = false;
    std::shared_ptr<Mesh> mesh = meshes[std::size_t(level)];

    auto* filter = go->GetComponent<MeshFilter>();
    if (!filter) filter = go->AddComponent<MeshFilter>();
    filter->mesh = mesh;
    auto* renderer = go->GetComponent<MeshRenderer>();
    if (!renderer) renderer = go->AddComponent<MeshRenderer>();
    if (materialTemplate && renderer->material() != materialTemplate) renderer->SetMaterial(materialTemplate);
    if (!renderer->material()) renderer->SetMaterial(std::make_shared<Material>(Shader::Find("Standard")));
    renderer->castShadows = castShadows;

    auto* collider = go->GetComponent<TerrainCollider>();
    if (!collider) collider = go->AddComponent<TerrainCollider>();
    const float yScale = d.size.y > 0.0f ? d.size.y : 1.0f;
    std::vector<float> normalised(count);
    for (std::size_t k = 0; k < count; ++k) normalised[k] = d.Heights()[k] / yScale;
    collider->resolution = res;
    collider->size = {d.size.x, yScale, d.size.z};
    // A fresh vector (allocated while the old one lives) tells the physics world to rebuild.
    collider->heights = std::move(normalised);

    built = d.revision();
}

void Terrain::ChooseDetail(Vector3 viewer) {
    if (meshes.size() < 2) return;
    // To the nearest point of the ground's box (the full mesh's; its skirt hangs a little below).
    const Bounds& box = meshes[0]->bounds;
    const Vector3 local = viewer - GetPosition();
    // The level is a matter of distances to the box, which change no faster than the viewer moves:
    // closer to where it was chosen than the nearest of them, the choice stands (the camera sweeps
    // over 256 tiles every frame).
    if (choice.valid && (local - choice.from).sqrMagnitude() < choice.slack * choice.slack &&
        box.center == choice.box.center && box.extents == choice.box.extents &&
        detailErrorPerMetre == choice.errorPerMetre && detailDistances == choice.distances)
        return;
    const float distance = Vector3::Distance(local, box.ClosestPoint(local));
    int chosen = 0;
    for (int l = 1; l < int(meshes.size()); ++l) {
        if (distance < detailDistances[std::size_t(l - 1)]) break;
        if (errors[std::size_t(l)] > distance * detailErrorPerMetre) break;
        chosen = l;
    }
    float slack = std::numeric_limits<float>::max();
    for (int l = 1; l < int(meshes.size()); ++l) {
        slack = std::min(slack, std::abs(distance - detailDistances[std::size_t(l - 1)]));
        if (detailErrorPerMetre > 0.0f)
            slack = std::min(slack, std::abs(distance - errors[std::size_t(l)] / detailErrorPerMetre));
    }
    // Less a margin for the rounding of the distances.
    choice.slack = slack - 1e-3f - 1e-5f * distance;
    choice.valid = choice.slack > 0.0f;
    choice.from = local;
    choice.box = box;
    choice.distances = detailDistances;
    choice.errorPerMetre = detailErrorPerMetre;
    Show(chosen);
}

void Terrain::Show(int l) {
    if (l == level) return;
    level = l;
    if (auto* filter = GetComponent<MeshFilter>()) filter->mesh = meshes[std::size_t(l)];
}

}  // namespace engine
