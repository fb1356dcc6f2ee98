/*
 * Holds a scene's game objects and runs their components' callbacks in execution order, logging
 * exceptions from them instead of passing them on. A new component waits in pendingOrder;
 * activation runs Awake and OnEnable and queues it for Start and for the phase lists, which
 * MergePending brings up to date before a phase. The update phases skip a component until
 * RunPendingStarts has started it. Destruction runs the last callbacks at once but only moves the
 * memory to the dead lists, because other lists still hold raw pointers. ProcessDestroys removes
 * those pointers and then frees the memory, so it belongs between phases, not inside one.
 */
#include "engine/core/scene.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/debug.hpp"
#include "engine/core/time.hpp"

namespace engine {
namespace {

// The first scene constructed takes this place by itself; it goes back to null when the scene it
// points to is destroyed.
Scene* activeScene = nullptr;

// Equal execution orders fall back to the instance ID, so two different components never tie and
// merges give one definite result. Both pointers are dereferenced, so null entries must be gone
// before sorting or merging.
bool OrderBefore(const Component* a, const Component* b) {
    int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
    if (oa != ob) return oa < ob;
    return a->GetInstanceID() < b->GetInstanceID();
}

void LogCallbackException(Component& c, const char* phase, const char* what) {
    Debug::LogError(std::string("Exception in ") + phase + " of '" + c.name() + "': " + what);
}

}  // namespace

void GuardedCall(Component& c, const char* phase, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        LogCallbackException(c, phase, e.what());
    } catch (...) {
        LogCallbackException(c, phase, "unknown exception");
    }
}

Scene::Scene(std::string n) : sceneName(std::move(n)) {
    if (!activeScene) activeScene = this;
}

Scene::~Scene() {
    tearingDown = true;
    // RootObjects returns a copy, so callbacks may create or destroy objects during the loop. A
    // root destroyed by an earlier callback is still readable in deadObjects, and
    // DestroyObjectTree returns at once for it. Systems are still alive here, so OnDisable and
    // OnDestroy can use them.
    for (GameObject* root : RootObjects()) DestroyObjectTree(root);
    routines.StopAll();
    systems.clear();
    deadComponents.clear();
    deadObjects.clear();
    objects.clear();
    if (activeScene == this) activeScene = nullptr;
}

Scene* Scene::Active() {
    return activeScene;
}
void Scene::SetActive(Scene* scene) {
    activeScene = scene;
}

GameObject* Scene::CreateGameObject(std::string objectName, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(this, std::move(objectName)));
    GameObject* raw = go.get();
    // The slot is the object's index in objects: with 5 entries the new one gets 5.
    // DestroyObjectTree uses it to find the owning pointer without a search.
    raw->slot = objects.size();
    objects.push_back(std::move(go));
    // With false the local values stay as they are, so the object is placed relative to the
    // parent.
    if (parent) raw->transform()->SetParent(parent, false);
    return raw;
}

GameObject* Scene::Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    if (!prefab) {
        Debug::LogError("Instantiate: the prefab '" + prefab.name + "' has no builder");
        return nullptr;
    }
    // Everything made while building, also prefabs a builder places at the root, wakes with the outermost
    // build.
    if (buildDepth++ == 0) buildStart = objects.size();
    GameObject* root = CreateGameObject(prefab.name + "(Clone)", parent);
    try {
        prefab.build(*root);
    } catch (const std::exception& e) {
        Debug::LogError("Instantiate: building '" + prefab.name + "' failed: " + e.what());
    } catch (...) {
        Debug::LogError("Instantiate: building '" + prefab.name + "' failed: unknown exception");
    }
    // The builder may have destroyed the root. The pose is set before anything awakens, so Awake
    // already reads the final position.
    if (!root->IsDestroyed()) root->transform()->SetPositionAndRotation(position, rotation);
    --buildDepth;
    // Still true inside an outer build or before Awaken has run; the outer call or Awaken then
    // picks these objects up.
    if (!IsBuilding()) {
        std::vector<Component*> list;
        for (std::size_t i = buildStart; i < objects.size(); ++i) {
            const GameObject* go = objects[i].get();
            if (!go || !go->activeInHierarchy()) continue;
            for (const auto& c : go->Components()) {
                if (c.get() != go->transform()) list.push_back(c.get());
            }
        }
        AwakenComponents(std::move(list));
    }
    return root;
}

