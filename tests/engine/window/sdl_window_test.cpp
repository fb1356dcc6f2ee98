// The SDL window under a real (or virtual) X display; skipped without one.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/sdl_input_backend.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/screen.hpp"
#include "engine/platform/sdl_window.hpp"
#include "support/scene_fixture.hpp"
#include "support/scoped_env.hpp"

namespace {

using namespace engine;

// Counts the application callbacks, with one counter for each value of the focus and pause flags,
// so that a test can tell a repeated call from a missing one.
struct AppEvents : Component {
    int quits = 0, focusLost = 0, focusGained = 0, paused = 0, resumed = 0;
    void OnApplicationQuit() override { ++quits; }
    void OnApplicationFocus(bool f) override { ++(f ? focusGained : focusLost); }
    void OnApplicationPause(bool p) override { ++(p ? paused : resumed); }
    void Reset() { quits = focusLost = focusGained = paused = resumed = 0; }
};

// Opens a real window with a context and runs it as a module of the loop, next to a scene whose
// one component counts application events.
class SdlWindowTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        if (!Window::DisplayAvailable()) GTEST_SKIP() << "no display";
        SceneFixture::SetUp();
        // Quit request and focus are global. A request left by an earlier test would make the quit
        // tests pass or stop for the wrong reason.
        Application::ClearQuitRequest();
        Application::isFocused = true;
        events = scene->CreateGameObject("Events")->AddComponent<AppEvents>();
        scene->Awaken();
        WindowOptions options;
        options.title = "window test";
        options.width = 640;
        options.height = 360;
        window = SdlWindow::Open(options, loop.get());
        ASSERT_NE(window, nullptr) << "the window did not open";
        loop->AddModule(window.get());
    }
    void TearDown() override {
        // The loop holds a plain pointer to the window, so the window is taken out before it is
        // destroyed. It is null when SetUp skipped.
        if (window) loop->RemoveModule(window.get());
        window.reset();
        Application::ClearQuitRequest();
        Application::isFocused = true;
        Screen::width = 1280;
        Screen::height = 720;
        SceneFixture::TearDown();
    }
    // A window event as SDL would send it, addressed to the window whose context is current. The
    // rest is zeroed so that no field holds stray data.
    SDL_Event WindowEvent(SDL_WindowEventID id) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        return e;
    }
    // Runs frames until the condition holds (the X server answers in its own time).
    template <class F>
    bool RunUntil(F done) {
        // At most 200 rounds with a 5 ms pause, so it gives up after a second or a little more.
        // The last check after the loop counts a condition that came true in the final frame.
        for (int i = 0; i < 200 && !done(); ++i) {
            RunFrames(1);
            SDL_Delay(5);
        }
        return done();
    }

    AppEvents* events = nullptr;
    std::unique_ptr<SdlWindow> window;
};

TEST_F(SdlWindowTest, OpensWithAContextResizesAndKeepsScreenCurrent) {
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_EQ(Screen::width, window->pixelWidth());
    EXPECT_EQ(Screen::height, window->pixelHeight());
    // At least, not exactly: on a high-density display a window can have more pixels than the size
    // asked for.
    EXPECT_GE(window->pixelWidth(), 640);

    int resized[2] = {0, 0};
    window->onResize = [&resized](int w, int h) {
        resized[0] = w;
        resized[1] = h;
    };
    window->SetSize(800, 500);
    ASSERT_TRUE(RunUntil([&] { return Screen::width != 640; })) << "no resize event";
    // Compared with the window's own size and not with 800 x 500, since a window manager may grant
    // a different one.
    EXPECT_EQ(Screen::width, window->pixelWidth());
    EXPECT_EQ(resized[0], Screen::width);
    EXPECT_EQ(resized[1], Screen::height);
}

