// The headless main job on the whole game: the autopilot plays a short run
// on the deterministic clock, and the recording of it replays to the same
// final state, for a minute and for ten.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/autopilot_run.hpp"
#include "content/game/game_scene.hpp"
#include "engine/app/engine_loop.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/main_thread_dispatcher.hpp"
#include "engine/core/time.hpp"
#include "engine/math/random.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/render/renderer.hpp"
#include "game/autopilot/autopilot.hpp"

namespace app {
namespace {

using namespace engine;

// Holds copies of what the tests compare, because the pilot and its scene are gone when Run
// returns.
struct Outcome {
    nlohmann::json report;
    std::string finalState;
};

class AutopilotRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() / ("autopilot-run-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // One run in a fresh game with a fresh store, as the app makes it.
    Outcome Run(AppOptions options) {
        // Time, the dispatcher and the quit request are shared by the whole process. Anything left
        // over from the first run could make the replay differ from it.
        Time::Reset();
        MainThreadDispatcher::Clear();
        Application::ClearQuitRequest();
        // The counter gives data-0, then data-1, so a replay starts without the files of the run
        // it repeats.
        const std::filesystem::path data = dir / ("data-" + std::to_string(runs++));
        std::filesystem::create_directories(data);
        Application::SetPersistentDataPath(data.string());
        PlayerPrefs::OpenInMemory();
        AutopilotRun run;
        EXPECT_TRUE(run.Prepare(options));
        // The seed is read after Prepare, and the generator is set before the scene is built, so
        // random draws made while building repeat too.
        Random::InitState(run.Seed());
        content::GameScene game = content::GameScene::Build();
        run.Attach(*game.World);
        // Each frame counts as 1/60 s however long it really takes, so one minute of play is 3600
        // frames on every machine.
        EngineLoop loop(std::make_unique<DeterministicClock>(1.0 / 60.0));
        std::unique_ptr<Renderer> renderer = CreateRenderer(true);
        loop.AddModule(renderer.get());
        loop.SetScene(game.World.get());
        game::Autopilot* pilot = game::Autopilot::Instance;
        // EXPECT does not leave the function, so the loop and the report below test the pointer
        // again.
        EXPECT_NE(pilot, nullptr);
        // The frame limit ends the loop if the pilot does not finish. The report then says
        // finished = false, and the tests stop on that.
        for (long long f = 0; f < run.FrameLimit() && pilot && !pilot->Finished(); ++f) loop.RunFrame();
        Outcome out;
        if (pilot) {
            out.report = pilot->Report();
            out.report["finished"] = pilot->Finished();
            out.finalState = pilot->FinalState();
            // Saved while the pilot still exists. A replay run leaves the record path empty and so
            // does not write over the file it plays.
            if (!options.record.empty()) {
                std::string error;
                EXPECT_TRUE(pilot->Recorded().SaveTo(options.record, error)) << error;
            }
        }
        // The loop was given raw pointers, so the scene and the renderer are taken out before they
        // are destroyed. The world goes before the preferences close, so its teardown still has a
        // store.
        loop.SetScene(nullptr);
        loop.RemoveModule(renderer.get());
        game.World.reset();
        PlayerPrefs::Close();
        Application::ClearQuitRequest();
        Time::Reset();
        return out;
    }

    std::filesystem::path dir;
    int runs = 0;
};

TEST_F(AutopilotRunTest, AShortRunRidesMapZeroAndItsRecordingReplaysToTheSameState) {
    AppOptions options;
    options.autopilot = true;
    options.minutes = 1.0;
    options.seed = 11;
    // Lies beside the numbered data folders, so the second run can read it although its own data
    // folder is new.
    options.record = (dir / "run.rec").string();
    const Outcome first = Run(options);
    const nlohmann::json& r = first.report;
    ASSERT_TRUE(r.value("finished", false)) << r.dump(2);
    EXPECT_GT(r["miles"].get<double>(), 0.1);
    EXPECT_GT(r["route_miles"].get<double>(), 0.1);
    EXPECT_EQ(r["stuck_over_10s"], 0);
    EXPECT_EQ(r["traffic"]["cars"], 200) << r.dump(2);
    const auto screens = r["screens_seen"].get<std::vector<std::string>>();
    for (const char* screen : {"Main Menu", "Level Selection", "Ingame"})
        EXPECT_NE(std::find(screens.begin(), screens.end(), screen), screens.end()) << screen;

    // Minutes and seed keep their defaults here; what the replay needs to match the first run has
    // to come from the recording.
    AppOptions replay;
    replay.replay = options.record;
    const Outcome second = Run(replay);
    EXPECT_TRUE(second.report.value("replayed", false));
    EXPECT_EQ(second.report["frames"], r["frames"]);
    // An exact text comparison without a tolerance, so a small drift anywhere in the state fails
    // the test.
    EXPECT_EQ(second.finalState, first.finalState);
    EXPECT_EQ(second.report["miles"], r["miles"]);
}

TEST_F(AutopilotRunTest, TenMinutesRefuelCrashRespawnAndReplay) {
    AppOptions options;
    options.autopilot = true;
    options.minutes = 10.0;
    // The fixed seed makes the ride repeatable, so the minimum counts of refuels, crashes and
    // unlocks below do not depend on luck.
    options.seed = 3;
    options.record = (dir / "long.rec").string();
    const Outcome first = Run(options);
    const nlohmann::json& r = first.report;
    ASSERT_TRUE(r.value("finished", false)) << r.dump(2);
    EXPECT_GT(r["miles"].get<double>(), 2.0);
    EXPECT_GE(r["refuels"].get<int>(), 1);
    EXPECT_GE(r["crashes"].get<int>(), 1);
    EXPECT_GE(r["unlocks"].get<int>(), 1);
    EXPECT_EQ(r["stuck_over_10s"], 0);
    EXPECT_EQ(r["fell_out_of_world"], 0);
    EXPECT_GE(r["traffic"]["in_view"]["median"].get<int>(), 3);
    EXPECT_LE(r["fuel"].get<double>(), r["max_fuel"].get<double>());
    // Replaying past crashes and refuels checks that these events leave the same state too, not
    // just plain riding.
    AppOptions replay;
    replay.replay = options.record;
    EXPECT_EQ(Run(replay).finalState, first.finalState);
}

}  // namespace
}  // namespace app
