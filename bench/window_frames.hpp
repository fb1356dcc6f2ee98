#pragma once
// What the window benchmarks share: closing the keyboard help popup as a
// player does at once, and timing frames with the drawing finished each
// frame, reporting the frame rate, the draw calls and the CPU time per frame
// over every thread (the renderer's workers too: steadier than the frame
// rate on a loaded machine).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <ctime>
#include <memory>

#include "bench/game_run.hpp"
#include "engine/render/gl/hidden_gl_context.hpp"
#include "game/ui/message_popup_manager.hpp"

namespace bench {

inline double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The game in a 1280x720 window with the OpenGL renderer, drawn into and
// swapped at the end of each frame as the game's window is (the driver holds
// a window's frames until they are shown); without a display or an OpenGL
// 3.3 context the benchmark is skipped and nothing is built.
class WindowGame {
public:
    explicit WindowGame(benchmark::State& state) {
        if (!gl.ok()) {
            state.SkipWithError(gl.reason().c_str());
            return;
        }
        game = std::make_unique<GameRun>(false, 1280, 720);
        if (game->renderer->isHeadless()) {
            state.SkipWithError("no OpenGL renderer");
            game.reset();
            return;
        }
        game->loop.AddModule(&swap);
    }
    GameRun* run() { return game.get(); }

private:
    struct Swap : engine::EngineModule {
        explicit Swap(const engine::HiddenGlContext& gl) : gl(gl) {}
        void EndFrame() override { gl.Swap(); }
        const engine::HiddenGlContext& gl;
    };
    engine::HiddenGlContext gl{1280, 720, engine::HiddenGlContext::Show::Shown};
    Swap swap{gl};
    std::unique_ptr<GameRun> game;
};

inline void ClosePopup(GameRun& run) {
    game::MessagePopupManager* popup = game::MessagePopupManager::Instance;
    if (popup && popup->IsOpen()) {
        popup->OnYesClick();
        run.Frames(2);
    }
}

inline bool PopupOpen() {
    game::MessagePopupManager* popup = game::MessagePopupManager::Instance;
    return popup && popup->IsOpen();
}

inline void TimeWindowFrames(benchmark::State& state, GameRun& run) {
    glFinish();
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) {
        run.loop.RunFrame();
        glFinish();
    }
    state.counters["cpu_ms"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = run.renderer->lastFrameStats().device.drawCalls;
    state.counters["popup"] = PopupOpen() ? 1 : 0;
}

}  // namespace bench
