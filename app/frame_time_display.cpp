/*
 * Measures the time from one EndFrame to the next and, while switched on, puts a summary in the
 * window title about twice a second. BeginFrame handles the key and starts a fresh interval.
 */
#include "app/frame_time_display.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/input/input.hpp"

namespace app {

FrameTimeDisplay::FrameTimeDisplay(engine::Window& w, std::string title) : window(w), baseTitle(std::move(title)) {}

void FrameTimeDisplay::BeginFrame() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::F3)) return;
    show = !show;
    if (!show) window.SetTitle(baseTitle);
    frames = 0;
    sumMs = worstMs = 0.0;
    windowStart = Clock::now();
}

void FrameTimeDisplay::EndFrame() {
    Clock::time_point now = Clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - last).count();
    // Updated while hidden too; otherwise the first frame shown would include all the hidden time.
    last = now;
    if (!show) return;
    sumMs += ms;
    worstMs = std::max(worstMs, ms);
    ++frames;
    if (now - windowStart < std::chrono::milliseconds(500)) return;
    double avg = sumMs / frames;
    char text[128];
    std::snprintf(text, sizeof text, "  |  %.1f ms average, %.1f ms worst, %.0f fps", avg, worstMs, 1000.0 / avg);
    window.SetTitle(baseTitle + text);
    frames = 0;
    sumMs = worstMs = 0.0;
    windowStart = now;
}

}  // namespace app