void Scene::Awaken() {
    if (awake) return;
    // Set before the callbacks run: an Instantiate called from an Awake must awaken its own
    // objects, as the list below is gathered only once.
    awake = true;
    std::vector<Component*> list;
    for (const auto& go : objects) {
        if (!go || !go->activeInHierarchy()) continue;
        for (const auto& c : go->Components()) {
            if (c.get() != go->transform()) list.push_back(c.get());
        }
    }
    AwakenComponents(std::move(list));
}

void Scene::AwakenComponents(std::vector<Component*> list) {
    std::stable_sort(list.begin(), list.end(), OrderBefore);
    std::vector<std::shared_ptr<ObjectLife>> lives;
    lives.reserve(list.size());
    // The shared life record outlives its component, so the loop can tell that a component is gone
    // without touching its pointer.
    for (Component* c : list) lives.push_back(c->Life());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // An earlier Awake may have destroyed or deactivated this one.
        if (!lives[i]->object) continue;
        Component* c = list[i];
        if (c->gameObject()->activeInHierarchy()) ActivateComponent(c);
    }
}

void Scene::Register(Component* c) {
    c->sequence = nextSequence++;
    // Kept out of ordered until the next MergePending, so adding a component during a dispatch
    // does not shift the entries being walked.
    pendingOrder.push_back(c);
}

namespace {

// Merges a sorted batch into a sorted list; most batches go after the end.
void MergeSorted(std::vector<Component*>& list, std::vector<Component*>& batch) {
    if (batch.empty()) return;
    // DispatchList leaves null entries while it runs, and OrderBefore cannot compare them.
    std::erase(list, nullptr);
    if (list.empty() || OrderBefore(list.back(), batch.front())) {
        list.insert(list.end(), batch.begin(), batch.end());
        return;
    }
    // Needed when orders interleave: with 0 and 10 listed and 5 in the batch, 10 is not before 5,
    // so a full merge yields 0, 5, 10.
    std::vector<Component*> merged;
    merged.reserve(list.size() + batch.size());
    std::merge(list.begin(), list.end(), batch.begin(), batch.end(), std::back_inserter(merged), OrderBefore);
    list.swap(merged);
}

}  // namespace

void Scene::MergePending() {
    if (!pendingOrder.empty()) {
        std::vector<Component*> incoming;
        incoming.swap(pendingOrder);
        std::stable_sort(incoming.begin(), incoming.end(), OrderBefore);
        MergeSorted(ordered, incoming);
    }
    if (relist.empty()) return;
    std::vector<Component*> incoming;
    incoming.swap(relist);
    std::stable_sort(incoming.begin(), incoming.end(), OrderBefore);
    std::vector<Component*> batch;
    for (CallList* list : {&fixedUpdates, &updates, &lateUpdates}) {
        batch.clear();
        for (Component* c : incoming) {
            // The listedIn bit keeps entries unique: a component relisted on enabling and again
            // after its Start is in the batch or list once.
            if (c->IsDestroyed() || (c->missingCallbacks & list->call) || (c->listedIn & list->call))
                continue;
            c->listedIn |= list->call;
            batch.push_back(c);
        }
        MergeSorted(list->items, batch);
    }
}

