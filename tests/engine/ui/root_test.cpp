/*
 * Checks how the UI root turns the screen's height into UI units, first over a table of styles and
 * heights, then by sending points through both root and camera and comparing the results. The
 * tests write the global Screen size directly and leave it to the fixture's TearDown to put it
 * back.
 */
#include <gtest/gtest.h>

#include "ui_fixture.hpp"

using namespace engine;

namespace ui_test {
namespace {

class RootTest : public UIFixture {};

TEST_F(RootTest, PixelSizeAdjustmentFollowsTheScalingStyle) {
    struct Case {
        UIRoot::Scaling style;
        int screenHeight;
        int activeHeight;
        float unitsPerPixel;
    };
    root->minimumHeight = 480;
    root->maximumHeight = 1080;
    // Units per pixel are the active height over the screen's: 720 / 1440 = 0.5 and 480 / 320 =
    // 1.5. The fixed-height rows use the fixture's manualHeight of 720.
    for (Case c : {Case{UIRoot::Scaling::FixedHeight, 720, 720, 1.0f},
                   Case{UIRoot::Scaling::FixedHeight, 1440, 720, 0.5f},
                   Case{UIRoot::Scaling::PixelPerfect, 900, 900, 1.0f},
                   Case{UIRoot::Scaling::PixelPerfect, 320, 480, 1.5f},  // kept readable on a small screen
                   Case{UIRoot::Scaling::PixelPerfect, 2160, 1080, 0.5f}}) {
        SCOPED_TRACE(c.screenHeight);
        root->scalingStyle = c.style;
        Screen::height = c.screenHeight;
        EXPECT_EQ(root->activeHeight(), c.activeHeight);
        EXPECT_FLOAT_EQ(root->pixelSizeAdjustment(), c.unitsPerPixel);
    }
}

TEST_F(RootTest, ScreenUIAndWorldConversionsAgree) {
    scene->Awaken();
    Screen::width = 1920;
    Screen::height = 1080;  // 720 units high: 1.5 pixels per unit
    RunFrames(1);
    EXPECT_FLOAT_EQ(root->transform()->localScale().x, 2.0f / 720.0f);
    Vector2 ui = root->ScreenToUI({1920, 0});
    // 1920 / 1.5 is 1280 units across, so the right edge lies 640 from the centre; pixel row 0 is
    // the bottom edge.
    EXPECT_FLOAT_EQ(ui.x, 640.0f);
    EXPECT_FLOAT_EQ(ui.y, -360.0f);
    Vector3 world = root->UIToWorld({ui.x, ui.y, 0});
    Vector3 px = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(px.x, 1920.0f, 1e-2f);
    EXPECT_NEAR(px.y, 0.0f, 1e-2f);
    Vector3 back = camera->ScreenToWorldPoint({960, 540, 0});
    EXPECT_NEAR(root->WorldToUI(back).x, 0.0f, 1e-3f);
    EXPECT_NEAR(root->UIToScreen({100, 100}).x, 960.0f + 150.0f, 1e-3f);
    // The camera's view is the root's virtual screen.
    UICorners view = camera->worldCorners();
    EXPECT_NEAR(root->WorldToUI(view[2]).x, 640.0f, 1e-2f);
    EXPECT_NEAR(root->WorldToUI(view[2]).y, 360.0f, 1e-2f);
}

}  // namespace
}  // namespace ui_test
