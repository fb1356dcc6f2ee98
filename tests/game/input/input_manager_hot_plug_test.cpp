// Hot-plug through SDL: virtual pads plugged in and out while the input
// manager runs on the real SDL backend.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "content/input/input_manager_setup.hpp"
#include "engine/app/engine_module.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/sdl_input_backend.hpp"
#include "engine/platform/sdl_event_pump.hpp"
#include "game/platform/jar_loader.hpp"
#include "sdk/companion/toasts.hpp"
#include "support/scene_fixture.hpp"
#include "support/sdl_virtual_pad.hpp"

namespace {

using namespace engine;
using testing_support::VirtualPad;

// Drains SDL's queue at the start of each frame, before the input module.
class PumpModule : public EngineModule {
public:
    explicit PumpModule(SdlEventPump& p) : pump(p) {}
    void BeginFrame() override { pump.Pump(); }

private:
    // Held by reference, so the pump must outlive this module. In the fixture it is declared
    // before the module and so destroyed after it.
    SdlEventPump& pump;
};

// Wires the parts by hand: the pump passes SDL events to the backend, the input module owns that
// backend, and the manager sits on top in the scene.
class InputManagerHotPlugTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Input::Reset();
        Input::keyboardAsJoystick = false;
        game::JarLoader::ResetBridge();
        sdk::Toasts::Clear();
        auto sdl = std::make_unique<SdlInputBackend>();
        // Skipping returns before input is set. TearDown() still runs and tells this case by the
        // null pointer.
        if (!sdl->controllersAvailable()) GTEST_SKIP() << "SDL game controllers unavailable";
        backend = sdl.get();
        pump.AddListener(backend);
        pumpModule = std::make_unique<PumpModule>(pump);
        input = std::make_unique<InputModule>(std::move(sdl));
        // The pump module goes in first, so events reach the backend before the input module
        // begins the same frame.
        loop->AddModule(pumpModule.get());
        loop->AddModule(input.get());
        manager = content::InputManagerSetup::Add(*scene);
        scene->Awaken();
    }
    void TearDown() override {
        if (input) {
            loop->RemoveModule(input.get());
            loop->RemoveModule(pumpModule.get());
            // The backend belongs to the input module, so it has to leave the pump's listeners
            // before input.reset() destroys it.
            pump.RemoveListener(backend);
        }
        SceneFixture::TearDown();
        input.reset();
        Input::Reset();
        game::JarLoader::ResetBridge();
        sdk::Toasts::Clear();
    }
    std::string LastToast() const {
        auto shown = sdk::Toasts::Shown();
        return shown.empty() ? "" : shown.back().Text;
    }

    SdlEventPump pump;
    SdlInputBackend* backend = nullptr;
    std::unique_ptr<PumpModule> pumpModule;
    std::unique_ptr<InputModule> input;
    game::InputManager* manager = nullptr;
};

TEST_F(InputManagerHotPlugTest, PluggingInAndOutSwitchesModesWithTheToasts) {
    RunFrames(2);
    EXPECT_FALSE(manager->IsControllerAvailable());
    {
        // The pad lives only inside this block; its destructor unplugs it at the closing brace.
        VirtualPad pad("Sony PLAYSTATION(R)3 Controller", false);
        ASSERT_TRUE(pad.ok()) << SDL_GetError();
        RunFrames(2);
        ASSERT_TRUE(manager->IsControllerAvailable());
        EXPECT_EQ(manager->MainController()->Type, game::ButtonMapType::Sony);
        EXPECT_TRUE(manager->MainController()->IsDS3);
        EXPECT_FALSE(manager->IsControllerActive());  // plugging in alone does not take over

        pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
        RunFrames(2);
        EXPECT_TRUE(manager->IsControllerActive());
        EXPECT_EQ(LastToast(), "Now using sony playstation(r)3 controller for game input!");
        EXPECT_FLOAT_EQ(manager->GetHorizontalTurn(), 1.0f);

        pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
        // 32767 is the highest value of an SDL axis, so the trigger reads as a full 1.0.
        pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
        RunFrames(2);
        EXPECT_FLOAT_EQ(manager->GetAcceleration(), 1.0f);
    }  // unplugged
    RunFrames(2);
    EXPECT_FALSE(manager->IsControllerAvailable());
    EXPECT_FALSE(manager->IsControllerActive());
    EXPECT_EQ(LastToast(), "Controller disconnected! Now using touch for game input!");
    // The trigger was still fully pressed when the pad went away. Its last value must not stay
    // behind, or the vehicle would keep accelerating.
    EXPECT_FLOAT_EQ(manager->GetAcceleration(), 0.0f);
}

}  // namespace
