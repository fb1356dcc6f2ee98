#pragma once
// The headless main job: plays the game unattended. It accepts the consent
// screen, goes through level select onto map 0, rides the active vehicle
// along the roads (AutopilotDriver), refuels when the tank runs dry, changes
// vehicle when one unlocks, pauses and opens the back-screen now and then,
// looks for a crash once if none has happened, and after its minutes goes
// back to the menu and quits. It writes a progress line every simulated
// minute, keeps the figures of its report, and can record what it did or
// play a recording back instead of deciding (AutopilotRecording).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.hpp"
#include "game/autopilot/autopilot_driver.hpp"
#include "game/autopilot/autopilot_recording.hpp"

namespace game {

class Autopilot : public engine::Component {
public:
    // Not a button of the game's: the back key's back-screen.
    static constexpr int OpenBackscreen = 100;

    struct MapEvent {
        enum class Kind { Crash, Refuel, Unlock };
        Kind What;
        engine::Vector3 Where;
    };

    // Not a button of the game's: the tank set to StartFuel at the first level start.
    static constexpr int FillStartFuel = 101;

    std::uint32_t Seed = 1;
    double Minutes = 10.0;
    int Map = 0;                // 0 the city, 1 the countryside
    double FirstPause = 150.0;  // seconds of driving before the first pause, then every 150
    float StartFuel = -1.0f;    // miles in the tank at the first level start; below 0: as the game fills it
    // Set to play this back instead of deciding.
    std::optional<AutopilotRecording> Replay;
    // One line per simulated minute; stderr when unset.
    std::function<void(const std::string&)> Progress;

    // After the input manager (-40), before the vehicles read their input.
    int ExecutionOrder() const override { return -30; }
    void Awake() override;
    void Update() override;

    bool Finished() const { return finished; }
    // The frame the level was first entered (-1 before); screenshots of a run aim by it.
    long long LevelEnteredFrame() const { return levelFrame; }
    const AutopilotRecording& Recorded() const { return recorded; }
    // The report's figures (frame times and memory are the app's).
    nlohmann::json Report() const;
    // A digest of the state the run ends in: the vehicle, the roster, the fuel, every traffic car.
    std::string FinalState() const;
    const std::vector<engine::Vector3>& Route() const { return route; }
    const std::vector<MapEvent>& Events() const { return events; }

    static inline Autopilot* Instance = nullptr;
    void OnDestroy() override;

private:
    AutopilotFrame Decide(float dt);
    void Apply(const AutopilotFrame& frame);
    void Observe(float dt);
    void CountCarsInView();
    engine::Vector3 VehiclePosition(engine::Vector3* forward = nullptr) const;
    bool Driving() const;

    AutopilotDriver driver{1};
    AutopilotRecording recorded;
    std::size_t replayAt = 0;
    double clock = 0.0;        // unscaled seconds since start
    double drivingTime = 0.0;  // seconds in the level, unpaused
    double nextProgress = 60.0;
    double nextView = 0.0;
    double waitUntil = 0.0;  // the flow's next step not before this
    double pauseAt = 150.0, backscreenAt = 95.0, crashHuntFrom = 170.0, crashHuntUntil = 0.0;
    double lastPress = -10.0;
    bool enteredLevel = false, finished = false, leaving = false;
    long long levelFrame = -1;
    int lastUnlocked = 0;
    bool wasCrashed = false;
    int crashes = 0, refuels = 0, unlocks = 0, vehicleChanges = 0, pauses = 0, backscreens = 0;
    int lastRefuelCount = 0;
    int seenUsable = 0;
    int stuckStates = 0;
    int fallsOutOfWorld = 0;
    int trafficCars = 0;  // the most on the map while driving
    bool stuckCounted = false;
    double stuckAnchorTime = 0.0;
    engine::Vector3 stuckAnchor;
    std::map<int, long long> screenFrames;  // screen type: the frame it first showed
    bool startFuelSet = false;
    std::vector<int> carsInView;
    std::vector<engine::Vector3> route;
    std::vector<MapEvent> events;
    engine::Vector3 lastPosition;
    bool havePosition = false;
    float speed = 0.0f;
    double metresDriven = 0.0;
    float startMiles = 0.0f;
};

}  // namespace game