void Scene::ActivateComponent(Component* c) {
    if (c->IsDestroyed()) return;
    if (!c->awoken) {
        // Set before the call, so Awake runs once even if it throws or leads back here.
        c->awoken = true;
        GuardedCall(*c, "Awake", [c] { c->Awake(); });
    }
    // Awake may have destroyed, disabled or deactivated the component, so everything is checked
    // again. The enableNotified flag pairs each OnEnable with one OnDisable.
    if (c->IsDestroyed() || !c->isEnabled || c->enableNotified || !c->gameObject()->activeInHierarchy())
        return;
    c->enableNotified = true;
    // Enabling, disabling and enabling again before the Start queues it twice; RunPendingStarts
    // skips the second entry because started is set by then.
    if (!c->started) QueueStart(c);
    Relist(c);
    GuardedCall(*c, "OnEnable", [c] { c->OnEnable(); });
}

void Scene::DeactivateComponent(Component* c) {
    if (!c->enableNotified) return;
    // Cleared first, so an OnDisable that leads back here is not called a second time.
    c->enableNotified = false;
    GuardedCall(*c, "OnDisable", [c] { c->OnDisable(); });
}

// Walks every registered component, unlike DispatchList, and so needs no list for the broadcasts.
// Destroyed components can still be in ordered; they are readable until ProcessDestroys and are
// skipped here.
template <class F>
void Scene::Dispatch(const char* phase, F&& call) {
    MergePending();
    std::size_t n = ordered.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = ordered[i];
        if (!c || c->IsDestroyed() || !c->started || !c->isEnabled || !c->owner->isActiveInHierarchy)
            continue;
        try {
            call(*c);
        } catch (const std::exception& e) {
            LogCallbackException(*c, phase, e.what());
        } catch (...) {
            LogCallbackException(*c, phase, "unknown exception");
        }
    }
}

template <class F>
void Scene::DispatchList(CallList& list, const char* phase, F&& call) {
    MergePending();
    std::vector<Component*>& items = list.items;
    bool dropped = false;
    // The count is taken once, so entries appended during the pass wait for the next one; the
    // second test in the loop covers a list that got shorter.
    std::size_t n = items.size();
    for (std::size_t i = 0; i < n && i < items.size(); ++i) {
        Component* c = items[i];
        if (!c) continue;
        bool running = !c->IsDestroyed() && c->started && c->isEnabled && c->owner->isActiveInHierarchy;
        if (running) {
            try {
                call(*c);
            } catch (const std::exception& e) {
                LogCallbackException(*c, phase, e.what());
            } catch (...) {
                LogCallbackException(*c, phase, "unknown exception");
            }
            // The bit was clear when the component was listed. If it is set now, the component has
            // no such call and leaves the list.
            if (!(c->missingCallbacks & list.call)) continue;
        }
        // Not running, or without this call: off the list until relisted.
        if (i < items.size() && items[i] == c) {
            // Clears this phase's bit only, so Relist can bring the component back: for a listedIn
            // of 3 and a call of 2, 1 remains.
            c->listedIn &= static_cast<std::uint8_t>(~list.call);
            // Nulled instead of erased, so the indices of the running loop stay valid; the gaps
            // are closed after it.
            items[i] = nullptr;
            dropped = true;
        }
    }
    if (dropped) std::erase(items, nullptr);
}

void Scene::RunPendingStarts() {
    // Components added by a Start get theirs in the same pass; bounded so a
    // Start that keeps adding components cannot hang the frame.
    for (int round = 0; round < 16 && !startQueue.empty(); ++round) {
        MergePending();
        std::vector<Component*> batch;
        // The swap leaves startQueue empty for what the Starts add. If A's Start adds B, B is
        // queued there and starts in the second round; what remains after 16 rounds waits for the
        // next call.
        batch.swap(startQueue);
        std::stable_sort(batch.begin(), batch.end(), OrderBefore);
        bool any = false;
        for (Component* c : batch) {
            // Those not able to start now are queued again when they are enabled or activated.
            if (c->IsDestroyed() || c->started || !c->awoken || !c->isEnabled ||
                !c->owner->isActiveInHierarchy)
                continue;
            // Set before the call, so a Start that throws is logged and not tried again.
            c->started = true;
            any = true;
            GuardedCall(*c, "Start", [c] { c->Start(); });
            // A phase that ran before this Start found the component not started and dropped it
            // from its list, so it must be listed again.
            Relist(c);
        }
        if (!any) break;
    }
}

