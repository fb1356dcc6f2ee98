#pragma once
// What the two advert placeholders share: the widget, screen height and
// density read at creation, the scene's left and top anchor offsets, and
// the reset and resize each enable starts with.
#include "engine/core/component.hpp"
#include "engine/math/vector2.hpp"

namespace engine {
class UIWidget;
}

namespace game {

class DisplayBannerPlaceholder : public engine::Component {
public:
    // The medium rectangle in density-independent points (1/160 inch).
    static constexpr float AdWidthPoints = 300.0f;
    static constexpr float AdHeightPoints = 250.0f;

    engine::UIWidget* SelfWidget = nullptr;
    float ScrHeight = 0.0f;
    float ScrDPI = 0.0f;
    engine::Vector2 StoredAlignmentAnchors{0.0f, 0.0f};

    void Awake() override;

    // Half to the even neighbour.
    static int Round(float value);

protected:
    // The density check, the anchors back to the scene's, and the widget
    // sized to the advert times `scale` (virtual units per pixel and more).
    void ResizeToAdvert(float scale);
};

}  // namespace game
