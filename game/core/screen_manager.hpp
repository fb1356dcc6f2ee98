#pragma once
// Switches the game's full-screen panels and keeps the order in which they
// were last brought to the top, so hiding an overlay reveals the one below.
// Every screen that comes to the top is reported to analytics and states
// what the banner advert should do while it shows.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace game {

class ScreenManager : public engine::Component {
public:
    // The value is also the index of the screen's panel in ScreenObj.
    enum class ScreenType : int {
        Loading = 0,
        Menu = 1,
        Ingame = 2,
        Pause = 3,
        Backscreen = 4,
        ControlSelect = 5,
        OutOfFuel = 6,
        LevelSelect = 7,
        BikeSelect = 8,
        ControlSelectAdvanced = 9,
        AdPersonalisation = 10,
    };
    static constexpr int ScreenCount = 11;

    // The first one created wins.
    static inline ScreenManager* Instance = nullptr;

    std::vector<engine::Ref<engine::GameObject>> ScreenObj;
    // Last brought to the top last; each type at most once. History, not
    // visibility: closing panels does not remove their entries.
    std::vector<ScreenType> ActiveScreens;

    void Awake() override;
    void OnDestroy() override;

    void SetScreen(ScreenType RequestedScreen, bool CloseOthers);
    void HideScreen(ScreenType RequestedScreen);
    bool IsIngame() const { return IsScreenActive(ScreenType::Ingame); }
    bool IsScreenActive(ScreenType RequestedScreen) const;
    // False (with a logged error) before the first screen was shown.
    bool IsScreenTopmost(ScreenType RequestedScreen) const;
    void SetShowSmartBanner(bool DoShow, bool IsOverlay, bool Destroy);
    void LogScreen(ScreenType RequestedScreen);
    void AddScreenToActiveOrBringToFront(ScreenType RequestedScreen);

    // The analytics name of a screen ("Unknown Screen" for other values).
    static const char* AnalyticsName(ScreenType type);

private:
    // The panel of a type; null with a logged error naming `operation`
    // when the type does not index ScreenObj.
    engine::GameObject* Panel(ScreenType type, const char* operation) const;
    void ApplyBannerWish(ScreenType type);
    // The in-game screen's banner: a smart banner at the top, shown at once.
    void ShowSmartBannerAtTop();
};

}  // namespace game
