#pragma once
// Shows one in-house advert on the texture widget of its object: the advert
// at display offset `adOffset` of slot `adTypeId` in file `jsonFileId`. It
// fills the widget once the image is ready, reports one impression per
// showing, and opens the advertised game's store page on a tap or a
// controller confirm.
#include <string>

#include "engine/core/component.hpp"
#include "engine/ui/ui_event_handler.hpp"
#include "game/platform/atomic_event.hpp"

namespace engine {
class UITexture;
}

namespace game {

class IAS_Handler : public engine::Component, public engine::UIEventHandler {
public:
    int jsonFileId = 0;
    int adTypeId = 1;
    int adOffset = 0;  // 0 = main, above 0 = back screen

    engine::UITexture* selfTexture = nullptr;
    std::string activeUrl;
    std::string activePackageName;
    bool isTextureAssigned = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetupAdvert();
    void OnIASReady();
    void OnIASForced();
    void OnClick() override;
    // The controller menu navigation confirmed this advert.
    void OnControllerSelect();

private:
    AtomicEvent<>::Subscription readySubscription{};
    AtomicEvent<>::Subscription forcedSubscription{};
    bool subscribed = false;
};

}  // namespace game
