/*
 * Plays the game without a player by running one AutopilotFrame through each Update. Decide reads
 * the screens, managers and traffic and returns steering plus a list of presses, Apply passes them
 * to the input axes and the buttons, and Observe then measures what happened. Decide relies on
 * figures Observe left in earlier frames, such as speed, drivingTime, crashes and the stuck
 * anchor, so the order decide, apply, observe matters. With Replay set, recorded frames stand in
 * for Decide while Apply and Observe run as usual, so the counters are still filled. Report and
 * FinalState only read the result.
 */
#include "game/autopilot/autopilot.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/random.hpp"
#include "engine/platform/application.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/core/fuel_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/input/input_manager.hpp"
#include "game/traffic/traffic_lane_manager.hpp"
#include "game/ui/button_handler.hpp"
#include "game/ui/message_popup_manager.hpp"
#include "game/vehicles/bike_control.hpp"
#include "game/vehicles/vehicle_manager.hpp"

namespace game {

using engine::Time;
using engine::Vector3;
using Button = ButtonHandler::ButtonType;
using Screen = ScreenManager::ScreenType;

namespace {

constexpr double kPressGap = 0.5;      // seconds between two presses in the menus
constexpr double kPauseEvery = 150.0;  // seconds of driving between two pauses
constexpr double kHoldPause = 1.0;
constexpr double kCrashHunt = 25.0;  // seconds spent aiming at a car
constexpr double kCrashRetry = 120.0;
constexpr double kStuckLimit = 10.0;  // seconds without moving that count as stuck
constexpr float kHuntReach = 80.0f;
// Shorter than kStuckLimit, so the first flip is tried at 8 seconds and a stay is counted as stuck
// only if it lasts past 10.
constexpr double kFlipAfter = 8.0;
constexpr float kBelowTheWorld = -100.0f;  // the terrain's base lies 60 below the roads
constexpr double kFlipGap = 5.0;
// Observe polls the ScreenType values 0 to 10; a screen with a higher value stays out of the
// report until this is raised.
constexpr int kScreens = 11;

// The roster's active entry, or null.
const VehicleData* ActiveEntry() {
    VehicleManager* roster = VehicleManager::Instance;
    if (!roster || roster->ActiveVehicleId < 0 || roster->ActiveVehicleId >= int(roster->Vehicles.size()))
        return nullptr;
    return &roster->Vehicles[std::size_t(roster->ActiveVehicleId)];
}

// Folds the bytes in one at a time, xor and then multiply, so the order of the bytes and of the
// calls changes the result. It hashes raw bits: floats that differ in the last bit give different
// digests.
void Mix(std::uint64_t& h, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
}

// Hashes the components one by one, so padding inside Vector3, if there is any, cannot get into
// the digest.
void Mix(std::uint64_t& h, Vector3 v) {
    Mix(h, &v.x, sizeof v.x);
    Mix(h, &v.y, sizeof v.y);
    Mix(h, &v.z, sizeof v.z);
}

}  // namespace

void Autopilot::Awake() {
    if (!Instance) Instance = this;
    // The recording's settings replace this component's own before the driver is seeded and
    // pauseAt is set below, so everything derived from them matches the recorded run.
    if (Replay) {
        Seed = Replay->Seed;
        Minutes = Replay->Minutes;
        Map = Replay->Map;
        FirstPause = Replay->FirstPause;
        StartFuel = Replay->StartFuel;
    }
    driver = AutopilotDriver(Seed);
    pauseAt = FirstPause;
    // Filled during a replay as well, so a replayed run yields a recording of its own.
    recorded.Seed = Seed;
    recorded.Minutes = Minutes;
    recorded.Map = Map;
    recorded.FirstPause = static_cast<float>(FirstPause);
    recorded.StartFuel = StartFuel;
}

void Autopilot::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Without an active vehicle it returns zero and leaves *forward untouched, so callers must
// initialise the vector they pass.
Vector3 Autopilot::VehiclePosition(Vector3* forward) const {
    const VehicleData* entry = ActiveEntry();
    engine::GameObject* root = entry ? entry->Container.get() : nullptr;
    if (!root) return Vector3::zero();
    if (forward) *forward = root->transform()->forward();
    return root->transform()->position();
}

bool Autopilot::Driving() const {
    ScreenManager* screens = ScreenManager::Instance;
    GameManager* gm = GameManager::Instance;
    return screens && gm && screens->IsScreenTopmost(Screen::Ingame) && !gm->IsPaused() &&
           !gm->IsBackscreenOpen();
}

// A ladder of states in which the first match usually settles the frame and returns, so the order
// is the priority: ending the run, then popups and open screens, then the way into the level, then
// events on the road, and steering last. A branch that returns early leaves the axes at the
// frame's defaults.
AutopilotFrame Autopilot::Decide(float dt) {
    AutopilotFrame f;
    ScreenManager* screens = ScreenManager::Instance;
    GameManager* gm = GameManager::Instance;
    VehicleManager* roster = VehicleManager::Instance;
    TrafficLaneManager* traffic = TrafficLaneManager::Instance;
    if (!screens || !gm) return f;
    // A press that comes too soon is dropped, not queued. The screen that asked for it is normally
    // still there next frame, so the same branch tries again until the gap has passed.
    auto press = [&](Button b) {
        if (clock - lastPress < kPressGap) return;
        f.Presses.push_back(int(b));
        lastPress = clock;
    };
    auto active = [&](Screen s) { return screens->IsScreenActive(s); };

    // Finishing one frame after the GoMainMenu press is needed because Update skips Apply once
    // finished is set; finishing at once would lose that press.
    if (leaving) {
        finished = true;
        return f;
    }
    // Time running out in the menus does not end the run; it goes on until the level is entered. A
    // fall out of the world clears enteredLevel, so the end then waits for the re-entry too. The
    // press bypasses the gap check because it is made only once.
    if (clock >= Minutes * 60.0 && enteredLevel) {
        // Back to the menu: the level is cleared as a player's would be.
        f.Presses.push_back(int(Button::GoMainMenu));
        leaving = true;
        return f;
    }
    // A popup (a pad or keyboard noticed, a locked vehicle): OK, as a player would.
    if (MessagePopupManager* popup = MessagePopupManager::Instance; popup && popup->IsOpen()) {
        press(Button::PopupMessageYesButton);
        return f;
    }
    if (active(Screen::AdPersonalisation)) {
        press(Button::AdPersonalisationContinuePersonalised);
        return f;
    }
    if (gm->IsBackscreenOpen()) {
        if (clock >= waitUntil) press(Button::BackscreenResume);
        return f;
    }
    if (active(Screen::OutOfFuel)) {
        press(Button::DoRefuel);
        return f;
    }
    if (active(Screen::BikeSelect)) {
        // Picks the highest usable id among the first four. With vehicles 0 and 2 usable, newest
        // is 2 and the button is SelectBike1 + 2, so the four bike buttons must keep consecutive
        // values.
        int newest = 0;
        for (int id = 0; roster && id < int(roster->Vehicles.size()) && id < 4; ++id)
            if (roster->CanUseVehicle(id)) newest = id;
        if (clock >= waitUntil) press(Button(int(Button::SelectBike1) + newest));
        return f;
    }
    if (active(Screen::Pause)) {
        if (clock >= waitUntil) press(Button::UnPauseGame);
        return f;
    }
    if (active(Screen::ControlSelect) || active(Screen::ControlSelectAdvanced)) {
        press(Button::SelectJoystickControls);
        return f;
    }
    if (!enteredLevel) {
        if (screens->IsScreenTopmost(Screen::Menu)) press(Button::GoLevelSelect);
        if (screens->IsScreenTopmost(Screen::LevelSelect))
            press(Map == 1 ? Button::StartGameMap2 : Button::StartGameMap1);
        // The frame that first sees the level on top only sets the flag; driving starts with the
        // next one.
        if (screens->IsScreenTopmost(Screen::Ingame)) {
            enteredLevel = true;
        }
        return f;
    }
    // Step is handed the map data by reference further down, so it must exist before going on.
    if (!Driving() || !traffic || !traffic->ActiveMapTrafficData) return f;

    // The demo's near-empty tank, once the level-enter sequence has filled it.
    if (StartFuel >= 0.0f && !startFuelSet && drivingTime >= 1.0) {
        // No return here: the fill shares its frame with whatever is decided below. It travels as
        // a press code so that a recording replays it on the same frame.
        startFuelSet = true;
        f.Presses.push_back(FillStartFuel);
    }
    // Now and then a player pauses or presses back.
    if (drivingTime >= backscreenAt) {
        f.Presses.push_back(OpenBackscreen);
        // Pushed out of reach, so the back-screen is opened once per run.
        backscreenAt = 1e18;
        waitUntil = clock + kHoldPause;
        return f;
    }
    if (drivingTime >= pauseAt) {
        f.Presses.push_back(int(Button::PauseGame));
        // Counted in driving time, which stands still while paused: a first pause at 150 is
        // followed by ones at 300 and 450.
        pauseAt += kPauseEvery;
        waitUntil = clock + kHoldPause;
        return f;
    }
    // A vehicle unlocked since the last look: change to it.
    if (roster) {
        int usable = 0;
        for (int id = 0; id < int(roster->Vehicles.size()); ++id) usable += roster->CanUseVehicle(id) ? 1 : 0;
        // While the gap has not passed, lastUnlocked keeps its old value, so the change is put off
        // and not missed.
        if (usable > lastUnlocked && clock - lastPress >= kPressGap) {
            // On the first look lastUnlocked is 0 and the count only becomes the baseline;
            // vehicles usable from the start do not open the selection.
            if (lastUnlocked > 0) {
                f.Presses.push_back(int(Button::ShowBikeSelect));
                lastPress = clock;
                waitUntil = clock + kHoldPause;
            }
            lastUnlocked = usable;
            if (!f.Presses.empty()) return f;
        }
    }

    // Fallen out of the world (a fault, reported): back to the menu and into the map again.
    if (const Vector3 fell = VehiclePosition(); fell.y < kBelowTheWorld) {
        engine::Debug::LogError("Autopilot: the vehicle fell out of the world near (" +
                                std::to_string(int(fell.x)) + ", " + std::to_string(int(fell.z)) +
                                "); back to the menu and into the map");
        f.Presses.push_back(int(Button::GoMainMenu));
        ++fallsOutOfWorld;
        // Sends the next frames through the menu branch above again; the driver forgets its lane
        // because the vehicle will start elsewhere.
        enteredLevel = false;
        lastPress = clock;
        driver.Reset();
        return f;
    }
    // Not moving for a while (fallen over, wedged): the flip button, as a player would.
    if (clock - stuckAnchorTime > kFlipAfter && clock - lastPress >= kFlipGap) {
        f.Presses.push_back(int(Button::FlipVehicle));
        lastPress = clock;
        driver.Reset();
        return f;
    }
    // Keeps a usable heading if there is no vehicle, since VehiclePosition then does not write it.
    Vector3 forward = Vector3::forward();
    const Vector3 position = VehiclePosition(&forward);
    std::vector<Vector3> cars;
    cars.reserve(traffic->CarObjects.size());
    for (const CarData& car : traffic->CarObjects)
        if (car.IsOnRoad && car.VehicleObj) cars.push_back(car.VehicleObj->transform()->position());

    // No crash yet: aim at a car ahead for a while.
    const Vector3* aim = nullptr;
    // Declared outside the search because aim points to it and must still be valid when Step reads
    // it.
    Vector3 target;
    // The first frame of a hunt sets its end. A hunt begun at 170 seconds of driving ends at 195,
    // and the next may begin at 315; one crash stops further hunts.
    if (crashes == 0 && drivingTime >= crashHuntFrom) {
        if (crashHuntUntil <= 0.0) crashHuntUntil = drivingTime + kCrashHunt;
        float best = kHuntReach;
        for (Vector3 car : cars) {
            const Vector3 rel = car - position;
            const float d = rel.magnitude();
            // The dot product is d times the cosine of the angle, so this keeps cars within 60
            // degrees of the heading. As best shrinks, the nearest of them wins.
            if (d < best && Vector3::Dot(rel, forward) > 0.5f * d) {
                best = d;
                target = car;
                aim = &target;
            }
        }
        if (drivingTime >= crashHuntUntil) {
            crashHuntFrom = drivingTime + kCrashRetry;
            crashHuntUntil = 0.0;
            // While aiming, Step does not follow its lane, so the remembered place on it is out of
            // date and must be looked up afresh.
            driver.Reset();
        }
    }
    const AutopilotDriver::Controls c =
        driver.Step(*traffic->ActiveMapTrafficData, position, forward, speed, cars, dt, aim);
    f.Turn = c.Turn;
    f.Acceleration = c.Acceleration;
    return f;
}

// Live and replayed frames both pass through here, which is why pauses, back-screens and vehicle
// changes are counted here and not in Decide.
void Autopilot::Apply(const AutopilotFrame& frame) {
    if (InputManager* input = InputManager::Instance) {
        input->SetAxis("Horizontal_TouchInput", frame.Turn);
        input->SetAxis("Vertical_TouchInput", frame.Acceleration);
    }
    for (int p : frame.Presses) {
        if (p == FillStartFuel) {
            if (FuelManager* fuel = FuelManager::Instance) fuel->SetFuel(StartFuel);
        } else if (p == OpenBackscreen) {
            if (GameManager* gm = GameManager::Instance) gm->SetBackscreenState(true);
            ++backscreens;
        } else {
            if (p == int(Button::PauseGame)) ++pauses;
            if (p == int(Button::ShowBikeSelect)) ++vehicleChanges;
            ButtonHandler::Press(Button(p));
        }
    }
}

void Autopilot::CountCarsInView() {
    TrafficLaneManager* traffic = TrafficLaneManager::Instance;
    if (!traffic) return;
    int seen = 0;
    for (const CarData& car : traffic->CarObjects) {
        engine::GameObject* obj = car.VehicleObj.get();
        if (!obj) continue;
        // One visible renderer is enough; the break keeps a car made of several meshes from
        // counting more than once.
        for (engine::MeshRenderer* r : obj->GetComponentsInChildren<engine::MeshRenderer>())
            if (r->isVisible()) {
                ++seen;
                break;
            }
    }
    carsInView.push_back(seen);
}

// Runs after Apply in live and replayed runs alike, and must not depend on anything Decide works
// out, as Decide is not called in a replay.
void Autopilot::Observe(float dt) {
    ScreenManager* screens = ScreenManager::Instance;
    for (int s = 0; screens && s < kScreens; ++s)
        if (screens->IsScreenActive(Screen(s)) && !screenFrames.contains(s))
            screenFrames[s] = engine::Time::frameCount();

    Vector3 forward;
    const Vector3 position = VehiclePosition(&forward);
    const bool driving = Driving();
    // The first frame has no earlier position to compare with, and a zero dt would divide by zero.
    if (havePosition && dt > 0.0f) {
        const float moved = Vector3::Distance(position, lastPosition);
        // A wrap or a respawn is a jump, not speed.
        if (moved < 50.0f) {
            // Speed along the heading, smoothed: contact jitter is not motion.
            speed += (Vector3::Dot(position - lastPosition, forward) / dt - speed) * 0.2f;
            if (driving) metresDriven += moved;
        }
    }
    lastPosition = position;
    havePosition = true;
    // Time in menus or on pause must not count as being stuck, so the anchor follows the clock.
    // stuckCounted is kept, so a vehicle still wedged after a pause is not counted twice.
    if (!driving) {
        stuckAnchorTime = clock;
        stuckAnchor = position;
        return;
    }
    drivingTime += dt;
    if (TrafficLaneManager* traffic = TrafficLaneManager::Instance)
        trafficCars = std::max(trafficCars, traffic->TotalAIVehicles);

    if (route.empty() || Vector3::Distance(route.back(), position) > 15.0f) route.push_back(position);
    // Small shaking within 2 units does not restart the timer, and stuckCounted limits each stay
    // to one count however long it lasts.
    if (Vector3::Distance(position, stuckAnchor) > 2.0f) {
        stuckAnchor = position;
        stuckAnchorTime = clock;
        stuckCounted = false;
    } else if (clock - stuckAnchorTime > kStuckLimit && !stuckCounted) {
        ++stuckStates;
        stuckCounted = true;
    }

    VehicleManager* roster = VehicleManager::Instance;
    // A non-null entry means the roster exists, so roster is used below without a check of its
    // own.
    if (const VehicleData* entry = ActiveEntry()) {
        const bool crashed = entry->BikeScript && entry->BikeScript->Crashed;
        // Counts only the change from upright to crashed, not every frame spent lying down.
        if (crashed && !wasCrashed) {
            ++crashes;
            events.push_back({MapEvent::Kind::Crash, position});
        }
        wasCrashed = crashed;
        int usable = 0;
        for (int id = 0; id < int(roster->Vehicles.size()); ++id) usable += roster->CanUseVehicle(id) ? 1 : 0;
        // A seenUsable of 0 means no look yet, so the starting vehicles are not unlocks: a first
        // look of 1 and a later 2 give one unlock. Kept apart from lastUnlocked, which Decide
        // holds back until it can press.
        if (seenUsable > 0 && usable > seenUsable) {
            unlocks += usable - seenUsable;
            events.push_back({MapEvent::Kind::Unlock, position});
        }
        seenUsable = usable;
    }
    if (GameManager* gm = GameManager::Instance) {
        // Adds the growth of the game's own total; if that total drops, nothing is counted and the
        // lower value becomes the new baseline.
        if (gm->AnalyticsTotalRefuels > lastRefuelCount) {
            refuels += gm->AnalyticsTotalRefuels - lastRefuelCount;
            events.push_back({MapEvent::Kind::Refuel, position});
        }
        lastRefuelCount = gm->AnalyticsTotalRefuels;
    }
    if (clock >= nextView) {
        nextView = clock + 1.0;
        CountCarsInView();
    }
}

void Autopilot::Update() {
    if (finished) return;
    // Unscaled time keeps the clock running while the game is paused; the waits that close the
    // pause and back-screen depend on that.
    const float dt = Time::unscaledDeltaTime();
    clock += dt;
    AutopilotFrame frame;
    if (Replay) {
        // Frames are replayed by index, one per Update, not by time, and the run finishes on the
        // first Update after the last frame.
        if (replayAt >= Replay->Frames.size()) {
            finished = true;
        } else {
            frame = Replay->Frames[replayAt++];
        }
    } else {
        frame = Decide(dt);
    }
    // The finishing frame is neither recorded nor applied, so a recording ends with the last frame
    // that took effect.
    if (finished) {
        engine::Application::Quit();
        return;
    }
    recorded.Frames.push_back(frame);
    Apply(frame);
    if (levelFrame < 0 && ScreenManager::Instance && ScreenManager::Instance->IsScreenTopmost(Screen::Ingame))
        levelFrame = engine::Time::frameCount();
    Observe(dt);
    if (clock >= nextProgress) {
        // Moves on by a fixed step, not from the current clock, so late frames do not make the
        // lines drift.
        nextProgress += 60.0;
        char line[256];
        const FuelManager* fuel = FuelManager::Instance;
        std::snprintf(
            line, sizeof line,
            "autopilot: minute %d: %.2f miles, fuel %.2f, %d refuels, %d crashes, %d unlocks, %d cars "
            "in view",
            int(clock / 60.0 + 0.5), metresDriven / 1609.344, fuel ? fuel->RemainingFuel() : 0.0f, refuels,
            crashes, unlocks, carsInView.empty() ? 0 : carsInView.back());
        if (Progress)
            Progress(line);
        else
            std::fprintf(stderr, "%s\n", line);
    }
}

// Hashes in a fixed order and skips managers that are absent. Traffic cars go in by list order, so
// the same cars in another order give another digest.
std::string Autopilot::FinalState() const {
    std::uint64_t h = 1469598103934665603ull;
    Vector3 forward;
    Mix(h, VehiclePosition(&forward));
    Mix(h, forward);
    if (VehicleManager* roster = VehicleManager::Instance) {
        Mix(h, &roster->TotalDriveDistance, sizeof roster->TotalDriveDistance);
        Mix(h, &roster->ActiveVehicleId, sizeof roster->ActiveVehicleId);
    }
    if (FuelManager* fuel = FuelManager::Instance) {
        const float left = fuel->RemainingFuel();
        Mix(h, &left, sizeof left);
    }
    if (TrafficLaneManager* traffic = TrafficLaneManager::Instance)
        for (const CarData& car : traffic->CarObjects)
            if (car.VehicleObj) Mix(h, car.VehicleObj->transform()->position());
    char text[24];
    // Sixteen padded hex digits and the terminator fit the 24 characters.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Can be called at any point of a run. Keys taken from the roster or the fuel manager are left out
// when that manager does not exist, so readers must not count on them.
nlohmann::json Autopilot::Report() const {
    nlohmann::json r;
    r["seed"] = Seed;
    r["replayed"] = Replay.has_value();
    r["frames"] = recorded.Frames.size();
    r["map"] = Map;
    r["level_entered_frame"] = levelFrame;
    r["simulated_minutes"] = clock / 60.0;
    r["driving_minutes"] = drivingTime / 60.0;
    // The game's own count (what the fuel drains by) and the distance the route measures.
    r["route_miles"] = metresDriven / 1609.344;
    if (VehicleManager* roster = VehicleManager::Instance) {
        r["miles"] = roster->TotalDriveDistanceSession;
        r["lifetime_miles"] = roster->TotalDriveDistance;
        r["vehicle"] = roster->ActiveVehicleId;
    }
    r["unlocks"] = unlocks;
    r["vehicle_changes"] = vehicleChanges;
    r["crashes"] = crashes;
    r["refuels"] = refuels;
    if (FuelManager* fuel = FuelManager::Instance) {
        r["fuel"] = fuel->RemainingFuel();
        r["max_fuel"] = fuel->MaxFuel;
    }
    r["pauses"] = pauses;
    r["backscreens"] = backscreens;
    // Each screen seen, with the frame it first showed on (pictures of a run aim by them).
    nlohmann::json screens = nlohmann::json::array();
    nlohmann::json firstFrames = nlohmann::json::object();
    // The map is sorted by screen value, so screens_seen is not in order of appearance; the frame
    // numbers tell that.
    for (const auto& [s, frame] : screenFrames) {
        screens.push_back(ScreenManager::AnalyticsName(Screen(s)));
        firstFrames[ScreenManager::AnalyticsName(Screen(s))] = frame;
    }
    r["screens_seen"] = screens;
    r["screen_first_frames"] = firstFrames;
    r["stuck_over_10s"] = stuckStates;
    r["fell_out_of_world"] = fallsOutOfWorld;
    nlohmann::json view;
    // Sorts a copy, because carsInView must stay in time order for the progress line, which prints
    // its last sample.
    std::vector<int> counts = carsInView;
    std::sort(counts.begin(), counts.end());
    view["samples"] = counts.size();
    // With an even number of samples this takes the upper of the middle two: 3, 5, 8, 9 gives 8.
    view["median"] = counts.empty() ? 0 : counts[counts.size() / 2];
    view["max"] = counts.empty() ? 0 : counts.back();
    nlohmann::json trafficJson;
    trafficJson["cars"] = trafficCars;
    trafficJson["in_view"] = view;
    r["traffic"] = trafficJson;
    r["final_state"] = FinalState();
    return r;
}

}  // namespace game
