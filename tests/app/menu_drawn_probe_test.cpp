/*
 * Calls the probe's Render and EndFrame by hand to show that it reports and requests a quit just
 * once, after a frame whose Render already saw the menu.
 */
#include "app/menu_drawn_probe.hpp"

#include <gtest/gtest.h>

#include "engine/core/scene.hpp"
#include "engine/platform/application.hpp"

namespace app {
namespace {

TEST(MenuDrawnProbeTest, ReportsOnceAfterTheFirstFrameDrawnWithTheMenu) {
    engine::Application::ClearQuitRequest();
    engine::Scene scene("Probe");
    bool menu = false;
    MenuDrawnProbe probe([&] { return menu; }, "headless");
    testing::internal::CaptureStdout();
    probe.Render(scene);
    menu = true;  // shown after this frame was drawn: not on screen yet
    probe.EndFrame();
    EXPECT_FALSE(probe.reported());
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    probe.Render(scene);
    probe.EndFrame();
    // The menu is still up in this further frame, which must add no second line.
    probe.Render(scene);
    probe.EndFrame();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(probe.reported());
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_EQ(out.find("menu drawn (headless) after "), 0u) << out;
    // The first newline is also the last character, which proves a single line.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line only: " << out;
    engine::Application::ClearQuitRequest();
}

TEST(MenuDrawnProbeTest, CountsFromTheProcessStart) {
    const double ms = MenuDrawnProbe::MillisecondsSinceProcessStart();
    EXPECT_GT(ms, 0.0);
    // An hour in milliseconds.
    EXPECT_LT(ms, 3.6e6);
}

}  // namespace
}  // namespace app
