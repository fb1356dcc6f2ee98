/*
 * Coordinates the state the rest of the game leans on: pause, mute, the back screen, the control
 * layouts and moving the player across the world. Update turns the back key and controller buttons
 * into calls on the screen, camera and vehicle managers. Pausing goes through SetPausedState,
 * which also mutes and stops time; the back screen builds on it and returns to the pause state it
 * found. Other managers are reached through their Instance, and a step is skipped when its manager
 * is absent.
 */
#include "game/core/game_manager.hpp"

#include <string>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/screen.hpp"
#include "engine/platform/settings.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_tweener.hpp"
#include "engine/ui/ui_widget.hpp"
#include "formats/url_escape.hpp"
#include "game/ads/admob_manager.hpp"
#include "game/ads/ias_manager.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/core/save_data_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/input/input_manager.hpp"
#include "game/platform/firebase_analytics_manager.hpp"
#include "game/platform/jar_loader.hpp"
#include "game/ui/label_text.hpp"
#include "game/vehicles/vehicle_manager.hpp"

namespace game {

using namespace engine;
using Screen = ScreenManager::ScreenType;

namespace {

// Mixer volume is in decibels, so full volume is 0 and silence is a large negative value.
constexpr float MutedDecibels = -80.0f;

}  // namespace

void GameManager::Awake() {
    if (!Instance) Instance = this;
    engine::Screen::sleepTimeout = SleepTimeout::NeverSleep;
    Application::runInBackground = true;
    Application::targetFrameRate = 60;
    // The first object's active state at creation is kept as the sign of touch mode, which
    // TouchModeActive compares against later.
    if (!ControllerInputToggleObjects.empty() && ControllerInputToggleObjects[0])
        TouchModeFirstObjRef = ControllerInputToggleObjects[0]->activeSelf();
}

void GameManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameManager::Start() {
    if (ScreenManager* screens = ScreenManager::Instance) {
        // Without an ad manager consent counts as not granted, so the player sees the
        // personalisation screen before the menu.
        const AdMob_Manager* ads = AdMob_Manager::instance;
        const bool granted = ads && ads->isGrantedPersonalisation();
        screens->SetScreen(granted ? Screen::Menu : Screen::AdPersonalisation, true);
    }
    if (SaveDataManager* save = SaveDataManager::Instance) {
        SetControlMethod(save->PlayerSettings.ControlMethod);
        SetHandedMode(save->PlayerSettings.IsRightHanded, true);
    }
}

void GameManager::Update() {
    ScreenManager* screens = ScreenManager::Instance;
    // This is scaled time, so the count stands still while the game is paused.
    if (screens && screens->IsIngame()) timeSinceLevelEnter += Time::deltaTime();
    InputManager* input = InputManager::Instance;
    if (!input) return;
    if (input->GetBackscreenKey()) {
        JarLoader::DoHapticFeedback(1);
        // Pauses a running game; toggles the back-screen in menus and while paused.
        if (screens && screens->IsIngame() && !paused) {
            screens->SetScreen(Screen::Pause, true);
            SetPausedState(true);
        } else {
            SetBackscreenState(!backscreenOpen);
        }
    }
    // The camera and siren buttons can both act in one frame.
    if (input->IsControllerActive() && screens && screens->IsIngame()) {
        if (input->GetTopButton())
            if (CameraManager* camera = CameraManager::Instance) camera->NextCameraAngle();
        if (input->GetRightButton())
            if (VehicleManager* roster = VehicleManager::Instance) roster->NextSiren();
    }
}

void GameManager::SetPausedState(bool PauseState) {
    // Ignoring a repeated state protects the saved values: a second pause would record muted and
    // time scale 0, and resuming would then leave the game silent and frozen.
    if (paused == PauseState) return;
    paused = PauseState;
    if (paused) {
        MutedStateBeforePause = muted;
        TimescaleBeforePause = Time::timeScale();
        SetMutedState(true);
        Time::SetTimeScale(0.0f);
    } else {
        // Goes back to the recorded state instead of simply unmuting, so a player who had muted
        // the sound stays muted.
        SetMutedState(MutedStateBeforePause);
        Time::SetTimeScale(TimescaleBeforePause);
    }
}

void GameManager::SetMutedState(bool MutedState) {
    if (muted == MutedState) return;
    muted = MutedState;
    if (MainAudioMixer) MainAudioMixer->SetFloat("MasterVolume", muted ? MutedDecibels : 0.0f);
}

void GameManager::SetBackscreenState(bool BackscreenState) {
    if (backscreenOpen == BackscreenState) return;
    backscreenOpen = BackscreenState;
    ScreenManager* screens = ScreenManager::Instance;
    if (backscreenOpen) {
        // Remembered so that closing leaves the pause as it was. Opened over a paused game, the
        // flag is true and the game stays paused afterwards; opened over a running menu, it is
        // false and time resumes.
        wasPausedBeforeBackscreen = paused;
        SetPausedState(true);
        IAS_Manager::RefreshBanners(0, 1, false, nullptr);
        if (screens) screens->SetScreen(Screen::Backscreen, false);
    } else {
        SetPausedState(wasPausedBeforeBackscreen);
        IAS_Manager::RefreshBanners(0, 1, false, nullptr);
        if (screens) screens->HideScreen(Screen::Backscreen);
    }
}

// Applies a method without saving it. A caller that wants it to last must also store it in the
// settings, because SetTouchUIMode reads the method back from there.
void GameManager::SetControlMethod(ControlMethods InMethod) {
    SelectedControlMethod = InMethod;
    const InputManager* input = InputManager::Instance;
    // While a controller is active the choice is only remembered and neither on-screen container
    // is switched.
    if (!input || !input->IsControllerActive()) {
        const bool tilt = InMethod == ControlMethods::Tilt;
        if (ButtonControlsContainer) ButtonControlsContainer->SetActive(!tilt);
        if (TiltControlsContainer) TiltControlsContainer->SetActive(tilt);
    }
    if (ScreenManager* screens = ScreenManager::Instance) screens->HideScreen(Screen::ControlSelect);
}

// The third object stands for the whole list: touch mode is on when its state equals the one
// recorded from the first object at creation. Index 2 is read directly, so callers must make sure
// of three entries first.
bool GameManager::TouchModeActive() const {
    const Ref<GameObject>& third = ControllerInputToggleObjects[2];
    return third && third->activeSelf() == TouchModeFirstObjRef;
}

void GameManager::SetControllerUIMode() {
    if (ControllerInputToggleObjects.empty()) return;
    if (ControllerInputToggleObjects.size() < 3) {
        Debug::LogError("GameManager.SetControllerUIMode: the toggle list needs at least three objects");
        return;
    }
    if (!TouchModeActive()) return;
    for (const Ref<GameObject>& object : ControllerInputToggleObjects)
        if (object) object->SetActive(false);
}

void GameManager::SetTouchUIMode() {
    if (ControllerInputToggleObjects.empty()) return;
    if (ControllerInputToggleObjects.size() < 3) {
        Debug::LogError("GameManager.SetTouchUIMode: the toggle list needs at least three objects");
        return;
    }
    if (TouchModeActive()) return;
    for (const Ref<GameObject>& object : ControllerInputToggleObjects)
        if (object) object->SetActive(true);
    // The saved method is applied again because SetControlMethod leaves the containers alone while
    // a controller is active.
    if (SaveDataManager* save = SaveDataManager::Instance)
        SetControlMethod(save->PlayerSettings.ControlMethod);
}

void GameManager::SetHandedMode(bool WantRightHandedMode, bool IsUserAction) {
    IsRightHandedMode = WantRightHandedMode;
    for (const Ref<GameObject>& object : RightHandedObjects)
        if (object) object->SetActive(IsRightHandedMode);
    for (const Ref<GameObject>& object : LeftHandedObjects)
        if (object) object->SetActive(!IsRightHandedMode);
    // The label names the mode a press would switch to, so right-handed play reads "left".
    if (HandedModeLabel)
        HandedModeLabel->SetText(std::string("Switch to ") + (IsRightHandedMode ? "left" : "right") +
                                 " handed mode");
    // The layout changes either way; IsUserAction only decides whether the choice is written to
    // the save.
    if (!IsUserAction) return;
    if (SaveDataManager* save = SaveDataManager::Instance) {
        save->PlayerSettings.IsRightHanded = WantRightHandedMode;
        save->SaveSingle(SaveDataManager::SaveDataTypes::SavedData_Settings);
    }
}

void GameManager::ContinuePastAdPersonalisation() {
    if (ScreenManager* screens = ScreenManager::Instance) screens->SetScreen(Screen::Menu, true);
}

void GameManager::SetIngameBikeSelectFlashState(bool IsFlashing) {
    if (!BikeSelectFlash) return;
    if (IsFlashing) {
        BikeSelectFlash->PlayForward();
        return;
    }
    // Disabling alone would freeze the flash part-way, so the tween is rewound first and the
    // widget is then set to plain white.
    BikeSelectFlash->ResetToBeginning();
    BikeSelectFlash->SetEnabled(false);
    if (auto* widget = BikeSelectFlash->GetComponent<UIWidget>()) widget->SetColor(Color::white());
}

// Shifts the active vehicle and then hands the camera the shift that was really made. Does nothing
// when there is no active vehicle or it has no container.
void GameManager::SeamlessTeleport(Vector3 MovementAmount) {
    VehicleManager* roster = VehicleManager::Instance;
    VehicleData* entry = roster ? roster->GetActiveVehicle() : nullptr;
    if (!entry || !entry->Container) return;
    Vector3 moved = MovementAmount;
    if (entry->CarScript && entry->SelfBody) {
        Rigidbody* body = entry->SelfBody.get();
        // Both velocities are read before the body becomes kinematic and written back once it is
        // dynamic again, since a kinematic body does not keep them. The car so leaves the jump at
        // the speed it entered.
        const Vector3 velocity = body->velocity();
        const Vector3 angularVelocity = body->angularVelocity();
        body->isKinematic = true;
        const Vector3 from = body->position();
        Vector3 target = from + MovementAmount;
        RaycastHit hit;
        // Casts down from 10 above the target to put the car on the surface there. From (0, 2, 0)
        // with a movement of (100, 0, 0) and ground at height 1, the ray starts at (100, 12, 0),
        // the car lands at (100, 1, 0) and moved becomes (100, -1, 0). Without a hit the plain sum
        // is used.
        if (Physics::Raycast(target + Vector3{0.0f, 10.0f, 0.0f}, Vector3::down(), hit)) {
            target = hit.point;
            moved = hit.point - from;
        }
        body->SetPosition(target);
        body->isKinematic = false;
        body->SetVelocity(velocity);
        body->SetAngularVelocity(angularVelocity);
    } else {
        // An entry lacking either the car script or the body has its container moved by the full
        // amount, with no ground check.
        Transform* bike = entry->Container->transform();
        bike->SetPosition(bike->position() + MovementAmount);
    }
    // The camera needs the real shift, height change included; given the requested one, it would
    // jump against the car by the difference.
    if (CameraManager* camera = CameraManager::Instance) camera->SeamlessTeleport(moved);
}

std::string GameManager::RateLinkFor(const std::string& packageId) {
    return "https://" + Settings::GetString(StoreHostSetting, "play.google.com") +
           "/store/apps/details?id=" + formats::UrlEscape::Escape(packageId);
}

std::string GameManager::MoreGamesLinkFor(const std::string& packageId) {
    // A package id containing the maker's prefix leads to the developer's page in the store; other
    // ids lead to the maker's own site with the id as reference. The prefix counts anywhere in the
    // id, not just at its start.
    if (packageId.find("com.zelkin.") != std::string::npos)
        return "https://" + Settings::GetString(StoreHostSetting, "play.google.com") +
               "/store/apps/developer?id=" +
               formats::UrlEscape::Escape(Settings::GetString(DeveloperNameSetting, "Zelkin"));
    return "https://" + Settings::GetString(MakerSiteSetting, "www.zelkin.com") +
           "/moregames.php?ref=" + formats::UrlEscape::Escape(packageId);
}

void GameManager::OpenRateLink() {
    Application::OpenURL(RateLinkFor(Application::identifier()));
}

void GameManager::OpenMoreGamesLink() {
    Application::OpenURL(MoreGamesLinkFor(Application::identifier()));
}

void GameManager::CarDestroyed() {
    if (VehicleManager* roster = VehicleManager::Instance) roster->FlipVehicle();
}

// Runs on losing and on regaining focus alike. A key released while the game is in the background
// may not be reported to it, and would otherwise seem held.
void GameManager::OnApplicationFocus(bool) {
    NeutralInput();
}

void GameManager::OnApplicationQuit() {
    const std::string category = "Session Exit Stats";
    // The refuel count goes into the label shared by the four events: after 3 refuels each carries
    // "3 Refuels" and they differ only in the last text.
    const std::string label = std::to_string(AnalyticsTotalRefuels) + " Refuels";
    FirebaseAnalyticsManager::LogEvent(
        category, label, std::to_string(AnalyticsTotalInterstitialImpressions) + " Interstitial Impressions");
    FirebaseAnalyticsManager::LogEvent(
        category, label, std::to_string(AnalyticsTotalBannerImpressions) + " Banner Impressions");
    const VehicleManager* roster = VehicleManager::Instance;
    // Without a vehicle manager the distances are reported as 0, so the mileage events are still
    // sent.
    const float session = roster ? roster->TotalDriveDistanceSession : 0.0f;
    const float total = roster ? roster->TotalDriveDistance : 0.0f;
    FirebaseAnalyticsManager::LogEvent(category, label,
                                       GeneralFloatText(session) + " Miles Driven (Session)");
    FirebaseAnalyticsManager::LogEvent(category, label, GeneralFloatText(total) + " Miles Driven (Total)");
}

}  // namespace game
