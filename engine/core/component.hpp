#pragma once
// Base class of every scene component. The engine calls the lifecycle
// methods below in the frame order written over EngineLoop::RunFrame.
#include <cstdint>
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return owner; }
    // Kept beside the owner: read by everything, every frame.
    Transform* transform() const { return ownerTransform; }
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    bool enabled() const { return isEnabled; }
    // Follows the original engine: OnEnable/OnDisable run when the object is
    // active in the hierarchy and awake.
    void SetEnabled(bool value);
    // enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lower runs first in every phase (Awake, Start, Update, ...); ties keep creation order.
    virtual int ExecutionOrder() const { return 0; }

    template <class T>
    T* GetComponent() const;

    // Starts a waiting routine owned by this component: it runs now up to
    // its first wait, and stops when the object is deactivated or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle& handle);
    void StopAllCoroutines();

    // Lifecycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions only take the component off their phase's list, so
    // a frame calls the per-frame phases only on components that have them.
    virtual void FixedUpdate() { missingCallbacks |= FixedUpdateCall; }
    virtual void Update() { missingCallbacks |= UpdateCall; }
    virtual void LateUpdate() { missingCallbacks |= LateUpdateCall; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics contacts, delivered after each physics step.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    // A joint on this object came apart under this force (N); the joint is destroyed after the call.
    virtual void OnJointBreak(float /*breakForce*/) {}

    // Rendering.
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnAnimatorIK(int /*layerIndex*/) {}

    // Application events.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    bool IsAwake() const { return awoken; }
    bool HasStarted() const { return started; }

    // The per-frame phases, as bits.
    enum FrameCall : std::uint8_t { FixedUpdateCall = 1, UpdateCall = 2, LateUpdateCall = 4 };

private:
    friend class GameObject;
    friend class Scene;

    GameObject* owner = nullptr;
    Transform* ownerTransform = nullptr;  // the owner's, which never changes
    std::uint8_t missingCallbacks = 0;    // phases found not overridden
    std::uint8_t listedIn = 0;            // phase lists of the scene it is on
    long long sequence = 0;               // creation order, for stable ordering
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool enableNotified = false;   // OnEnable ran without a matching OnDisable
    bool destroyNotified = false;  // OnDestroy has run (or its turn has come)
};

}  // namespace engine

// GameObject completes Component::GetComponent.
#include "engine/core/game_object.hpp"
