#pragma once
// The continue button of the out-of-fuel screen: a refuelling wait on real
// time (the game is paused) with a progress meter and "Refueling" dots, then
// "Continue >", which resumes the game and asks for an interstitial.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/color.hpp"

namespace engine {
class UILabel;
class UISprite;
class UIWidget;
}  // namespace engine

namespace game {

class RefuelingButton : public engine::Component {
public:
    // The last one created wins.
    static inline RefuelingButton* Instance = nullptr;

    engine::Ref<engine::UILabel> FuelingLabel;
    engine::Ref<engine::UISprite> FuelingSprite;
    engine::Color LabelWaitColor{0.85f, 0.85f, 0.85f, 1.0f};
    engine::Color LabelReadyColor{1.0f, 1.0f, 1.0f, 1.0f};
    float TotalReadyTime = 5.0f;  // seconds of real time
    float RemainingReadyTime = 5.0f;
    int CurWaitDots = 0;  // 0 ... 3
    float TimeSinceLastLabelUpdate = 0.0f;
    engine::Ref<engine::UIWidget> RefuelMeter;

    void Awake() override;
    void OnDestroy() override;
    // Every time the out-of-fuel screen is shown.
    void OnEnable() override;
    void Update() override;

    void RefuelButtonClick();

    // "Refueling" with `dots` dots, padded with spaces to 12 characters.
    static std::string WaitCaption(int dots);

private:
    void SetMeter(float fraction);
};

}  // namespace game
