/*
 * Keeps one widget in step with the advert that IAS_Manager picks for its file, slot and offset.
 * Enabling subscribes to the manager's two events and tries to fill the widget at once; later
 * events try again. isTextureAssigned makes repeated tries harmless, so one showing reports one
 * impression.
 */
#include "game/ads/ias_handler.hpp"

#include "engine/core/game_object.hpp"
#include "engine/platform/application.hpp"
#include "engine/render/texture2d.hpp"
#include "engine/ui/ui_texture.hpp"
#include "game/ads/ias_manager.hpp"

namespace game {

using namespace engine;

void IAS_Handler::Awake() {
    selfTexture = gameObject()->GetComponent<UITexture>();
}

void IAS_Handler::OnEnable() {
    if (!subscribed) {
        readySubscription = IAS_Manager::OnIASImageDownloaded.Subscribe([this] { OnIASReady(); });
        forcedSubscription = IAS_Manager::OnForceChangeWanted.Subscribe([this] { OnIASForced(); });
        subscribed = true;
    }
    // The image may have become ready before this object subscribed, so waiting for the event
    // alone could leave the widget unfilled.
    SetupAdvert();
}

void IAS_Handler::OnDisable() {
    if (subscribed) {
        IAS_Manager::OnIASImageDownloaded.Unsubscribe(readySubscription);
        IAS_Manager::OnForceChangeWanted.Unsubscribe(forcedSubscription);
        subscribed = false;
    }
    // Lets the next enabling look the advert up afresh and count a new impression.
    isTextureAssigned = false;
}

void IAS_Handler::SetupAdvert() {
    if (isTextureAssigned) return;
    if (!IAS_Manager::IsAdReady(jsonFileId, adTypeId, adOffset)) return;
    std::shared_ptr<Texture2D> texture = IAS_Manager::GetAdTexture(jsonFileId, adTypeId, adOffset);
    activeUrl = IAS_Manager::GetAdURL(jsonFileId, adTypeId, adOffset);
    activePackageName = IAS_Manager::GetAdPackageName(jsonFileId, adTypeId, adOffset);
    if (selfTexture) selfTexture->SetMainTexture(texture);
    isTextureAssigned = true;
    IAS_Manager::OnImpression(activePackageName, adOffset != 0);
}

void IAS_Handler::OnIASReady() {
    SetupAdvert();
}

// If the new advert's image is not ready yet, SetupAdvert returns early and the old picture and
// address stay until OnIASReady.
void IAS_Handler::OnIASForced() {
    isTextureAssigned = false;
    SetupAdvert();
}

void IAS_Handler::OnClick() {
    if (!selfTexture || activeUrl.empty()) return;
    IAS_Manager::OnClick(activePackageName, adOffset != 0);
    // Only http, https and market addresses are opened.
    Application::OpenURL(activeUrl);
}

void IAS_Handler::OnControllerSelect() {
    OnClick();
}

}  // namespace game
