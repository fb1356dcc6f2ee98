/*
 * Gives tests an input module fed by a scripted backend; the module owns the backend, and tests
 * queue events through the raw pointer kept in script.
 */
#pragma once
// A scene on the deterministic clock whose input comes from a script.
#include <memory>

#include "engine/input/input.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/scripted_input_backend.hpp"
#include "support/scene_fixture.hpp"

namespace testing_support {

class InputFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        engine::Input::Reset();
        auto backend = std::make_unique<engine::ScriptedInputBackend>();
        script = backend.get();
        module = std::make_unique<engine::InputModule>(std::move(backend), tilt);
        loop->AddModule(module.get());
    }
    void TearDown() override {
        // The loop was given a raw pointer, so the module leaves it before being destroyed.
        loop->RemoveModule(module.get());
        module.reset();
        engine::Input::Reset();
        SceneFixture::TearDown();
    }

    // Read in SetUp, so it has to be filled before that runs.
    std::optional<engine::TiltEmulator> tilt;
    engine::ScriptedInputBackend* script = nullptr;
    std::unique_ptr<engine::InputModule> module;
};

}  // namespace testing_support
