#pragma once
// The settings screen's panel: one button per option, captioned with its
// value; choosing one steps the option and rewrites every caption (a
// change such as the control method can show in another row).
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "game/ui/game_settings.hpp"

namespace engine {
class UILabel;
}

namespace game {

class SettingsMenu : public engine::Component {
public:
    struct Row {
        GameSettings::Option Option;
        engine::Ref<engine::UILabel> Caption;
    };
    std::vector<Row> Rows;

    // The captions follow changes made elsewhere (F11, the controls screen).
    void OnEnable() override;
    void Choose(GameSettings::Option option);
    void Refresh();
};

}  // namespace game
