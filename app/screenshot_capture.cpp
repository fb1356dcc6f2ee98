/*
 * Counts Render calls and, on the chosen one, saves the picture and quits, whether or not the save
 * worked.
 */
#include "app/screenshot_capture.hpp"

#include "engine/core/debug.hpp"
#include "engine/platform/application.hpp"

namespace app {

void ScreenshotCapture::Render(engine::Scene& /*scene*/) {
    if (++rendered != frame) return;
    done = renderer.SaveScreenshot(path);
    if (done) engine::Debug::Log("Screenshot of frame " + std::to_string(frame) + " saved to " + path);
    engine::Application::Quit();
}

}  // namespace app
