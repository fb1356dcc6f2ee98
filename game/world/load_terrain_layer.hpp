#pragma once
// Gives the generator's current area its terrain layer from a template and,
// when asked, generates the terrain.
#include "engine/core/component.hpp"
#include "engine/core/prefab.hpp"

namespace game {

class LoadTerrainLayer : public engine::Component {
public:
    // Output id handed to the generator: heights and layers.
    static constexpr int GenerateOutputId = 6;

    engine::Prefab terrainLayerTemplate;
    bool generateOnStart = false;
    bool instantGenerate = false;

    void Start() override;
    void InstantiateTerrainLayer();
};

}  // namespace game
