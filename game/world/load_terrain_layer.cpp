/*
 * Builds a terrain layer from a template, makes it the current area's layer and may then start
 * generation. The layer is swapped in whether or not generateOnStart is set; the flag only decides
 * about generating.
 */
#include "game/world/load_terrain_layer.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "sdk/terrain/terrain_area_2d.hpp"
#include "sdk/terrain/terrain_layer.hpp"

namespace game {

using namespace engine;

void LoadTerrainLayer::Start() {
    // Must come before Generate, so that the area already holds the new layer.
    InstantiateTerrainLayer();
    if (!generateOnStart) return;
    if (sdk::TerrainArea2D* area = sdk::TerrainArea2D::Current())
        area->Generate(instantGenerate, GenerateOutputId);
}

void LoadTerrainLayer::InstantiateTerrainLayer() {
    if (!terrainLayerTemplate) return;
    sdk::TerrainArea2D* area = sdk::TerrainArea2D::Current();
    if (!area) return;
    // A prefab shows what it carries only once built: a copy without a layer is taken back.
    GameObject* copy = gameObject()->scene()->Instantiate(terrainLayerTemplate);
    auto* layer = copy ? copy->GetComponent<sdk::TerrainLayer>() : nullptr;
    if (!layer) {
        Debug::LogError("LoadTerrainLayer on '" + name() + "': template '" + terrainLayerTemplate.name +
                        "' carries no terrain layer");
        if (copy) Object::DestroyImmediate(copy);
        return;
    }
    // The old layer goes only once the copy has proved to carry one, so a bad template leaves the
    // area as it was.
    if (sdk::TerrainLayer* old = area->Layer.get(); old && old != layer) Object::Destroy(old->gameObject());
    area->Layer = layer;
    layer->CollectItems(false);
}

}  // namespace game
