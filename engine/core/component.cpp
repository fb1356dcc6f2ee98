/*
 * Checks a component's state before passing its enable changes and routines on to the owner's
 * Scene. The scene runs the callbacks and keeps the phase lists and routines. Without an owner, a
 * component reads as unnamed, untagged and inactive.
 */
#include "engine/core/component.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"

namespace engine {

const std::string& Component::name() const {
    // Gives the returned reference something lasting to point to when there is no owner.
    static const std::string none;
    return owner ? owner->name : none;
}

const std::string& Component::tag() const {
    static const std::string none;
    return owner ? owner->tag : none;
}

bool Component::CompareTag(const std::string& t) const {
    return owner && owner->tag == t;
}

bool Component::isActiveAndEnabled() const {
    return isEnabled && owner && owner->activeInHierarchy() && !IsDestroyed();
}

void Component::SetEnabled(bool value) {
    if (isEnabled == value) return;
    isEnabled = value;
    // Before Awake only the flag changes; no callback runs and nothing is queued.
    if (!owner || IsDestroyed() || !awoken) return;
    Scene* scene = owner->scene();
    if (value) {
        // Back on its phase lists even while a build holds OnEnable back.
        scene->Relist(this);
        if (!started) scene->QueueStart(this);
    }
    if (!owner->activeInHierarchy() || scene->IsBuilding()) return;
    if (value) {
        scene->ActivateComponent(this);
    } else {
        scene->DeactivateComponent(this);
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!owner || IsDestroyed()) {
        Debug::LogError("StartCoroutine: the component has been destroyed");
        return {};
    }
    // Only the object's activity counts: a disabled component on an active object may still start
    // routines.
    if (!owner->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + owner->name +
                        "' is inactive!");
        return {};
    }
    return owner->scene()->Routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle& handle) {
    auto state = handle.Lock();
    // A handle to another component's routine is ignored, as is one whose routine is gone.
    if (state && state->owner == this) handle.Stop();
}

void Component::StopAllCoroutines() {
    if (owner) owner->scene()->Routines().StopAllOwnedBy(this);
}

}  // namespace engine
