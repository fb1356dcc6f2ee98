#pragma once
// Owns a scene's objects and runs their lifecycle phases for the engine loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene_system.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

class Scene {
public:
    explicit Scene(std::string sceneName = "Main");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return sceneName; }

    // The scene the static lookups (GameObject::Find, FindObjectOfType) use.
    static Scene* Active();
    static void SetActive(Scene* scene);

    GameObject* CreateGameObject(std::string objectName, Transform* parent = nullptr);
    // Builds a copy of the prefab named "<name>(Clone)", places it, then awakens it.
    GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab) {
        return Instantiate(prefab, Vector3::zero(), Quaternion::identity());
    }

    // Second phase of building: Awake and OnEnable for everything created so
    // far, in execution order, then creation order. Later additions awaken at once.
    void Awaken();
    bool IsAwake() const { return awake; }
    bool IsBuilding() const { return !awake || buildDepth > 0; }

    GameObject* Find(std::string_view nameOrPath) const;
    std::vector<GameObject*> RootObjects() const;
    std::vector<GameObject*> AllObjects() const;
    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : ordered) {
            if (!c || c->IsDestroyed() || !c->gameObject()->activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) return t;
        }
        for (Component* c : pendingOrder) {
            if (!c || c->IsDestroyed() || !c->gameObject()->activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) return t;
        }
        return nullptr;
    }

    RoutineScheduler& Routines() { return routines; }

    template <class T, class... Args>
    T* AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = s.get();
        systems.push_back(std::move(s));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems) {
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }

    // Frame phases, called by the engine loop in its order.
    void RunPendingStarts();
    void FixedUpdate();
    void BeforeFixedStepsSystems();
    void StepSystems(float dt);
    void Update();
    void LateUpdate();
    void PreLateUpdateSystems();
    void ProcessDestroys();
    void BroadcastApplicationFocus(bool focus);
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationQuit();
    // Calls f on every live component that is enabled and active, in execution order.
    void ForEachActive(const std::function<void(Component&)>& f);

    // Used by Object::Destroy and friends.
    void ScheduleDestroy(Object* obj, float delaySeconds);
    void DestroyNow(Object* obj);

    std::size_t ObjectCount() const;

private:
    friend class GameObject;
    friend class Component;

    // One per-frame phase: the components that have the call and were
    // running when last seen, in execution order. A component leaves when it
    // is found not running and comes back through Relist.
    struct CallList {
        std::uint8_t call;
        std::vector<Component*> items;
    };

    void Register(Component* c);
    void MergePending();
    // Puts a component that may have become able to run back on the lists of its phases.
    void Relist(Component* c) { relist.push_back(c); }
    void QueueStart(Component* c) { startQueue.push_back(c); }
    void AwakenComponents(std::vector<Component*> list);
    void ActivateComponent(Component* c);    // Awake if needed, OnEnable if enabled
    void DeactivateComponent(Component* c);  // OnDisable if it had OnEnable
    void DestroyObjectTree(GameObject* go);
    void DestroyComponent(Component* c);
    template <class F>
    void Dispatch(const char* phase, F&& call);
    template <class F>
    void DispatchList(CallList& list, const char* phase, F&& call);

    std::string sceneName;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> ordered;       // sorted by execution order, then creation
    std::vector<Component*> pendingOrder;  // added since the last merge
    CallList fixedUpdates{Component::FixedUpdateCall, {}};
    CallList updates{Component::UpdateCall, {}};
    CallList lateUpdates{Component::LateUpdateCall, {}};
    std::vector<Component*> relist;      // to merge into the phase lists
    std::vector<Component*> startQueue;  // enabled and active, maybe not started yet
    std::vector<std::unique_ptr<GameObject>> deadObjects;
    std::vector<std::unique_ptr<Component>> deadComponents;
    struct PendingDestroy {
        std::shared_ptr<ObjectLife> life;
        double when;
    };
    std::vector<PendingDestroy> pendingDestroys;
    std::vector<std::unique_ptr<SceneSystem>> systems;
    RoutineScheduler routines;
    long long nextSequence = 1;
    int buildDepth = 0;
    std::size_t buildStart = 0;  // first object slot of the outermost build
    bool awake = false;
    bool tearingDown = false;
};

// Calls a component callback; an exception is logged with its phase and the
// object's name, never passed on.
void GuardedCall(Component& c, const char* phase, const std::function<void()>& call);

}  // namespace engine
