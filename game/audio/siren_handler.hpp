#pragma once
// Flashes a police vehicle's siren lights while the roster has its siren
// on, each light on its own repeating timetable. The siren sounds are chosen
// and played by the roster.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace game {

class SirenHandler : public engine::Component {
public:
    bool SirenActive = false;
    // The lamps; a lamp is lit while its object is active.
    std::vector<engine::Ref<engine::GameObject>> SirenLights;
    // Per light, seconds: delay into its cycle until it lights, how long it
    // stays lit, dark time before the cycle restarts. At least one entry per light.
    std::vector<float> SirenTimingsStart;
    std::vector<float> SirenTimingsEnd;
    std::vector<float> SirenTimingsWait;
    // Per light: seconds into its cycle; kept while the siren is off.
    std::vector<float> SirenCounters;

    void Awake() override;
    void Update() override;

    // Switching off darkens every light at once; switching on waits for the next frame.
    void SetSirenState(bool Active);
};

}  // namespace game
