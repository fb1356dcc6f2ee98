// The input manager's work in one frame: its own update (controller list,
// mode check over every logical button) and the queries the motorbike and
// the game manager make, with the built-in button map and a pad connected.
#include <benchmark/benchmark.h>

#include "content/input/input_manager_setup.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/input/joystick_layout.hpp"

namespace {

// The order matters here: the reset clears the engine's static input state left by an earlier
// benchmark, the pad is connected and its axes set next, and only then is the manager added and
// the scene awakened.
struct Fixture {
    engine::Scene scene{"Bench"};
    game::InputManager* manager = nullptr;

    explicit Fixture(bool pad) {
        engine::Debug::SetEchoToStderr(false);
        engine::Input::Reset();
        if (pad) {
            engine::JoystickInfo info;
            info.name = "Xbox 360 Controller";
            engine::InputState& s = engine::Input::state();
            s.ConnectJoystick(info);
            // Nothing in the timed loops changes these axes, so each iteration meets the same held
            // stick and trigger.
            s.SetJoystickAxis(0, engine::JoystickLayout::LeftX, 0.4f);
            s.SetJoystickAxis(0, engine::JoystickLayout::RightTrigger, 0.8f);
        }
        manager = content::InputManagerSetup::Add(scene);
        scene.Awaken();
    }
};

void Frame(benchmark::State& state, bool pad) {
    Fixture f(pad);
    game::InputManager& m = *f.manager;
    for (auto _ : state) {
        m.Update();
        float sum =
            m.GetAcceleration() + m.GetHorizontalTurn() + m.GetWheelie() + m.GetHandbrake() + m.GetNitro();
        // The || stops at the first true result, so a later button is queried only while the
        // earlier ones return false.
        bool any = m.GetBackscreenKey() || m.GetTopButton() || m.GetRightButton();
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(any);
    }
    // The input state outlives the fixture's scene, so the pad has to be cleared here.
    engine::Input::Reset();
}

void BM_InputFrameKeyboardDevice(benchmark::State& state) {
    Frame(state, false);
}
void BM_InputFramePad(benchmark::State& state) {
    Frame(state, true);
}

void BM_LogicalButtonUncached(benchmark::State& state) {
    Fixture f(true);
    for (auto _ : state) {
        // Without this clear, later iterations could be answered from the cache; its own cost is
        // part of the measured time.
        f.manager->ControllerInputCache.clear();
        benchmark::DoNotOptimize(f.manager->GetControllerInputValue("btn_right"));
    }
    engine::Input::Reset();
}

}  // namespace

BENCHMARK(BM_InputFrameKeyboardDevice);
BENCHMARK(BM_InputFramePad);
BENCHMARK(BM_LogicalButtonUncached);
BENCHMARK_MAIN();
