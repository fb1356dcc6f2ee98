#pragma once
// Marks what a vehicle draws for the "highlight vehicle" effect: every mesh
// of its object and children writes stencil 1, which the effect's mask
// reads. A material the vehicle shares with anything else gets a marked
// copy of its own, so only the vehicle is marked. Parts added later (a
// rider put back after a crash) are marked the next time it is enabled.
#include <memory>
#include <vector>

#include "engine/core/component.hpp"

namespace engine {
class Material;
}

namespace game {

class VehicleStencilMark : public engine::Component {
public:
    static constexpr int StencilRef = 1;

    void Awake() override { Mark(); }
    void OnEnable() override { Mark(); }

    // Marks every mesh renderer below this object, inactive ones included.
    void Mark();
    // The material draws stencil 1 wherever it is drawn.
    static bool WritesStencil(const engine::Material& material);

private:
    // The marked copies made so far, so a shared material is copied once.
    std::vector<std::pair<std::shared_ptr<engine::Material>, std::shared_ptr<engine::Material>>> copies;
};

}  // namespace game
