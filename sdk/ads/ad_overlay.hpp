#pragma once
// The desktop face of the ads SDK stand-in: draws what the SDK has on the
// screen over the game, as the native views of the real SDK sit over the
// game's surface. Banners are house creatives reading "Advertisement" at
// their anchored place and size in density points; a full-screen advert
// covers the window with a close button (Escape closes it too), the
// rewarded one counting down to its reward; the mediation test suite lists
// the adapters. While a full-screen advert shows it holds the input's focus
// (engine::Input::CaptureFocus), so the game reads no key or click meant for it. Headless the same objects
// update and nothing is drawn.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "sdk/ads/ad_screen.hpp"

namespace sdk {

class AdOverlay : public engine::Component {
public:
    // Builds the overlay's own interface (drawn above the game's, below
    // toasts) on a new root object; returns the component.
    static AdOverlay* AddTo(engine::Scene& scene);

    struct BannerWidgets {
        engine::Ref<engine::UISprite> Frame;
        engine::Ref<engine::UILabel> Text;
        engine::Ref<engine::UILabel> Badge;
    };

    engine::Ref<engine::UIRoot> Root;
    std::vector<BannerWidgets> Banners;  // a pool; one per banner on screen
    engine::Ref<engine::UISprite> Backdrop;
    engine::Ref<engine::UILabel> FullScreenTitle;
    engine::Ref<engine::UILabel> FullScreenText;
    engine::Ref<engine::UISprite> CloseButton;
    engine::Ref<engine::UISprite> TestSuitePanel;
    engine::Ref<engine::UILabel> TestSuiteText;

    int ExecutionOrder() const override { return 50; }
    void Update() override;
    void OnDisable() override;

private:
    void PlaceInPoints(engine::UIWidget& widget, float x, float y, float w, float h) const;
    void ShowBanners(const AdScreenState& state);
    void ShowFullScreen(const AdScreenState& state);
};

}  // namespace sdk
