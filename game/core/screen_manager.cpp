/*
 * Opens and closes panels and passes each new top screen through LogScreen, which updates the
 * history, reports to analytics and sets the banner. SetScreen puts a screen on top; HideScreen
 * drops the newest entry and logs the one before it again. Panel visibility and history are
 * separate state, so changing one does not by itself change the other.
 */
#include "game/core/screen_manager.hpp"

#include <algorithm>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "game/ads/admob_manager.hpp"
#include "game/platform/firebase_analytics_manager.hpp"

namespace game {

using namespace engine;

void ScreenManager::Awake() {
    if (!Instance) Instance = this;
}

void ScreenManager::OnDestroy() {
    // Only the registered instance clears the pointer, so destroying a duplicate leaves the first
    // one in place.
    if (Instance == this) Instance = nullptr;
}

const char* ScreenManager::AnalyticsName(ScreenType type) {
    switch (type) {
        case ScreenType::Loading:
            return "Loading";
        case ScreenType::Menu:
            return "Main Menu";
        case ScreenType::Ingame:
            return "Ingame";
        case ScreenType::Pause:
            return "Pause";
        case ScreenType::Backscreen:
            return "Backscreen";
        case ScreenType::ControlSelect:
            return "Control Select";
        case ScreenType::OutOfFuel:
            return "Out of Fuel";
        case ScreenType::LevelSelect:
            return "Level Selection";
        case ScreenType::BikeSelect:
            return "Bike Selection";
        case ScreenType::ControlSelectAdvanced:
            return "Control Select Advanced";
        case ScreenType::AdPersonalisation:
            return "Ad Personalisation";
    }
    return "Unknown Screen";
}

// The test uses the real size of ScreenObj, which can differ from ScreenCount: with 10 panels,
// AdPersonalisation (10) is refused. An empty slot is also logged and gives null, so callers need
// just one null check.
GameObject* ScreenManager::Panel(ScreenType type, const char* operation) const {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(ScreenObj.size())) {
        Debug::LogError(std::string("ScreenManager.") + operation + ": screen " + std::to_string(index) +
                        " is outside the " + std::to_string(ScreenObj.size()) + " panels");
        return nullptr;
    }
    GameObject* panel = ScreenObj[static_cast<std::size_t>(index)].get();
    if (!panel)
        Debug::LogError(std::string("ScreenManager.") + operation + ": screen " + std::to_string(index) +
                        " has no panel");
    return panel;
}

void ScreenManager::SetScreen(ScreenType RequestedScreen, bool CloseOthers) {
    // Looked up before anything is closed, so a bad request leaves the current screens as they
    // were.
    GameObject* panel = Panel(RequestedScreen, "SetScreen");
    if (!panel) return;
    // This also closes the requested panel if it is open; the call after the loop opens it again.
    if (CloseOthers)
        for (const Ref<GameObject>& other : ScreenObj)
            if (other) other->SetActive(false);
    panel->SetActive(true);
    LogScreen(RequestedScreen);
}

void ScreenManager::HideScreen(ScreenType RequestedScreen) {
    GameObject* panel = Panel(RequestedScreen, "HideScreen");
    // A panel that is already hidden must stop here, or the pop below would remove another
    // screen's entry.
    if (!panel || !panel->activeSelf() || ActiveScreens.empty()) return;
    panel->SetActive(false);
    // The most recent entry goes, whichever screen was hidden.
    ActiveScreens.pop_back();
    // With Menu, Ingame, Pause in the history, hiding Pause logs Ingame again and restores its
    // banner at the top. No panel is opened here, so the screen below must still be open. When the
    // history runs empty, the banner stays as it is.
    if (!ActiveScreens.empty()) LogScreen(ActiveScreens.back());
}

// Tests the range without logging, so it can be asked every frame, as AccelerometerManager::Update
// does through IsIngame, without filling the log.
bool ScreenManager::IsScreenActive(ScreenType RequestedScreen) const {
    const int index = static_cast<int>(RequestedScreen);
    if (index < 0 || index >= static_cast<int>(ScreenObj.size())) return false;
    const GameObject* panel = ScreenObj[static_cast<std::size_t>(index)].get();
    return panel && panel->activeSelf();
}

bool ScreenManager::IsScreenTopmost(ScreenType RequestedScreen) const {
    if (ActiveScreens.empty()) {
        Debug::LogError("ScreenManager.IsScreenTopmost: no screen has been shown yet");
        return false;
    }
    return ActiveScreens.back() == RequestedScreen;
}

// Erasing before adding keeps each type unique: Menu, Ingame, Pause becomes Ingame, Pause, Menu
// when Menu is requested.
void ScreenManager::AddScreenToActiveOrBringToFront(ScreenType RequestedScreen) {
    auto it = std::find(ActiveScreens.begin(), ActiveScreens.end(), RequestedScreen);
    if (it != ActiveScreens.end()) ActiveScreens.erase(it);
    ActiveScreens.push_back(RequestedScreen);
}

// Does not open the panel. Called alone, it makes a screen topmost in the history even if its
// panel is closed.
void ScreenManager::LogScreen(ScreenType RequestedScreen) {
    AddScreenToActiveOrBringToFront(RequestedScreen);
    FirebaseAnalyticsManager::LogScreen(AnalyticsName(RequestedScreen));
    ApplyBannerWish(RequestedScreen);
}

void ScreenManager::ApplyBannerWish(ScreenType type) {
    switch (type) {
        case ScreenType::Loading:
        case ScreenType::Menu:
        case ScreenType::Pause:
        case ScreenType::LevelSelect:
            SetShowSmartBanner(true, false, false);
            return;
        case ScreenType::Ingame:
            ShowSmartBannerAtTop();
            return;
        case ScreenType::ControlSelect:
        case ScreenType::BikeSelect:
        case ScreenType::ControlSelectAdvanced:
            SetShowSmartBanner(false, true, false);
            return;
        case ScreenType::Backscreen:
            // Destroy outranks the overlay flag in SetShowSmartBanner, so the banner is destroyed
            // here rather than hidden.
            SetShowSmartBanner(false, true, true);
            return;
        case ScreenType::OutOfFuel:
            return;  // the banner stays as the screen before left it
        case ScreenType::AdPersonalisation:
            break;
    }
    SetShowSmartBanner(false, false, false);
}

}  // namespace game

namespace game {

// DoShow is tested first, then Destroy; IsOverlay matters only when both are false. Without an ad
// manager the wish is dropped, not kept for later.
void ScreenManager::SetShowSmartBanner(bool DoShow, bool IsOverlay, bool Destroy) {
    AdMob_Manager* ads = AdMob_Manager::instance;
    if (!ads) return;
    if (DoShow)
        ads->LoadBannerAd(sdk::AdSize::SmartBanner, sdk::AdPosition::Bottom, true);
    else if (Destroy)
        ads->DestroyBannerAd(false);
    else
        ads->HideBannerAd(IsOverlay);
}

// Separate because SetShowSmartBanner asks for the bottom position whenever it shows a banner.
void ScreenManager::ShowSmartBannerAtTop() {
    if (AdMob_Manager* ads = AdMob_Manager::instance)
        ads->LoadBannerAd(sdk::AdSize::SmartBanner, sdk::AdPosition::Top, true);
}

}  // namespace game
