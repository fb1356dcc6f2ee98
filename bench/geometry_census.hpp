/*
 * Walks a scene after a frame and sums up what was drawn and what could cast shadows, grouped by a
 * label for the kind of scenery. Take visits the active objects, asks KindOf for each renderer's
 * label and adds its mesh to the main tally, the shadow tally, both or neither. Report then turns
 * the two tallies into benchmark counters. Take relies on the visibility flags of the renderers,
 * so a frame must have been rendered before it runs.
 */
#pragma once
// What the last rendered frame submitted, by kind of scenery: the renderers
// the main camera drew (the ones it saw, within their layer's draw distance)
// and the shadow casters inside its light's box, with their triangles and
// vertices. Read after a frame; the renderer's own counters only give totals.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shadow_projection.hpp"
#include "engine/terrain/terrain.hpp"

namespace bench {

struct GeometryCensus {
    struct Count {
        int renderers = 0;
        long long triangles = 0;
        long long vertices = 0;
    };
    std::map<std::string, Count> main, shadow;

    // The kind a renderer belongs to, from its layer, its mesh and the root it hangs under.
    static std::string KindOf(const engine::MeshRenderer& r) {
        // The tests below run in order and the first match wins, so an object on the Traffic layer
        // is "traffic" whatever its mesh is called.
        const engine::GameObject* go = r.gameObject();
        const std::string layer = engine::LayerMask::LayerToName(go->layer);
        if (const auto* t = go->GetComponent<engine::Terrain>())
            return t->detailLevel() ? "terrain_lod" + std::to_string(t->detailLevel()) : "terrain";
        if (go->name == "Lake") return "lake";
        if (layer == "Traffic") return "traffic";
        if (layer == "Props") return "props";
        const engine::Mesh* mesh = r.mesh();
        std::string name = mesh ? mesh->name : std::string();
        // Batched scenery: "<batch>", "<batch> Detail" (drawn near) and "<batch> Far" (its stand-in).
        std::string reach;
        for (const char* suffix : {" Detail", " Far"}) {
            const std::string s = suffix;
            // The strict size test keeps the subtraction from wrapping and leaves at least one
            // character of the name. "City Detail" becomes "City" with reach "_near", and so ends
            // as "scenery_near".
            if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
                name.resize(name.size() - s.size());
                reach = s == " Detail" ? "_near" : "_far";
            }
        }
        // Roads drop the reach, so near and far batches are counted together.
        if (name == "Asphalt" || name == "Junction Pad") return "roads";
        if (name == "City" || name == "Countryside") return "scenery" + reach;
        if (name == "Road Markings") return "markings" + reach;
        // An unnamed mesh is labelled by the topmost object of its hierarchy.
        const engine::Transform* t = go->transform();
        while (t->parent()) t = t->parent();
        return "other:" + (name.empty() ? t->gameObject()->name : name);
    }

    static GeometryCensus Take(engine::Scene& scene) {
        GeometryCensus out;
        engine::Camera* camera = engine::Camera::main();
        engine::Light* light = engine::Light::Brightest(&scene);
        const bool shadows = camera && light && light->shadows == engine::LightShadows::Simple;
        // Without shadows the identity matrix only fills the constructor argument; the box is not
        // tested then, because the shadows flag is checked first.
        const engine::Frustum box(
            shadows ? engine::ShadowProjection::Fit(*camera, light->transform()->forward().normalized(),
                                                    light->shadowDistance)
                    : engine::Matrix4x4::identity());
        for (engine::GameObject* go : scene.AllObjects()) {
            if (!go->activeInHierarchy()) continue;
            for (engine::MeshRenderer* r : go->GetComponents<engine::MeshRenderer>()) {
                engine::Mesh* mesh = r->mesh();
                if (!mesh || !r->enabled()) continue;
                // With no main camera this filter is skipped, and shadows is already false.
                if (camera && !engine::LayerMask(camera->cullingMask).Contains(go->layer)) continue;
                const auto tris = static_cast<long long>(mesh->indexCount() / 3);
                const auto verts = static_cast<long long>(mesh->vertexCount());
                const std::string kind = KindOf(*r);
                auto add = [&](Count& c) {
                    ++c.renderers;
                    // The whole mesh counts once per material: 900 indices with two materials give
                    // 600 triangles. A renderer without materials still counts as a renderer but
                    // adds no triangles.
                    c.triangles += tris * static_cast<long long>(r->materials.size());
                    c.vertices += verts * static_cast<long long>(r->materials.size());
                };
                if (r->isVisible()) add(out.main[kind]);
                // Independent of isVisible, since a caster out of the camera's view can still
                // throw a shadow into it.
                if (shadows && r->castShadows && box.Intersects(r->bounds())) {
                    // One material in the opaque queue range is enough. Null entries are passed
                    // over, and a renderer with only later queues is left out of the shadow tally.
                    bool opaque = false;
                    for (const auto& m : r->materials)
                        opaque = opaque || (m && m->renderQueue() <= engine::RenderQueue::GeometryLast);
                    if (opaque) add(out.shadow[kind]);
                }
            }
        }
        return out;
    }

    // Counters "main_tris", "shadow_tris" and one per kind ("tris_terrain", "shadow_tris_city", ...).
    void Report(benchmark::State& state) const {
        auto put = [&](const std::map<std::string, Count>& counts, const std::string& prefix) {
            long long tris = 0, verts = 0;
            for (const auto& [kind, c] : counts) {
                // The prefix comes first, so a kind appears as "tris_roads" or
                // "shadow_tris_roads". Kinds that were not met get no counter.
                state.counters[prefix + "tris_" + kind] = static_cast<double>(c.triangles);
                tris += c.triangles;
                verts += c.vertices;
            }
            // With the empty prefix the main totals are named "tris" and "verts". Vertices are
            // reported only as totals, not per kind.
            state.counters[prefix + "tris"] = static_cast<double>(tris);
            state.counters[prefix + "verts"] = static_cast<double>(verts);
        };
        put(main, "");
        put(shadow, "shadow_");
    }
};

}  // namespace bench
