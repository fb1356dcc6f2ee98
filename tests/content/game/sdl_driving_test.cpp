// The motorbike ridden through SDL's own event queue, as a player does it:
// the camera button, the on-screen GAS button and the stick with the mouse, the keyboard, a
// plugged-in (virtual) pad with its rumble on the back button, and a finger
// on the screen handing the game back to the touch controls. No window is
// opened: SDL ignores pad events for an application whose window lacks the
// focus, which parallel window tests take from each other.
#include <SDL2/SDL.h>

#include "../../game/ads/ads_fixture.hpp"
#include "content/game/game_scene.hpp"
#include "content/game/menu_actions.hpp"
#include "engine/app/engine_module.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/sdl_input_backend.hpp"
#include "engine/platform/screen.hpp"
#include "engine/platform/sdl_event_pump.hpp"
#include "engine/ui/ui_root.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/input/input_manager.hpp"
#include "game/input/on_screen_joystick.hpp"
#include "game/input/vehicle_accel_button_handler.hpp"
#include "game/platform/jar_loader.hpp"
#include "game/ui/button_handler.hpp"
#include "game/ui/message_popup_manager.hpp"
#include "game/vehicles/bike_control.hpp"
#include "game/vehicles/vehicle_manager.hpp"
#include "sdk/companion/toasts.hpp"
#include "support/enter_map.hpp"
#include "support/sdl_virtual_pad.hpp"

namespace {

using namespace engine;
using namespace game;
using Screen = ScreenManager::ScreenType;
using testing_support::VirtualPad;

// Drains SDL's queue at the start of each frame, before the input module.
class PumpModule : public EngineModule {
public:
    explicit PumpModule(SdlEventPump& p) : pump(p) {}
    void BeginFrame() override { pump.Pump(); }

private:
    SdlEventPump& pump;
};

class SdlDrivingTest : public testing_support::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        AudioMixer::Main().Reset();
        Input::Reset();
        JarLoader::ResetBridge();
        sdk::Toasts::Clear();
        auto sdl = std::make_unique<SdlInputBackend>();
        if (!sdl->controllersAvailable()) GTEST_SKIP() << "SDL game controllers unavailable";
        backend = sdl.get();
        pump.AddListener(backend);
        pumpModule = std::make_unique<PumpModule>(pump);
        input = std::make_unique<InputModule>(std::move(sdl));
        loop->AddModule(pumpModule.get());
        loop->AddModule(input.get());
    }
    void TearDown() override {
        loop->SetScene(nullptr);
        game.World.reset();
        if (input) {
            loop->RemoveModule(input.get());
            loop->RemoveModule(pumpModule.get());
            pump.RemoveListener(backend);
            input.reset();
        }
        AdsFixture::TearDown();
        AudioMixer::Main().Reset();
        Input::Reset();
        JarLoader::ResetBridge();
        sdk::Toasts::Clear();
    }

    // The point (y down) under a UI object, as a mouse event without a window gives it.
    SDL_Point WindowPoint(Transform* t) {
        const Vector3 ui = game.Interface.Root->WorldToUI(t->position());
        const Vector2 px = game.Interface.Root->UIToScreen({ui.x, ui.y});
        return {static_cast<int>(px.x), static_cast<int>(static_cast<float>(engine::Screen::height) - px.y)};
    }
    static void Mouse(Uint32 type, SDL_Point p) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = p.x;
            e.motion.y = p.y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = p.x;
            e.button.y = p.y;
        }
        SDL_PushEvent(&e);
    }
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    static void Finger(Uint32 type, float x, float y) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = 1;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1.0f;
        SDL_PushEvent(&e);
    }
    VehicleAccelButtonHandler* ActiveButton(VehicleAccelButtonHandler::Type type) {
        for (auto* b :
             game.Interface.Root->gameObject()->GetComponentsInChildren<VehicleAccelButtonHandler>(true))
            if (b->ButtonType == type && b->gameObject()->activeInHierarchy()) return b;
        return nullptr;
    }
    BikeControl* Bike() { return game.Roster->GetActiveVehicle()->BikeScript.get(); }
    std::string LastToast() const {
        auto shown = sdk::Toasts::Shown();
        return shown.empty() ? "" : shown.back().Text;
    }
    // Back to the start of the road at rest, as a level enter leaves it.
    void Restart() {
        game.Game->CleanupLevel();
        game.Game->EnterGame();
        for (int i = 0; i < 300 && !game.Screens->IsIngame(); ++i) RunFrames(1);
        ASSERT_TRUE(game.Screens->IsIngame());
    }

    content::GameScene game;
    SdlEventPump pump;
    SdlInputBackend* backend = nullptr;
    std::unique_ptr<PumpModule> pumpModule;
    std::unique_ptr<InputModule> input;
};