TEST_F(SdlWindowTest, FocusAndMinimiseReachTheComponents) {
    RunFrames(1);  // application events go to started components
    // Straight to the window, so that real focus changes (other windows on
    // the same display) cannot slip in between.
    events->Reset();
    Application::isFocused = true;
    window->OnSdlEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(Application::isFocused);
    EXPECT_EQ(events->focusLost, 1);
    window->OnSdlEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));  // no change, no call
    EXPECT_EQ(events->focusLost, 1);
    window->OnSdlEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(Application::isFocused);
    EXPECT_EQ(events->focusGained, 1);

    window->OnSdlEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(events->paused, 1);
    // Only a change of state is passed on, so the second restore below, with nothing paused any
    // more, leaves the count at 1.
    window->OnSdlEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(events->resumed, 1);
    window->OnSdlEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(events->resumed, 1);
}

TEST_F(SdlWindowTest, FullscreenTogglesWithF11AndAltEnter) {
    std::vector<bool> told;
    window->onFullscreenToggled = [&](bool on) { told.push_back(on); };
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    // SDL copies the event into its queue, so e can be changed and pushed again. The window sees
    // it when the next frame runs.
    SDL_PushEvent(&e);
    RunFrames(1);
    EXPECT_TRUE(window->fullscreen());
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&e);
    RunFrames(1);
    EXPECT_FALSE(window->fullscreen());
    // Only the modifier differs from the push before, so the window staying as it is shows that
    // Alt matters.
    e.key.keysym.mod = KMOD_NONE;  // Enter alone is only a key
    SDL_PushEvent(&e);
    RunFrames(1);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(told, (std::vector<bool>{true, false})) << "each toggle is told, for the game to remember";
    // The callback refers to told, which ends with this test body, while the window lives on until
    // TearDown.
    window->onFullscreenToggled = nullptr;
}

TEST_F(SdlWindowTest, WindowEventsAlsoFeedInput) {
    auto backend = std::make_unique<SdlInputBackend>();
    // Kept because the module takes ownership of the backend below, and the same pointer is needed
    // to remove the listener.
    SdlInputBackend* sdlInput = backend.get();
    window->events().AddListener(sdlInput);
    InputModule input(std::move(backend));
    loop->AddModule(&input);
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_w;
    e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    // Listener and module leave before this body ends: input is a local that owns the backend,
    // while window and loop outlive both.
    window->events().RemoveListener(sdlInput);
    loop->RemoveModule(&input);
    // Key states are global; without this W would still be down for a later test.
    Input::Reset();
}

TEST_F(SdlWindowTest, ClosingTheWindowQuitsThroughTheLoop) {
    SDL_Event e = WindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_PushEvent(&e);
    // Run returns the number of frames it ran, and 1000 is only the limit. Fewer means that the
    // quit request ended the loop.
    long long frames = loop->Run(1000);
    EXPECT_LT(frames, 1000);
    EXPECT_TRUE(Application::IsQuitRequested());
    // The request only stops the loop; components hear of the quit once Shutdown runs.
    EXPECT_EQ(events->quits, 0);
    loop->Shutdown();
    EXPECT_EQ(events->quits, 1);
}

TEST_F(SdlWindowTest, AQuitEventQuitsToo) {
    // Unlike the close event above, this one names no window: it asks the whole application to
    // end.
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    RunFrames(1);
    EXPECT_TRUE(Application::IsQuitRequested());
}

using testing_support::ScopedEnv;

// Uses no fixture, because it must open its window under a changed environment and expects to get
// none.
TEST(SdlWindowOpenTest, AnUnreachableDisplayGivesNoWindowRatherThanAnInvisibleOne) {
    // SDL would fall back to its offscreen driver here and "open" a window no
    // one can see.
    ScopedEnv display("DISPLAY", ":7777");
    // SDL reads these two variables as well, and either could lead it past the unreachable X
    // display to another driver.
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    // Drops messages captured earlier, so that the error found below comes from this Open.
    Debug::ClearCapture();
    WindowOptions options;
    options.hidden = true;
    EXPECT_EQ(SdlWindow::Open(options, nullptr), nullptr);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "Window: "));
    // A failed open also has to shut SDL's video part down again, so that the next open starts
    // afresh.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
