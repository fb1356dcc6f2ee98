#pragma once
// The in-game speed and siren readouts, refreshed every frame while the
// in-game screen shows unless set to manual update.
#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class UILabel;
}

namespace game {

class IngameLabelManager : public engine::Component {
public:
    enum class LabelType : std::int32_t { Speed = 0, Siren = 1 };

    // The first one created wins.
    static inline IngameLabelManager* Instance = nullptr;

    engine::Ref<engine::UILabel> SpeedLabel;
    engine::Ref<engine::UILabel> SirenLabel;
    bool SpeedLabelManualUpdate = false;
    // The siren changes rarely: the roster asks for a refresh when it does.
    bool SirenLabelManualUpdate = true;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // An empty ForceLabel means the label's own reading.
    void UpdateLabel(LabelType Label, const std::string& ForceLabel);

    // "None", "Stinger", "Wail" or "Yelp"; the number for any other value.
    static std::string SirenName(int SirenType);
};

}  // namespace game
