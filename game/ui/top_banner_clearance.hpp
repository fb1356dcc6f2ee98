#pragma once
// Keeps top-anchored widgets below the banner advert the ads SDK shows at
// the top of the screen, so the banner never covers a readout or a button.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class UIRoot;
class UIWidget;
}  // namespace engine

namespace game {

class TopBannerClearance : public engine::Component {
public:
    engine::Ref<engine::UIRoot> Root;                    // the interface the widgets belong to
    std::vector<engine::Ref<engine::UIWidget>> Widgets;  // anchored to the screen's top
    int Margin = 8;                                      // interface units between banner and widgets
    int LayoutTop = 20;                                  // the widgets' own distance from the top

    // Units the widgets are moved down by now.
    int Shift() const { return shift; }

    void Update() override;

    // Units the widgets must move down for a banner whose bottom edge sits
    // `bannerBottomUnits` below the screen's top (0 without one).
    int ShiftFor(float bannerBottomUnits) const;

private:
    int shift = 0;
    int framesToCheck = 0;
};

}  // namespace game
