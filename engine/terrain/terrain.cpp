#include "engine/terrain/terrain.hpp"

#include <cstdint>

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
    if (changed && mesh) Flush();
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

void Terrain::Flush() {
    if (!terrainData || terrainData->heightmapResolution() < 2) return;
    const TerrainData& d = *terrainData;
    const int res = d.heightmapResolution();
    GameObject* go = gameObject();
    if (!mesh) mesh = std::make_shared<Mesh>();
    mesh->name = "Terrain " + go->name;
    mesh->Clear();
    const std::size_t count = std::size_t(res) * std::size_t(res);
    mesh->vertices.reserve(count);
    mesh->normals = GetSampleNormals();
    // Texture coordinates only serve a texture: untextured ground keeps none.
    std::shared_ptr<Material> material = materialTemplate;
    if (!material)
        if (auto* existing = go->GetComponent<MeshRenderer>()) material = existing->material();
    const bool textured = material && material->mainTexture();
    if (textured) mesh->uv.reserve(count);
    const float step = 1.0f / float(res - 1);
    for (int y = 0; y < res; ++y) {
        for (int x = 0; x < res; ++x) {
            mesh->vertices.emplace_back(float(x) * step * d.size.x, d.GetHeight(x, y),
                                        float(y) * step * d.size.z);
            if (textured) mesh->uv.emplace_back(float(x) * step, float(y) * step);
        }
    }
    if (d.colors.size() == count) {
        mesh->colors.reserve(count);
        for (Color32 c : d.colors) mesh->colors.push_back(c.ToColor());
    }
    // Each quad is split along the same diagonal as the height-field collider
    // (from column x, row y+1 to column x+1, row y), so what is drawn is what is hit.
    mesh->triangles.reserve(std::size_t(res - 1) * std::size_t(res - 1) * 6);
    for (int y = 0; y + 1 < res; ++y) {
        for (int x = 0; x + 1 < res; ++x) {
            auto a = std::uint32_t(y * res + x), b = a + 1, dd = a + std::uint32_t(res), c = dd + 1;
            mesh->triangles.insert(mesh->triangles.end(), {a, dd, b, b, dd, c});
        }
    }
    mesh->RecalculateBounds();
    // Physics reads the height field, not the mesh: the GPU copy is enough.
    mesh->releaseArraysOnUpload = true;
    mesh->MarkModified();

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

}  // namespace engine
