/*
 * Checks how mouse and touch input turns into events on widgets: hover, press, click, double click
 * and drag, and which widget gets them when several overlap. Tests place widgets carrying an
 * EventLog, wake the scene, move the pointer in pixels and then compare the recorded event names
 * or counts. Pixel() converts positions in root units to the screen pixels that the input works
 * in. The last test uses a UIButton instead and reads its state, tint and callbacks.
 */
#include <gtest/gtest.h>

#include "engine/core/time.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_panel.hpp"
#include "ui_fixture.hpp"

using namespace engine;

namespace ui_test {
namespace {

using Events = std::vector<std::string>;

class EventTest : public UIFixture {
protected:
    // Returns the log rather than the widget, since the tests mostly read events; the widget is
    // reached through GetComponent. Widgets share depth 0 unless a test overlaps them and needs an
    // order.
    EventLog* Button(const std::string& name, Vector2 pos, int w = 100, int h = 50, int depth = 0) {
        auto* widget = MakeWidget(name, pos, w, h);
        widget->SetDepth(depth);
        return widget->gameObject()->AddComponent<EventLog>();
    }
    void Click(Vector2 px) {
        MouseTo(px);
        MouseDown(true);
        MouseDown(false);
    }
};

TEST_F(EventTest, PressAndReleaseGivePressDownPressUpAndClick) {
    EventLog* log = Button("Button", {0, 0});
    scene->Awaken();
    MouseTo(Pixel({10, 5}));
    MouseDown(true);
    MouseDown(false);
    // The whole list is compared, so the order counts too: press-up and click come before release,
    // and a press without movement records no drag.
    EXPECT_EQ(log->events, (Events{"hover", "press-down", "press-up", "click", "release"}));
}

TEST_F(EventTest, ReleaseElsewhereIsNoClick) {
    EventLog* a = Button("A", {0, 0});
    EventLog* b = Button("B", {300, 0});
    scene->Awaken();
    MouseTo(Pixel({0, 0}));
    MouseDown(true);
    MouseTo(Pixel({300, 0}));
    MouseDown(false);
    EXPECT_EQ(a->Count("click"), 0);
    EXPECT_EQ(a->Count("press-up"), 1);
    // The pointer left A while pressed, which made it a drag, so A gets the end of the drag along
    // with the press-up although the release happened over B.
    EXPECT_EQ(a->Count("drag-end"), 1);
    // B sees the release over it but no press and no click.
    EXPECT_EQ(b->Count("release"), 1);
    EXPECT_EQ(b->Count("press-down"), 0);
    EXPECT_EQ(b->Count("click"), 0);
}

TEST_F(EventTest, TwoQuickClicksGiveADoubleClickAndSlowOnesDoNot) {
    EventLog* log = Button("Button", {0, 0});
    scene->Awaken();
    Click(Pixel({0, 0}));
    Click(Pixel({0, 0}));  // a few frames of 1/60 s later
    EXPECT_EQ(log->Count("click"), 2);
    EXPECT_EQ(log->Count("double-click"), 1);
    // A third click starts a new pair.
    Click(Pixel({0, 0}));
    // Still one: the second click used up the first, so the third has no earlier click to pair
    // with. Three clicks therefore give one double click, not two.
    EXPECT_EQ(log->Count("double-click"), 1);

    log->events.clear();
    RunFrames(30);  // half a second
    Click(Pixel({0, 0}));
    EXPECT_EQ(log->Count("double-click"), 0);
}

TEST_F(EventTest, DragReportsMovementInUIUnitsAtEveryPixelSize) {
    struct Case {
        int screenHeight;
        float unitsPerPixel;
    };
    // The root is 720 units high whatever the screen, so a pixel is 720 / height units. At 1440
    // pixels that is 0.5, and a move of 30 by 40 pixels must report 15 by 20 units.
    for (Case c : {Case{720, 1.0f}, Case{1440, 0.5f}, Case{360, 2.0f}}) {
        SCOPED_TRACE(c.screenHeight);
        Screen::height = c.screenHeight;
        Screen::width = c.screenHeight * 16 / 9;
        EXPECT_FLOAT_EQ(root->pixelSizeAdjustment(), c.unitsPerPixel);
        EventLog* log = Button("Stick " + std::to_string(c.screenHeight), {0, 0}, 200, 200);
        // The scene lives through all three cases and is woken in the first one; later buttons are
        // added to a scene that is already awake.
        if (!scene->IsAwake()) scene->Awaken();
        RunFrames(1);
        Vector2 start = Pixel({0, 0});
        MouseTo(start);
        MouseDown(true);
        MouseTo(start + Vector2{30, 0});
        MouseTo(start + Vector2{30, 40});
        MouseDown(false);
        EXPECT_NEAR(log->dragged.x, 30 * c.unitsPerPixel, 1e-4f);
        EXPECT_NEAR(log->dragged.y, 40 * c.unitsPerPixel, 1e-4f);
        EXPECT_EQ(log->Count("drag-end"), 1);
        // Dragged further than a tap: no click.
        EXPECT_EQ(log->Count("click"), 0);
        // Hidden so that it does not lie under the pointer together with the next case's button,
        // which is made at the same place.
        log->gameObject()->SetActive(false);
    }
}

TEST_F(EventTest, SmallMovesAreNoDragAndTheFirstDragCarriesThemAll) {
    EventLog* log = Button("Button", {0, 0}, 300, 300);
    scene->Awaken();
    Vector2 start = Pixel({0, 0});
    MouseTo(start);
    MouseDown(true);
    MouseTo(start + Vector2{2, 2});
    EXPECT_EQ(log->Count("drag"), 0);
    MouseTo(start + Vector2{6, 0});
    EXPECT_EQ(log->Count("drag"), 1);
    // The sum is 6, the distance from the press point, and not 4, the step since the last
    // position: the movement held back below the threshold is handed over with the first drag.
    EXPECT_NEAR(log->dragged.x, 6.0f, 1e-4f);
    MouseDown(false);
    // Within the click distance, so still a click.
    EXPECT_EQ(log->Count("click"), 1);
}

TEST_F(EventTest, HitTestingPicksTheTopWidgetByPanelThenWidgetDepth) {
    EventLog* low = Button("Low", {0, 0}, 200, 200, 5);
    EventLog* high = Button("High", {0, 0}, 100, 100, 9);
    scene->Awaken();
    Click(Pixel({0, 0}));
    EXPECT_EQ(high->Count("click"), 1);
    EXPECT_EQ(low->Count("click"), 0);
    // Outside the top one, the lower one is hit.
    Click(Pixel({80, 80}));
    // A point 80 units from the centre is outside High, which reaches 50 units each way, but
    // inside Low, which reaches 100.
    EXPECT_EQ(low->Count("click"), 1);

    // A panel above wins over any widget depth below it.
    GameObject* popup = scene->CreateGameObject("Popup", root->transform());
    popup->AddComponent<UIPanel>()->SetDepth(10);
    auto* blocker = MakeWidget("Background", {0, 0}, 400, 400, popup->transform());
    blocker->blocksEvents = true;
    // Far below both buttons' depths of 5 and 9, so the blocker can win only through its panel's
    // depth of 10.
    blocker->SetDepth(-100);
    Click(Pixel({0, 0}));
    // Both counts are unchanged: the blocker takes the click although it has no handler, and
    // nothing is passed down to the buttons beneath.
    EXPECT_EQ(high->Count("click"), 1);
    EXPECT_EQ(low->Count("click"), 1);
}

TEST_F(EventTest, DisabledOrHiddenWidgetsReceiveNothing) {
    EventLog* log = Button("Button", {0, 0});
    UIWidget* widget = log->GetComponent<UIWidget>();
    scene->Awaken();
    // Three switches are tried in turn, each alone: the widget, the handler component and the
    // whole object. The others are on each time, so a failure points to one switch.
    widget->SetEnabled(false);
    Click(Pixel({0, 0}));
    EXPECT_TRUE(log->events.empty());
    widget->SetEnabled(true);
    log->SetEnabled(false);  // the handler itself
    Click(Pixel({0, 0}));
    EXPECT_TRUE(log->events.empty());
    log->SetEnabled(true);
    log->gameObject()->SetActive(false);
    Click(Pixel({0, 0}));
    EXPECT_TRUE(log->events.empty());
    log->gameObject()->SetActive(true);
    Click(Pixel({0, 0}));
    // Exactly one click shows that everything works again once switched back on and that no
    // earlier click was kept for later.
    EXPECT_EQ(log->Count("click"), 1);
}

TEST_F(EventTest, TouchesPressDragAndClickIndependently) {
    // Without a mouse the touches are the sole source of events, which is why the list expected
    // for the left button below starts with press-down and has no hover.
    input->hasMouse = false;
    EventLog* left = Button("Brake", {-300, 0});
    EventLog* right = Button("Accelerate", {300, 0});
    scene->Awaken();
    auto touch = [&](int id, Vector2 px, TouchPhase phase) { return Touch{id, px, {}, phase}; };
    input->touches = {touch(0, Pixel({-300, 0}), TouchPhase::Began),
                      touch(1, Pixel({300, 0}), TouchPhase::Began)};
    RunFrames(1);
    EXPECT_EQ(left->Count("press-down"), 1);
    EXPECT_EQ(right->Count("press-down"), 1);
    // Finger 0 lifts; finger 1 slides 50 px (past the touch drag threshold) and stays.
    input->touches = {touch(0, Pixel({-300, 0}), TouchPhase::Ended),
                      touch(1, Pixel({300, 0}) + Vector2{50, 0}, TouchPhase::Moved)};
    RunFrames(1);
    EXPECT_EQ(left->events, (Events{"press-down", "press-up", "click", "release"}));
    EXPECT_EQ(right->Count("drag"), 1);
    EXPECT_EQ(right->Count("press-up"), 0);
    // The touch is cancelled by the system: the press ends without a click.
    input->touches = {touch(1, Pixel({300, 0}) + Vector2{50, 0}, TouchPhase::Canceled)};
    RunFrames(1);
    EXPECT_EQ(right->Count("press-up"), 1);
    EXPECT_EQ(right->Count("drag-end"), 1);
    EXPECT_EQ(right->Count("click"), 0);
    // The touch list stays as the test left it from frame to frame, so the cancelled touch is
    // taken out before another frame runs.
    input->touches.clear();
    RunFrames(1);
}

TEST_F(EventTest, ADestroyedPressTargetIsForgotten) {
    // The pressed button lies over another one; once it is gone, the release
    // and the next press belong to the one underneath alone.
    EventLog* under = Button("Under", {0, 0}, 100, 50, 0);
    EventLog* top = Button("Top", {0, 0}, 100, 50, 1);
    scene->Awaken();
    MouseTo(Pixel({0, 0}));
    MouseDown(true);
    ASSERT_EQ(top->Count("press-down"), 1);
    ASSERT_EQ(under->Count("press-down"), 0);
    Object::Destroy(top->gameObject());
    // The object is removed during this frame, and the mouse button is still held while it
    // happens. The check below makes sure that the target is really gone before the release.
    RunFrames(1);
    ASSERT_EQ(GameObject::Find("Top"), nullptr);

    // Cleared because the pointer now rests over this button and may already have logged events
    // that have nothing to do with the release.
    under->events.clear();
    MouseDown(false);
    EXPECT_EQ(under->Count("press-up"), 0) << "the press was not on it";
    EXPECT_EQ(under->Count("click"), 0);
    EXPECT_EQ(under->Count("drag-end"), 0);

    under->events.clear();
    Click(Pixel({0, 0}));
    EXPECT_EQ(under->Count("press-down"), 1);
    EXPECT_EQ(under->Count("press-up"), 1);
    EXPECT_EQ(under->Count("click"), 1);
}

TEST_F(EventTest, ButtonTintsForHoverAndPressAndRunsItsCallbacks) {
    auto* widget = MakeWidget("Button", {0, 0}, 100, 50);
    widget->SetColor(Color{0.2f, 0.4f, 0.8f, 1});
    auto* button = widget->gameObject()->AddComponent<UIButton>();
    // With no fade time the tint reaches its target at once, so the colours can be compared
    // exactly right after each input.
    button->duration = 0.0f;
    int clicks = 0;
    button->onClick.push_back([&] { ++clicks; });
    scene->Awaken();
    MouseTo(Pixel({0, 0}));
    EXPECT_EQ(button->state(), UIButton::State::Hover);
    EXPECT_EQ(widget->color(), button->hover);
    MouseDown(true);
    EXPECT_EQ(widget->color(), button->pressed);
    MouseDown(false);
    // The pointer is still over the button after the release, so it goes back to Hover and not to
    // its normal state.
    EXPECT_EQ(button->state(), UIButton::State::Hover);
    EXPECT_EQ(clicks, 1);
    MouseTo(Pixel({500, 300}));
    // Leaving restores the colour the widget had before the button tinted it, so that colour must
    // be set before the scene wakes, as above.
    EXPECT_EQ(widget->color(), (Color{0.2f, 0.4f, 0.8f, 1}));
    button->SetIsEnabled(false);
    EXPECT_EQ(widget->color(), button->disabledColor);
    Click(Pixel({0, 0}));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace ui_test
