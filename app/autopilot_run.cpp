/*
 * Wraps one autopilot run around a scene that someone else builds and drives. Prepare comes first,
 * since it loads the recording that Seed depends on; Attach then adds the configured component to
 * the finished scene, and FrameLimit gives the length of the run. Finish gathers the component's
 * results, timings, memory and journal counts into one JSON object and turns failed file writes
 * into the exit code.
 */
#include "app/autopilot_run.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/settings.hpp"
#include "game/ads/ads_game_clock.hpp"
#include "game/autopilot/autopilot.hpp"
#include "game/autopilot/report_map.hpp"
#include "game/traffic/traffic_lane_manager.hpp"
#include "sdk/analytics/analytics_journal.hpp"

namespace app {

using namespace engine;

namespace {

// The resident set's high-water mark, in MB (Linux); -1 where unknown.
double PeakMemoryMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The line gives kilobytes, as in "VmHWM:   204800 kB". substr(6) drops the label, stod skips
    // the blanks and stops at the unit, and the division makes 200 MB.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1.0;
}

// Calls per kind and events per name, from the analytics journal of this run.
nlohmann::json AnalyticsSummary() {
    nlohmann::json summary = {{"calls", 0}, {"events", nlohmann::json::object()}};
    const std::string path = sdk::AnalyticsJournal::Path();
    if (path.empty()) return summary;
    // Flushed before the file is opened, so that entries still held back can be counted too.
    sdk::AnalyticsJournal::Flush();
    std::ifstream in(path);
    std::string line;
    int calls = 0;
    while (std::getline(in, line)) {
        // With exceptions off, a line that is not valid JSON comes back as discarded; it is
        // skipped and not counted.
        const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_discarded() || !entry.is_object()) continue;
        ++calls;
        // Two "event" lines named "start" and one line of another kind give calls 3 and events
        // {"start": 2}. An event without a name is counted under "?".
        if (entry.value("call", "") == "event")
            summary["events"][entry.value("name", "?")] =
                summary["events"].value(entry.value("name", "?"), 0) + 1;
    }
    summary["calls"] = calls;
    return summary;
}

}  // namespace

bool AutopilotRun::Prepare(const AppOptions& opts) {
    options = opts;
    if (!options.replay.empty()) {
        std::string error;
        replay = game::AutopilotRecording::LoadFrom(options.replay, error);
        if (!replay) {
            Debug::LogError("--replay: " + error);
            return false;
        }
    }
    // The run is on the fixed-step clock; the adverts keep to it too.
    game::AdsGameClock::UseGameClock(Seed());
    return true;
}

std::uint32_t AutopilotRun::Seed() const {
    // Meaningful only after Prepare; before it, replay is empty and options still holds its
    // defaults.
    return replay ? replay->Seed : options.seed;
}

void AutopilotRun::Attach(Scene& scene) {
    GameObject* host = scene.CreateGameObject("Autopilot");
    // Fields first: the component wakes when its object is switched on.
    host->SetActive(false);
    host->AddComponent<game::AdsGameClock>();
    // The object belongs to the scene and this is a plain pointer to its component, so the scene
    // has to stay alive until Finish has returned.
    autopilot = host->AddComponent<game::Autopilot>();
    autopilot->Seed = options.seed;
    autopilot->Minutes = options.minutes;
    // For demos and the docs' pictures: the map, an early pause, a near-empty tank.
    autopilot->Map = Settings::GetInt("autopilot.map", 0);
    autopilot->FirstPause = Settings::GetFloat("autopilot.first_pause", 150.0f);
    autopilot->StartFuel = Settings::GetFloat("autopilot.start_fuel", -1.0f);
    autopilot->Replay = replay;
    host->SetActive(true);
}

long long AutopilotRun::FrameLimit() const {
    const double minutes = autopilot && autopilot->Replay ? autopilot->Replay->Minutes : options.minutes;
    // A replay is as long as its recording plus ten frames: 3000 recorded frames give 3010.
    if (autopilot && autopilot->Replay) return static_cast<long long>(autopilot->Replay->Frames.size()) + 10;
    // Two spare minutes are added before converting to frames: 10 minutes give 12 * 3600 = 43200
    // frames.
    return static_cast<long long>((minutes + 2.0) * 60.0 * 60.0);
}

int AutopilotRun::Finish(const RunReport& run) const {
    if (!autopilot) return 1;
    int code = 0;
    nlohmann::json report = autopilot->Report();
    report["finished"] = autopilot->Finished();
    report["frame_ms"] = {
        {"median", run.medianFrameMs}, {"p99", run.p99FrameMs}, {"worst", run.worstFrameMs}};
    report["wall_seconds"] = run.wallSeconds;
    report["peak_memory_mb"] = PeakMemoryMb();
    report["analytics"] = AnalyticsSummary();
    std::string error;
    if (!options.record.empty()) {
        // A failed write sets the exit code but does not stop the function, so the map is still
        // tried and the report still printed.
        if (autopilot->Recorded().SaveTo(options.record, error))
            report["recording"] = options.record;
        else
            Debug::LogError("--record: " + error), code = 1;
    }
    if (!options.reportMap.empty()) {
        game::TrafficLaneManager* traffic = game::TrafficLaneManager::Instance;
        const game::MapTrafficData* map =
            traffic && !traffic->TrafficData.empty() ? &traffic->TrafficData.front() : nullptr;
        // Without a map Write is not called, and error may still hold the text of a failed
        // --record; hence the separate message for that case.
        if (map &&
            game::ReportMap::Write(options.reportMap, *map, autopilot->Route(), autopilot->Events(), error))
            report["report_map"] = options.reportMap;
        else
            Debug::LogError("--report-map: " + (map ? error : std::string("no map to draw"))), code = 1;
    }
    std::printf("%s\n", report.dump(2).c_str());
    return code;
}

}  // namespace app