TEST_F(SdlDrivingTest, TheBikeRidesFromTheMouseTheKeyboardAndAPad) {
    game = content::GameScene::Build();
    loop->SetScene(game.World.get());
    RunFrames(2);
    game.Popups->CleanupStoredFunctions();  // the keyboard help the keyboard device opens
    testing_support::EnterMap(game, 0, 300, [&](int n) { RunFrames(n); });
    ASSERT_TRUE(game.Screens->IsIngame());
    if (game.Popups->IsOpen()) game.Popups->OnYesClick();
    RunFrames(3);
    ASSERT_FALSE(game.Input->IsControllerActive());

    // The camera button clicked with the mouse steps the angle.
    ButtonHandler* cameraButton = nullptr;
    for (auto* b : game.Interface.Root->gameObject()->GetComponentsInChildren<ButtonHandler>())
        if (b->ButtonActionType == ButtonHandler::ButtonType::NextCameraAngle) cameraButton = b;
    ASSERT_NE(cameraButton, nullptr);
    const int angle = game.Camera->CameraAngle;
    const SDL_Point cameraAt = WindowPoint(cameraButton->transform());
    Mouse(SDL_MOUSEBUTTONDOWN, cameraAt);
    RunFrames(2);
    Mouse(SDL_MOUSEBUTTONUP, cameraAt);
    RunFrames(2);
    EXPECT_EQ(game.Camera->CameraAngle, (angle + 1) % 5) << "the camera button";

    // The GAS button held with the mouse.
    VehicleAccelButtonHandler* gas = ActiveButton(VehicleAccelButtonHandler::Type::Accelerator);
    ASSERT_NE(gas, nullptr);
    const SDL_Point gasAt = WindowPoint(gas->transform());
    Mouse(SDL_MOUSEBUTTONDOWN, gasAt);
    RunFrames(60);
    EXPECT_GT(game.Input->GetAcceleration(), 0.99f);
    EXPECT_GT(Bike()->Speed, 15.0f) << "GAS under the mouse";
    Mouse(SDL_MOUSEBUTTONUP, gasAt);
    RunFrames(2);
    EXPECT_EQ(game.Input->GetAcceleration(), 0.0f);

    // The stick dragged to the right steers.
    ASSERT_NE(OnScreenJoystick::Instance, nullptr);
    const SDL_Point stickAt = WindowPoint(OnScreenJoystick::Instance->JoystickObject->transform());
    Mouse(SDL_MOUSEBUTTONDOWN, stickAt);
    RunFrames(1);
    for (int step = 1; step <= 6; ++step) {
        Mouse(SDL_MOUSEMOTION, {stickAt.x + step * 10, stickAt.y});
        RunFrames(1);
    }
    RunFrames(10);
    EXPECT_GT(game.Input->GetHorizontalTurn(), 0.9f) << "the stick to the right";
    EXPECT_GT(Bike()->Steer, 0.5f);
    Mouse(SDL_MOUSEBUTTONUP, {stickAt.x + 60, stickAt.y});
    RunFrames(2);
    EXPECT_EQ(game.Input->GetHorizontalTurn(), 0.0f) << "the stick springs back";
    EXPECT_FALSE(game.Input->IsControllerActive()) << "the mouse keeps touch mode";

    // The keyboard: W takes up controller mode and rides.
    Restart();
    Key(SDLK_w, true);
    RunFrames(60);
    EXPECT_TRUE(game.Input->IsControllerActive());
    EXPECT_EQ(LastToast(), "Now using keyboard for game input!");
    EXPECT_GT(Bike()->Speed, 15.0f) << "W on the keyboard";
    Key(SDLK_w, false);

    // A finger on the screen gives the game back to the touch controls.
    Finger(SDL_FINGERDOWN, 0.5f, 0.3f);
    RunFrames(2);
    Finger(SDL_FINGERUP, 0.5f, 0.3f);
    RunFrames(2);
    EXPECT_FALSE(game.Input->IsControllerActive());
    EXPECT_EQ(LastToast(), "Now using touch for game input!");

    // A pad plugged in: its bottom button takes it up, its trigger rides,
    // and the back button pauses with a rumble.
    Restart();
    int rumbles = 0;
    VirtualPad pad("Xbox 360 Controller", true, &rumbles);
    ASSERT_TRUE(pad.ok());
    RunFrames(2);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    RunFrames(2);
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    RunFrames(60);
    EXPECT_EQ(LastToast(), "Now using xbox 360 controller for game input!");
    EXPECT_GT(Bike()->Speed, 15.0f) << "the pad's right trigger";
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    pad.StopRumble();
    const int rumblesBefore = rumbles;
    // The Xbox 360 mapping SDL knows for this pad has back on raw button 6.
    const auto back = static_cast<SDL_GameControllerButton>(6);
    pad.Button(back, true);
    RunFrames(2);
    pad.Button(back, false);
    RunFrames(2);
    EXPECT_TRUE(game.Screens->IsScreenActive(Screen::Pause));
    EXPECT_TRUE(game.Game->IsPaused());
    EXPECT_GT(rumbles, rumblesBefore) << "the back key's haptic pulse rumbles the pad";

    // Unplugged, the keyboard (listed as a controller) takes over.
    pad.Detach();
    RunFrames(2);
    EXPECT_TRUE(game.Input->IsControllerActive());
    ASSERT_NE(game.Input->MainController(), nullptr);
    EXPECT_EQ(game.Input->MainController()->RefName, "keyboard");
}

}  // namespace
