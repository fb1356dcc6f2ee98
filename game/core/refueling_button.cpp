/*
 * Runs a countdown that starts afresh whenever the component is enabled, and accepts a press only
 * once it has run out. OnEnable resets the state, Update moves the meter and the caption, and
 * RefuelButtonClick checks the same RemainingReadyTime before resuming play. The label's colour
 * doubles as the flag telling Update that the ready look is already set, so LabelWaitColor and
 * LabelReadyColor must differ.
 */
#include "game/core/refueling_button.hpp"

#include <string>

#include "engine/core/time.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "engine/ui/ui_widget.hpp"
#include "game/ads/admob_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/input/input_manager.hpp"

namespace game {

using namespace engine;

namespace {

constexpr const char* WaitIcon = "Gas Station";
constexpr const char* ReadyIcon = "Motorbike";
constexpr float DotInterval = 0.2f;

}  // namespace

void RefuelingButton::Awake() {
    Instance = this;
}

// A newer button may have taken over Instance, and destroying the older one must not clear it.
void RefuelingButton::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Needs dots from 0 to 3, since a negative count would turn into a huge length in the casts. Two
// dots give "Refueling.. ", so the caption keeps its length while the dots change.
std::string RefuelingButton::WaitCaption(int dots) {
    return "Refueling" + std::string(static_cast<std::size_t>(dots), '.') +
           std::string(static_cast<std::size_t>(3 - dots), ' ');
}

void RefuelingButton::OnEnable() {
    CurWaitDots = 0;
    TimeSinceLastLabelUpdate = 0.0f;
    RemainingReadyTime = TotalReadyTime;
    if (FuelingLabel) {
        FuelingLabel->SetText("Refueling");
        FuelingLabel->SetColor(LabelWaitColor);
    }
    if (FuelingSprite) FuelingSprite->SetSpriteName(WaitIcon);
}

void RefuelingButton::SetMeter(float fraction) {
    if (!RefuelMeter) return;
    RefuelMeter->rightAnchor.Set(fraction, 0);
    RefuelMeter->ResetAndUpdateAnchors();
}

void RefuelingButton::Update() {
    const float dt = Time::unscaledDeltaTime();
    RemainingReadyTime -= dt;
    TimeSinceLastLabelUpdate += dt;
    // With 5 s in total and 2 s left this is 1 - 2/5 = 0.6. A total of zero counts as finished and
    // avoids the division.
    const float progress = TotalReadyTime > 0.0f ? 1.0f - RemainingReadyTime / TotalReadyTime : 1.0f;
    if (RemainingReadyTime > 0.0f) {
        SetMeter(progress);
        // The meter moves every frame, but the caption changes only after more than DotInterval.
        if (TimeSinceLastLabelUpdate <= DotInterval) return;
        TimeSinceLastLabelUpdate = 0.0f;
        CurWaitDots = CurWaitDots == 3 ? 0 : CurWaitDots + 1;
        if (FuelingLabel) {
            FuelingLabel->SetText(WaitCaption(CurWaitDots));
            if (!(FuelingLabel->color() == LabelWaitColor)) FuelingLabel->SetColor(LabelWaitColor);
        }
        if (FuelingSprite && FuelingSprite->spriteName() != WaitIcon) FuelingSprite->SetSpriteName(WaitIcon);
        return;
    }
    // The first frame past the wait; later frames find the ready colour set.
    if (!FuelingLabel || FuelingLabel->color() == LabelReadyColor) return;
    FuelingLabel->SetText("Continue >");
    if (FuelingSprite) FuelingSprite->SetSpriteName(ReadyIcon);
    // Ends this branch for later frames; OnEnable sets the wait colour again and so rearms it.
    FuelingLabel->SetColor(LabelReadyColor);
    SetMeter(progress);
}

void RefuelingButton::RefuelButtonClick() {
    if (RemainingReadyTime > 0.0f) return;
    AdMob_Manager* ads = AdMob_Manager::instance;
    if (ads) {
        ads->HideBannerAd(false);
        ads->LoadInterstitialAd(true, true);
    }
    if (GameManager* gm = GameManager::Instance) {
        // LevelEnterSequence measures its 60-second advert gap from this stamp too.
        gm->LastInterstitialTime = Time::timeSinceLevelLoad();
        gm->SetPausedState(false);
    }
    // Set after the unpause, so play resumes at normal speed whatever scale that left behind.
    Time::SetTimeScale(1.0f);
    if (ScreenManager* screens = ScreenManager::Instance)
        screens->SetScreen(ScreenManager::ScreenType::Ingame, true);
    if (InputManager* input = InputManager::Instance)
        for (const char* axis : {"Vertical", "Horizontal", "Acceleration"}) input->SetAxis(axis, 0.0f);
    if (ads) ads->LoadBannerAd(sdk::AdSize::SmartBanner, sdk::AdPosition::Top, true);
}

}  // namespace game
