/*
 * Sets up advertising on the services object from the settings. The ad manager is created first
 * and given its switches and ids, then a wait screen built hidden in the same scene; the consent
 * manager and the SDK's overlay are added after it. Settings are read once, during this call, so a
 * later change to them doesn't reach the manager through this code. The whole setup belongs before
 * the scene awakens, so the components find their fields filled in.
 */
#include "content/ads/ad_services.hpp"

#include <sstream>

#include "engine/platform/settings.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_panel.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "game/ads/personalisation_manager.hpp"
#include "sdk/ads/ad_overlay.hpp"

namespace content {
namespace {

using namespace engine;

// Google's published test ids: adverts that are safe to request while developing.
constexpr const char* TestAppId = "ca-app-pub-3940256099942544~3347511713";
// Each id falls back by itself, so setting only the banner id still leaves the other adverts on
// test ids.
constexpr const char* TestBannerId = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* TestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* TestRewardId = "ca-app-pub-3940256099942544/5224354917";

// Splits a comma-separated list, trimming spaces and tabs around each entry and dropping blank
// ones. For example " a1, ,b 2" gives "a1" and "b 2": the space inside an entry stays. Order and
// duplicates are kept.
std::vector<std::string> SplitIds(const std::string& text) {
    std::vector<std::string> ids;
    std::stringstream in(text);
    std::string id;
    while (std::getline(in, id, ',')) {
        const auto first = id.find_first_not_of(" \t");
        const auto last = id.find_last_not_of(" \t");
        // A blank piece has neither a first nor a last character to find, so checking one position
        // covers both. For " ab" the positions are 1 and 2, and 2 - 1 + 1 gives the length 2.
        if (first != std::string::npos) ids.push_back(id.substr(first, last - first + 1));
    }
    return ids;
}

game::AdMob_Manager::PlatformAdData IdsFromSettings() {
    game::AdMob_Manager::PlatformAdData d;
    d.appId = Settings::GetString(AdSettings::AppId, TestAppId);
    d.bannerId = Settings::GetString(AdSettings::BannerId, TestBannerId);
    d.interstitialId = Settings::GetString(AdSettings::InterstitialId, TestInterstitialId);
    d.rewardId = Settings::GetString(AdSettings::RewardId, TestRewardId);
    d.mediationMoPubAdUnitId = Settings::GetString(AdSettings::MediationUnitId, "");
    d.tagForChildDirectedTreatment = Settings::GetBool(AdSettings::ChildDirected, false);
    d.testDeviceIds = SplitIds(Settings::GetString(AdSettings::TestDeviceIds, ""));
    return d;
}

// A dimmed screen with a short note, shown for a moment before an interstitial.
GameObject* AddWaitScreen(Scene& scene) {
    GameObject* rootObj = scene.CreateGameObject("Interstitial Wait UI");
    rootObj->AddComponent<UIRoot>();
    auto* camera =
        scene.CreateGameObject("Interstitial Wait Camera", rootObj->transform())->AddComponent<UICamera>();
    camera->drawOrder = 800;
    GameObject* screen = scene.CreateGameObject("Interstitial Wait Screen", rootObj->transform());
    screen->AddComponent<UIPanel>()->SetDepth(800);
    auto* shade = scene.CreateGameObject("Shade", screen->transform())->AddComponent<UISprite>();
    shade->SetSpriteName("White");
    // An alpha of 0.82 leaves a little of the game visible behind the shade.
    shade->SetColor(Color{0.02f, 0.03f, 0.06f, 0.82f});
    // The shade is given no size of its own; it takes its extent from the UI root it is anchored
    // to.
    shade->SetAnchor(rootObj->transform());
    shade->blocksEvents = true;
    auto* text = scene.CreateGameObject("Wait Text", screen->transform())->AddComponent<UILabel>();
    // Depth 1 puts the note over the shade, which keeps its default depth.
    text->SetDepth(1);
    text->SetDimensions(800, 80);
    text->SetFontSize(40);
    text->SetText("[b]Advert loading...[/b]");
    // Only the screen object is switched off; its root and camera stay active. Activating the
    // returned object is thus enough to show the note.
    screen->SetActive(false);
    return screen;
}

}  // namespace

game::AdMob_Manager* AddAdServices(Scene& scene, GameObject* services) {
    auto* ads = services->AddComponent<game::AdMob_Manager>();
    ads->enableAdMob = Settings::GetBool(AdSettings::Enabled, true);
    ads->debugLogging = Settings::GetBool(AdSettings::DebugLogging, false);
    ads->enableTestMode = Settings::GetBool(AdSettings::TestMode, false);
    ads->platformAdData.AndroidAdData = IdsFromSettings();
    // Both platforms use the same ids, so this copy has to follow the line that reads them.
    ads->platformAdData.IosAdData = ads->platformAdData.AndroidAdData;
    ads->displayPreloadSmartBannerImmediately = Settings::GetBool(AdSettings::ShowPreloadedBanner, false);
    ads->interstitialWaitScreen = AddWaitScreen(scene);
    services->AddComponent<game::PersonalisationManager>();
    sdk::AdOverlay::AddTo(scene);
    return ads;
}

}  // namespace content
