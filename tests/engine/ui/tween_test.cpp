/*
 * Steps tweens with a fixed 0.1 s clock and checks the value they have written after a number of
 * frames. The fixture puts one alpha tween, 0 to 1 over a second, on a widget, so a frame is worth
 * 0.1 of alpha while it runs. Tests set style, delay or callbacks first, then awaken the scene and
 * run frames.
 */
#include <gtest/gtest.h>

#include "engine/ui/tween_alpha.hpp"
#include "engine/ui/tween_color.hpp"
#include "engine/ui/tween_position.hpp"
#include "engine/ui/tween_scale.hpp"
#include "engine/ui/ui_panel.hpp"
#include "ui_fixture.hpp"

using namespace engine;

namespace ui_test {
namespace {

class TweenTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        frameSeconds = 0.1;  // round numbers
        // Replaces the loop made by the base SetUp, whose clock has another step; the new loop
        // knows no scene until it is given one.
        loop = std::make_unique<EngineLoop>(std::make_unique<DeterministicClock>(frameSeconds));
        loop->SetScene(scene.get());
        widget = MakeWidget("Flash", {0, 0}, 100, 100);
        tween = widget->gameObject()->AddComponent<TweenAlpha>();
        tween->from = 0.0f;
        tween->to = 1.0f;
        tween->duration = 1.0f;
    }
    // Runs frames of 0.1 s and returns the alpha after them.
    float After(int frames) {
        // Frames add up over calls: After(5) twice ends at frame 10.
        RunFrames(frames);
        return widget->alpha();
    }

    UIWidget* widget = nullptr;
    TweenAlpha* tween = nullptr;
};

TEST_F(TweenTest, OnceForwardEndsDisabledAndCallsBackOnce) {
    int finished = 0;
    tween->onFinished.push_back([&] { ++finished; });
    scene->Awaken();
    EXPECT_NEAR(After(5), 0.5f, 1e-4f);
    EXPECT_NEAR(After(5), 1.0f, 1e-4f);
    EXPECT_FALSE(tween->enabled());
    EXPECT_EQ(finished, 1);
    // Five frames past the end, to show that the finished tween does not call back again.
    RunFrames(5);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, PingPongGoesThereAndBackForEver) {
    tween->style = UITweener::Style::PingPong;
    scene->Awaken();
    struct Step {
        // Frames since the step before, not since the start; the last step ends at frame 23, 0.3
        // into the second climb.
        int frames;
        float alpha;
    };
    // 0.5 s up, 1.0 at 1 s, back to 0.5 at 1.5 s, 0 at 2 s, rising again.
    for (Step s : {Step{5, 0.5f}, Step{5, 1.0f}, Step{5, 0.5f}, Step{5, 0.0f}, Step{3, 0.3f}}) {
        EXPECT_NEAR(After(s.frames), s.alpha, 1e-4f);
    }
    EXPECT_TRUE(tween->enabled());
    EXPECT_TRUE(tween->isForward());
}

TEST_F(TweenTest, ReverseRunsFromWhereItIsBackToTheStart) {
    scene->Awaken();
    RunFrames(10);
    ASSERT_NEAR(widget->alpha(), 1.0f, 1e-4f);
    // The tween disabled itself on arriving at 1, so this also has to enable it again.
    tween->PlayReverse();
    EXPECT_TRUE(tween->enabled());
    EXPECT_NEAR(After(3), 0.7f, 1e-4f);
    // Turning forward again mid-way continues from there.
    tween->PlayForward();
    EXPECT_NEAR(After(2), 0.9f, 1e-4f);
    tween->PlayReverse();
    // Nine frames undo the 0.9 reached above, and arriving at the start disables the tween just as
    // arriving at the end does.
    EXPECT_NEAR(After(9), 0.0f, 1e-4f);
    EXPECT_FALSE(tween->enabled());
}

TEST_F(TweenTest, ResetGoesBackToTheStartAndWaitsTheDelayAgain) {
    tween->delay = 0.3f;
    tween->style = UITweener::Style::PingPong;
    scene->Awaken();
    // During the first delay the widget keeps its own alpha.
    EXPECT_NEAR(After(3), 1.0f, 1e-4f);
    // Three frames used up the delay, so only these two count.
    EXPECT_NEAR(After(2), 0.2f, 1e-4f);
    tween->ResetToBeginning();
    // The start value is written at once, without a frame. The widget then waits out the second
    // delay at 0, not at its own alpha.
    EXPECT_NEAR(widget->alpha(), 0.0f, 1e-4f);
    EXPECT_NEAR(After(3), 0.0f, 1e-4f);
    EXPECT_NEAR(After(1), 0.1f, 1e-4f);
    // The flash is stopped like this: reset, disable, colour back to white.
    tween->ResetToBeginning();
    tween->SetEnabled(false);
    RunFrames(5);
    EXPECT_NEAR(widget->alpha(), 0.0f, 1e-4f);
}

TEST_F(TweenTest, LoopWrapsAndEasingKeepsTheEnds) {
    tween->style = UITweener::Style::Loop;
    scene->Awaken();
    // 1.2 s into a one-second loop is 0.2 into the second round.
    EXPECT_NEAR(After(12), 0.2f, 1e-4f);
    tween->method = UITweener::Method::EaseInOut;
    // Sample writes the value for a given fraction directly, so the easing curve is checked
    // without running frames.
    tween->Sample(0.5f, false);
    EXPECT_NEAR(widget->alpha(), 0.5f, 1e-4f);
    tween->Sample(0.25f, false);
    EXPECT_LT(widget->alpha(), 0.25f);
    tween->Sample(1.0f, false);
    EXPECT_NEAR(widget->alpha(), 1.0f, 1e-5f);
}

TEST_F(TweenTest, IgnoresTimeScaleUnlessTold) {
    scene->Awaken();
    Time::SetTimeScale(0.0f);
    EXPECT_NEAR(After(5), 0.5f, 1e-4f);
    tween->ignoreTimeScale = false;
    EXPECT_NEAR(After(5), 0.5f, 1e-4f);
    // The time scale is global and would carry over into later tests.
    Time::SetTimeScale(1.0f);
}

TEST_F(TweenTest, OtherTweensMoveTheirValues) {
    // Keeps the fixture's fade from writing to the widget whose colour is tweened here.
    tween->SetEnabled(false);
    GameObject* panelObj = scene->CreateGameObject("Panel", root->transform());
    auto* panel = panelObj->AddComponent<UIPanel>();
    auto* fade = panelObj->AddComponent<TweenAlpha>();
    fade->from = 1.0f;
    fade->to = 0.0f;
    auto* color = widget->gameObject()->AddComponent<TweenColor>();
    color->from = Color{1, 0, 0, 1};
    color->to = Color{0, 0, 1, 1};
    auto* move = widget->gameObject()->AddComponent<TweenPosition>();
    move->from = {0, 0, 0};
    move->to = {100, 50, 0};
    auto* grow = widget->gameObject()->AddComponent<TweenScale>();
    // from and the durations stay at their defaults; the 1.5 below relies on a start of 1 and a
    // length of one second.
    grow->to = {2, 2, 1};
    scene->Awaken();
    RunFrames(5);
    EXPECT_NEAR(panel->alpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(widget->color().r, 0.5f, 1e-4f);
    EXPECT_NEAR(widget->color().b, 0.5f, 1e-4f);
    EXPECT_NEAR(widget->transform()->localPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(widget->transform()->localScale().x, 1.5f, 1e-4f);
}

}  // namespace
}  // namespace ui_test
