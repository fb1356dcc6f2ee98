/*
 * Gives each test a fresh scene and loop, with the engine's global clock, dispatcher and log
 * capture reset first so nothing carries over from the test before.
 */
#pragma once
// A scene on the deterministic clock, for tests that run frames.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/engine_loop.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/main_thread_dispatcher.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

namespace testing_support {

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::MainThreadDispatcher::Clear();
        engine::Debug::ClearCapture();
        scene = std::make_unique<engine::Scene>("Test");
        loop =
            std::make_unique<engine::EngineLoop>(std::make_unique<engine::DeterministicClock>(frameSeconds));
        loop->SetScene(scene.get());
    }
    void TearDown() override {
        // The loop goes first because it was given a raw pointer to the scene.
        loop.reset();
        scene.reset();
        engine::Time::Reset();
    }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) loop->RunFrame();
    }

    // Read once in SetUp; a later change does not reach the clock.
    double frameSeconds = 1.0 / 60.0;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::EngineLoop> loop;
};

}  // namespace testing_support
