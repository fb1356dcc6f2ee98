#pragma once
// A scene with the game's input manager (the built-in button map) over
// scripted input.
#include "content/input/input_manager_setup.hpp"
#include "engine/core/debug.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_fixture.hpp"
#include "engine/input/joystick_layout.hpp"
#include "game/platform/jar_loader.hpp"
#include "sdk/companion/toasts.hpp"

namespace testing_support {

class InputManagerFixture : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        game::JarLoader::ResetBridge();
        sdk::Toasts::Clear();
    }
    void TearDown() override {
        InputFixture::TearDown();
        game::JarLoader::ResetBridge();
        sdk::Toasts::Clear();
    }

    game::InputManager* AddManager(bool keyboardAsJoystick = false) {
        engine::Input::keyboardAsJoystick = keyboardAsJoystick;
        manager = content::InputManagerSetup::Add(*scene);
        scene->Awaken();
        return manager;
    }

    // One frame with these inputs applied at its start.
    void Frame() { RunFrames(1); }

    std::vector<std::string> ToastTexts() const {
        std::vector<std::string> out;
        for (const auto& t : sdk::Toasts::Shown()) out.push_back(t.Text);
        return out;
    }

    game::InputManager* manager = nullptr;
};

}  // namespace testing_support
