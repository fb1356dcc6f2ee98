#pragma once
// The headless main job around the game scene: puts the autopilot into the
// scene (with its seed, minutes or the recording to play back) and, after
// the run, prints its JSON report with the frame times, peak memory and the
// analytics summary, and writes the recording and the report map if asked.
#include <cstdint>
#include <optional>
#include <string>

#include "app/app_options.hpp"
#include "engine/app/headless_runner.hpp"
#include "engine/core/scene.hpp"
#include "game/autopilot/autopilot_recording.hpp"

namespace game {
class Autopilot;
}

namespace app {

class AutopilotRun {
public:
    // Before the scene is built: reads the recording to replay; false (logged) when it cannot be read.
    bool Prepare(const AppOptions& options);
    // The seed the run uses: the recording's when replaying.
    std::uint32_t Seed() const;
    void Attach(engine::Scene& scene);
    // Frames to run at most: the minutes at 60 a second, with room for the menus.
    long long FrameLimit() const;
    // Prints the report on stdout; the exit code (1 when a file could not be written).
    int Finish(const engine::RunReport& run) const;

private:
    game::Autopilot* autopilot = nullptr;
    AppOptions options;
    std::optional<game::AutopilotRecording> replay;
};

}  // namespace app
