#pragma once
// The spine of the game: the global play state (paused, muted, the
// back-screen overlay, the active map, the control method, the handed layout
// of the touch controls) and the level flow (the level-enter sequence that
// ends on the in-game screen, and the clean-up back to the menus). Once per
// frame it watches the back key and the controller's camera and siren
// buttons. The level flow is in game_manager_level.cpp.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/vector3.hpp"
#include "game/core/control_methods.hpp"

namespace engine {
class AudioMixer;
class UICamera;
class UILabel;
class UIRoot;
class UITweener;
}  // namespace engine

namespace game {

class GameManager : public engine::Component {
public:
    using ControlMethods = game::ControlMethods;

    // Deployment settings for the store and the maker's site, with defaults.
    static constexpr const char* StoreHostSetting = "game.store_host";
    static constexpr const char* MakerSiteSetting = "game.maker_site";
    static constexpr const char* DeveloperNameSetting = "game.developer_name";
    // The traffic fill gives up after this many spawn calls per car wanted.
    static constexpr int FillAttemptsPerCar = 50;

    // The first one created wins.
    static inline GameManager* Instance = nullptr;

    engine::AudioMixer* MainAudioMixer = nullptr;
    ControlMethods SelectedControlMethod = ControlMethods::Joystick;
    float TimescaleBeforePause = 1.0f;
    bool MutedStateBeforePause = false;
    // Set by the map-start actions; never cleared.
    bool InterstitialWanted = false;
    float MaxInterstitialWaitTime = 3.0f;  // seconds of frame time
    engine::Ref<engine::GameObject> ButtonControlsContainer;
    engine::Ref<engine::GameObject> TiltControlsContainer;
    bool AlwaysAskControlSelection = false;
    bool IsAndroidTVBuild = false;
    std::vector<engine::Ref<engine::GameObject>> MapObjects;     // index = map id
    std::vector<engine::Ref<engine::Transform>> SpawnPositions;  // index = map id
    engine::Ref<engine::UIRoot> InterfaceRoot;
    engine::Ref<engine::UICamera> InterfaceCamera;
    // Empty, or at least three objects.
    std::vector<engine::Ref<engine::GameObject>> ControllerInputToggleObjects;
    bool TouchModeFirstObjRef = false;
    bool IsRightHandedMode = true;
    engine::Ref<engine::UILabel> HandedModeLabel;
    std::vector<engine::Ref<engine::GameObject>> RightHandedObjects;
    std::vector<engine::Ref<engine::GameObject>> LeftHandedObjects;
    int AnalyticsTotalRefuels = 0;  // incremented by the fuel manager
    int AnalyticsTotalInterstitialImpressions = 0;
    int AnalyticsTotalBannerImpressions = 0;
    float LastInterstitialTime = 0.0f;  // scene clock; also set by the refuel button
    engine::Ref<engine::UITweener> BikeSelectFlash;

    bool IsPaused() const { return paused; }
    bool IsMuted() const { return muted; }
    bool WasPausedBeforeBackscreen() const { return wasPausedBeforeBackscreen; }
    bool IsBackscreenOpen() const { return backscreenOpen; }
    int ActiveMapID() const { return activeMapId; }
    float TimeSinceLevelEnter() const { return timeSinceLevelEnter; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;

    void SetPausedState(bool PauseState);
    void TogglePausedState() { SetPausedState(!paused); }
    void SetMutedState(bool MutedState);
    void SetBackscreenState(bool BackscreenState);
    void ToggleBackscreen() { SetBackscreenState(!backscreenOpen); }
    void SetMap(int MapID);
    void EnterGame();
    engine::Routine LevelEnterSequence();
    void CleanupLevel();
    void SetControlMethod(ControlMethods InMethod);
    void SetTouchUIMode();
    void SetControllerUIMode();
    void SetHandedMode(bool WantRightHandedMode, bool IsUserAction);
    void ToggleHandedMode() { SetHandedMode(!IsRightHandedMode, true); }
    void ContinuePastAdPersonalisation();
    void SetIngameBikeSelectFlashState(bool IsFlashing);
    void SeamlessTeleport(engine::Vector3 MovementAmount);
    // A car sunk in water: back to the map's spawn point through a level enter.
    void CarDestroyed();
    void OpenMoreGamesLink();
    void OpenRateLink();

    // The addresses the two links open, for the app's own package identifier.
    static std::string RateLinkFor(const std::string& packageId);
    static std::string MoreGamesLinkFor(const std::string& packageId);
    // How many cars the level's traffic fill aims for on this graphics tier.
    static int TrafficTarget(int graphicsTier) { return graphicsTier == 0 ? 150 : 200; }

private:
    // Zeroes the touch axes and centres the stick.
    void NeutralInput();
    // The traffic fill of map 0; returns the cars placed.
    int FillTraffic();
    bool TouchModeActive() const;

    bool paused = false;
    bool muted = false;
    bool wasPausedBeforeBackscreen = false;
    bool backscreenOpen = false;
    int activeMapId = 0;
    float timeSinceLevelEnter = 0.0f;
};

}  // namespace game
