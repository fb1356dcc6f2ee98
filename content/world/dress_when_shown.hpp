#pragma once
// Builds a map's scenery the first frame its root is in the world, so a map
// that is never shown costs no meshes (map 1's countryside until it is
// entered).
#include <functional>

#include "content/world/city_dressing.hpp"
#include "engine/core/component.hpp"

namespace content {

class DressWhenShown : public engine::Component {
public:
    std::function<void(CityDressing&)> Dress;
    CityDressing Dressed;  // what the build made, once it has run

    bool IsDressed() const { return !Dress; }
    void Update() override;
};

}  // namespace content
