#pragma once
// The distance totals on their own label, written each time it is shown.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class UILabel;
}

namespace game {

class DisplayMilesDriven : public engine::Component {
public:
    engine::Ref<engine::UILabel> SelfUILabel;

    void Awake() override;
    void OnEnable() override;
};

}  // namespace game
