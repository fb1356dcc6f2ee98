/*
 * Creates one object carrying the platform managers and registers the icon with the sharing
 * package's resources. The toast overlay is split in two: its component sits on the services
 * object, while the widgets it drives live under a separate UI root with a camera of their own.
 */
#include "content/platform/platform_services.hpp"

#include "content/ads/ad_services.hpp"

#include "content/platform/game_icon.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_panel.hpp"
#include "engine/ui/ui_root.hpp"
#include "game/platform/firebase_manager.hpp"
#include "game/platform/jar_loader.hpp"
#include "game/platform/share_manager.hpp"
#include "game/platform/toast_overlay.hpp"
#include "sdk/share/package_manager.hpp"

namespace content {
namespace {

using namespace engine;

// Its own interface, drawn after every other one, taking no input.
void AddToastOverlay(Scene& scene, GameObject* services) {
    GameObject* rootObj = scene.CreateGameObject("Toast UI");
    rootObj->AddComponent<UIRoot>();
    auto* camera = scene.CreateGameObject("Toast Camera", rootObj->transform())->AddComponent<UICamera>();
    // A high draw order on the camera and a high depth on the panel put the toast on top; the null
    // input source keeps its camera from taking touches.
    camera->drawOrder = 1000;
    camera->inputSource = nullptr;
    GameObject* panelObj = scene.CreateGameObject("Toast Panel", rootObj->transform());
    panelObj->AddComponent<UIPanel>()->SetDepth(1000);

    GameObject* stripObj = scene.CreateGameObject("Toast", panelObj->transform());
    auto* strip = stripObj->AddComponent<UISprite>();
    strip->SetSpriteName("Panel");
    strip->SetType(UISprite::Type::Sliced);
    strip->SetColor(Color{0.08f, 0.08f, 0.1f, 0.85f});
    strip->SetDimensions(640, 56);
    strip->SetPivot(UIPivot::Bottom);
    // The anchors repeat the size set above: 116 - 60 = 56 high, and 320 each side of the middle
    // makes 640 wide. Change both together.
    strip->bottomAnchor.Set(rootObj->transform(), 0.0f, 60);
    strip->topAnchor.Set(rootObj->transform(), 0.0f, 116);
    strip->leftAnchor.Set(rootObj->transform(), 0.5f, -320);
    strip->rightAnchor.Set(rootObj->transform(), 0.5f, 320);

    GameObject* textObj = scene.CreateGameObject("Toast Text", stripObj->transform());
    auto* text = textObj->AddComponent<UILabel>();
    text->SetDimensions(600, 40);
    text->SetDepth(1);
    text->SetFontSize(22);
    text->SetOverflow(UILabel::Overflow::ShrinkContent);
    // Insets of 20 at the sides and 8 at top and bottom leave 600 by 40 of the 640 by 56 strip,
    // the size given to the label.
    text->SetAnchor(stripObj->transform(), 20, 8, -20, -8);

    auto* overlay = services->AddComponent<game::ToastOverlay>();
    overlay->Background = strip;
    overlay->Text = text;
}

}  // namespace

engine::GameObject* AddPlatformServices(engine::Scene& scene) {
    sdk::AppResources::SetIcon(GameIcon::Png());
    engine::GameObject* services = scene.CreateGameObject("PlatformServices");
    auto* firebase = services->AddComponent<game::FirebaseManager>();
    firebase->uniqueGameIdentifier = "drive_game";
    services->AddComponent<game::JarLoader>();
    services->AddComponent<game::ShareManager>();
    AddAdServices(scene, services);
    AddToastOverlay(scene, services);
    return services;
}

}  // namespace content
