/*
 * Runs a separate counter for each siren light and switches the light's object by where that
 * counter stands in its cycle. Awake creates the counters, one per light, so lights added
 * afterwards fail the length check in Update.
 */
#include "game/audio/siren_handler.hpp"

#include <string>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"

namespace game {

using namespace engine;

void SirenHandler::Awake() {
    for (std::size_t i = 0; i < SirenLights.size(); ++i) SirenCounters.push_back(0.0f);
}

void SirenHandler::SetSirenState(bool Active) {
    SirenActive = Active;
    if (Active) return;
    for (const Ref<GameObject>& light : SirenLights)
        if (light) light->SetActive(false);
}

void SirenHandler::Update() {
    if (!SirenActive) return;
    const std::size_t lights = SirenLights.size();
    if (SirenTimingsStart.size() < lights || SirenTimingsEnd.size() < lights ||
        SirenTimingsWait.size() < lights || SirenCounters.size() < lights) {
        Debug::LogError("SirenHandler.Update on '" + name() + "': fewer timings than the " +
                        std::to_string(lights) + " lights");
        // Switching itself off logs the error once per activation instead of every frame.
        SirenActive = false;
        return;
    }
    for (std::size_t i = 0; i < lights; ++i) {
        const float start = SirenTimingsStart[i];
        // With start 0.2, end 0.3 and wait 0.5 the light is on from 0.2 to 0.5, and the counter
        // restarts once it has reached 1.0.
        const float lit = start + SirenTimingsEnd[i];
        float& counter = SirenCounters[i];
        if (counter >= lit + SirenTimingsWait[i])
            counter = 0.0f;
        else
            counter += Time::deltaTime();
        const bool on = start <= counter && counter <= lit;
        GameObject* light = SirenLights[i].get();
        if (light && light->activeSelf() != on) light->SetActive(on);
    }
}

}  // namespace game
