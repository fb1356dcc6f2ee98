/*
 * Keeps the enabled listeners in a list whose last entry is the one that hears, and converts world
 * points into its frame.
 */
#include "engine/audio/audio_listener.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"

namespace engine {

namespace {
// Enabled listeners, in the order they were enabled.
std::vector<AudioListener*>& Enabled() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}

void Forget(AudioListener* listener) {
    auto& all = Enabled();
    all.erase(std::remove(all.begin(), all.end(), listener), all.end());
}
}  // namespace

// Removes the raw pointer here too, so the list holds no destroyed listener even if OnDisable did
// not run.
AudioListener::~AudioListener() {
    Forget(this);
}

void AudioListener::OnEnable() {
    // Removing first keeps each listener in the list once and moves a re-enabled one to the end.
    Forget(this);
    Enabled().push_back(this);
    if (Enabled().size() > 1) {
        Debug::LogWarning("There are " + std::to_string(Enabled().size()) +
                          " audio listeners in the scene; '" + name() + "' is the one that hears");
    }
}

void AudioListener::OnDisable() {
    Forget(this);
}

AudioListener* AudioListener::Active() {
    return Enabled().empty() ? nullptr : Enabled().back();
}

Vector3 AudioListener::WorldToListener(Vector3 worldPoint) {
    AudioListener* listener = Active();
    if (!listener || !listener->transform()) return worldPoint;
    const Transform* t = listener->transform();
    // Translation is undone before rotation: an unrotated listener at x = 1 hears a point at x = 3
    // at x = 2.
    return Quaternion::Inverse(t->rotation()) * (worldPoint - t->position());
}

}  // namespace engine
