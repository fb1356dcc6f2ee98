#pragma once
// The diagnostics overlay: the newest lines of the log over the top of the
// game, errors in red and warnings in yellow, toggled by a key (F2), with a
// screenshot key (F12) and button that save the screen as a PNG in the data
// folder's "screenshots" (the path goes to the log, so it shows in the viewer).
// Drawn on its own interface above the game's and the adverts'.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/key_code.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_sprite.hpp"

namespace game {

class LogViewer : public engine::Component {
public:
    static constexpr const char* ShowSetting = "diagnostics.show_log";  // open at start
    static constexpr int Lines = 16;

    // Builds the overlay's interface on a new root object, hidden unless the setting opens it.
    static LogViewer* AddTo(engine::Scene& scene);

    // Saves the frame being drawn to a file; the app sets it (unset: the screenshot is refused with a log
    // line).
    static inline std::function<void(const std::string& path)> RequestScreenshot;

    engine::KeyCode ToggleKey = engine::KeyCode::F2;
    engine::KeyCode ScreenshotKey = engine::KeyCode::F12;
    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::UILabel> Title;
    std::vector<engine::Ref<engine::UILabel>> LineLabels;  // top to bottom

    bool IsShowing() const;
    void Show(bool on);
    // Asks for a screenshot at the next free "screenshot-NNNN.png"; returns its path ("" when refused).
    std::string TakeScreenshot();

    int ExecutionOrder() const override { return 60; }
    void Update() override;

private:
    void Refresh();
    std::uint64_t shownCount = ~std::uint64_t{0};
};

}  // namespace game