void Scene::FixedUpdate() {
    DispatchList(fixedUpdates, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
}

void Scene::BeforeFixedStepsSystems() {
    // Indexed, as in the other system phases, because a system's call may add a system and
    // reallocate the vector. The size is read again each time, so the added one runs in the same
    // pass.
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->BeforeFixedSteps();
}

void Scene::StepSystems(float dt) {
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->FixedStep(dt);
}

void Scene::Update() {
    DispatchList(updates, "Update", [](Component& c) { c.Update(); });
}

void Scene::LateUpdate() {
    DispatchList(lateUpdates, "LateUpdate", [](Component& c) { c.LateUpdate(); });
}

void Scene::PreLateUpdateSystems() {
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->PreLateUpdate();
}

void Scene::ForEachActive(const std::function<void(Component&)>& f) {
    Dispatch("callback", [&f](Component& c) { f(c); });
}

void Scene::BroadcastApplicationFocus(bool focus) {
    Dispatch("OnApplicationFocus", [focus](Component& c) { c.OnApplicationFocus(focus); });
}

void Scene::BroadcastApplicationPause(bool paused) {
    Dispatch("OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::BroadcastApplicationQuit() {
    Dispatch("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
}

void Scene::ScheduleDestroy(Object* obj, float delaySeconds) {
    if (auto* t = dynamic_cast<Transform*>(obj)) {
        Debug::LogError("Destroying the Transform of '" + t->name() +
                        "' is not allowed; destroy the GameObject instead");
        return;
    }
    // Stores the life record, not the pointer, because the object may be destroyed before its time
    // comes. A negative delay counts as zero; at time 12.0 a delay of 0.5 is due at 12.5.
    pendingDestroys.push_back({obj->Life(), Time::timeAsDouble() + std::max(0.0f, delaySeconds)});
}

void Scene::DestroyNow(Object* obj) {
    if (!obj || obj->IsDestroyed()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        DestroyObjectTree(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (c == c->gameObject()->transform()) {
            ScheduleDestroy(c, 0.0f);  // refuses with the error
            return;
        }
        DestroyComponent(c);
    }
}

void Scene::DestroyComponent(Component* c) {
    DeactivateComponent(c);
    // Checked after DeactivateComponent because OnDisable itself may destroy the component.
    if (c->destroyNotified) return;  // its object's destruction is under way and will release it
    c->destroyNotified = true;
    if (c->awoken) GuardedCall(*c, "OnDestroy", [c] { c->OnDestroy(); });
    routines.StopAllOwnedBy(c);
    c->MarkDestroyed();
    auto& list = c->owner->components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            // Ownership moves here instead of being released, because ordered and the phase lists
            // may still point to the component and one of its own callbacks may be running.
            deadComponents.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void Scene::DestroyObjectTree(GameObject* go) {
    if (go->IsDestroyed()) return;
    // Walked over copies, as activation is: OnDisable and OnDestroy may add
    // components or destroy other parts of the tree.
    std::vector<Ref<GameObject>> tree;
    for (const GameObject* g : go->Subtree(true)) tree.emplace_back(const_cast<GameObject*>(g));
    // Gathered anew for each pass, so components added by a callback are found; the Refs turn
    // empty for those destroyed meanwhile.
    auto components = [&tree] {
        std::vector<Ref<Component>> out;
        for (const Ref<GameObject>& g : tree) {
            if (!g) continue;
            for (const auto& c : g->components) out.emplace_back(c.get());
        }
        return out;
    };
    // Disable first (active objects only), then OnDestroy, then release.
    for (const Ref<Component>& c : components()) {
        if (c) DeactivateComponent(c.get());
    }
    // Components added meanwhile are told too; bounded so an OnDestroy that
    // keeps adding cannot hang.
    for (int round = 0; round < 16; ++round) {
        bool any = false;
        for (const Ref<Component>& ref : components()) {
            Component* c = ref.get();
            if (!c || c->destroyNotified) continue;
            any = true;
            c->destroyNotified = true;
            DeactivateComponent(c);
            if (c->awoken) GuardedCall(*c, "OnDestroy", [c] { c->OnDestroy(); });
            routines.StopAllOwnedBy(c);
        }
        if (!any) break;
    }
    if (go->IsDestroyed()) return;  // a callback destroyed the root itself
    // A parent outside the tree lives on and must not keep a pointer to the dead child.
    if (Transform* parent = go->transform()->parent()) parent->RemoveChild(go->transform());
    go->transform()->parentTransform = nullptr;
    // World values cached under the old parent no longer hold once the parent link is cut.
    go->transform()->ForgetWorldValues();
    for (const Ref<GameObject>& ref : tree) {
        GameObject* g = ref.get();
        if (!g) continue;
        for (const auto& c : g->components) {
            // Repeated because a later callback may have started a routine on a component already
            // handled above.
            routines.StopAllOwnedBy(c.get());
            c->MarkDestroyed();
        }
        g->MarkDestroyed();
        if (g->slot < objects.size() && objects[g->slot].get() == g) {
            // Leaves a null in objects, so the other slots stay correct until ProcessDestroys
            // renumbers them.
            deadObjects.push_back(std::move(objects[g->slot]));
        }
    }
}

void Scene::ProcessDestroys() {
    if (!pendingDestroys.empty()) {
        double now = Time::timeAsDouble();
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& p : pendingDestroys) (p.when <= now ? due : later).push_back(std::move(p));
        // Swapped back before any callback runs, so a destroy scheduled by one goes into the live
        // list and waits for the next call.
        pendingDestroys.swap(later);
        for (auto& p : due) {
            // Null when the object is already gone, for example as the child of an object
            // destroyed earlier in this loop.
            if (p.life->object) DestroyNow(p.life->object);
        }
    }
    if (deadObjects.empty() && deadComponents.empty()) return;
    auto dead = [](const Component* c) { return !c || c->IsDestroyed(); };
    // Every list with raw component pointers must be purged before the memory is freed below; a
    // new list of that kind belongs here too.
    for (auto* list : {&ordered, &pendingOrder, &fixedUpdates.items, &updates.items, &lateUpdates.items,
                       &relist, &startQueue})
        std::erase_if(*list, dead);
    objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
    // Closing the gaps moves objects down: in A, null, C the slot of C goes from 2 to 1.
    for (std::size_t i = 0; i < objects.size(); ++i) objects[i]->slot = i;
    deadComponents.clear();
    deadObjects.clear();
}

// The first active match in creation order wins. For "A/B" each active root named A is tried until
// one has an active B; "A/" finds nothing, because Transform::Find returns null for an empty path.
GameObject* Scene::Find(std::string_view nameOrPath) const {
    std::size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    for (const auto& go : objects) {
        if (!go || go->IsDestroyed() || !go->activeInHierarchy() || go->name != first) continue;
        if (slash == std::string_view::npos) return go.get();
        if (go->transform()->parent()) continue;  // a path starts at a root
        Transform* t = go->transform()->Find(nameOrPath.substr(slash + 1));
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects) {
        if (go && !go->IsDestroyed() && !go->transform()->parent()) out.push_back(go.get());
    }
    return out;
}

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects) {
        if (go && !go->IsDestroyed()) out.push_back(go.get());
    }
    return out;
}

// Builds the whole list to count it, so the cost grows with the scene.
std::size_t Scene::ObjectCount() const {
    return AllObjects().size();
}

}  // namespace engine
