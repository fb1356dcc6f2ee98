/*
 * Builds each object around a Transform, hands added components to the owning scene and keeps the
 * cached active-in-hierarchy flag current. That flag combines the object's own flag with its
 * parent's cached one, so a change is pushed down the tree, parent before child. Searches by name
 * or tag use the active scene and give null or an empty list when there is none.
 */
#include "engine/core/game_object.hpp"

#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"

namespace engine {

GameObject::GameObject(Scene* scene, std::string objectName) : name(std::move(objectName)), owner(scene) {
    // The Transform skips Attach, so it is neither registered nor activated here; xform must be
    // set before Attach copies it into other components.
    auto t = std::make_unique<Transform>();
    t->owner = this;
    xform = t.get();
    t->ownerTransform = xform;
    components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner = this;
    raw->ownerTransform = xform;
    components.push_back(std::move(c));
    owner->Register(raw);
    // During a build the component is only registered; activation is left until later.
    if (!owner->IsBuilding() && isActiveInHierarchy && !IsDestroyed()) owner->ActivateComponent(raw);
}

void GameObject::SetActive(bool value) {
    if (isActiveSelf == value || IsDestroyed()) return;
    isActiveSelf = value;
    RefreshActive();
}

void GameObject::RefreshActive() {
    Transform* parent = xform->parent();
    bool now = isActiveSelf && (!parent || parent->gameObject()->isActiveInHierarchy);
    // Children depend only on this flag, so an unchanged value ends the descent: switching on an
    // object under an inactive parent stops here.
    if (now == isActiveInHierarchy) return;
    isActiveInHierarchy = now;
    bool notify = !owner->IsBuilding() && !IsDestroyed();
    if (notify) {
        // Copy: a callback may add or remove components.
        std::vector<Component*> list;
        for (auto& c : components) list.push_back(c.get());
        for (Component* c : list) {
            // Checked per turn, because an earlier callback may have destroyed a later component
            // in the list.
            if (c->IsDestroyed() || c == xform) continue;
            if (now) {
                owner->ActivateComponent(c);
            } else {
                owner->DeactivateComponent(c);
                owner->Routines().StopAllOwnedBy(c);
            }
        }
    } else if (now) {
        // No OnEnable while a build runs, but awake components may run again.
        for (auto& c : components) {
            if (c.get() == xform || !c->awoken || c->IsDestroyed()) continue;
            owner->Relist(c.get());
            if (!c->started) owner->QueueStart(c.get());
        }
    }
    // Copied because callbacks further down may reparent children while the loop runs.
    std::vector<Transform*> kids(xform->children);
    for (Transform* child : kids) child->gameObject()->RefreshActive();
}

std::vector<const GameObject*> GameObject::Subtree(bool includeInactive) const {
    std::vector<const GameObject*> out;
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        // A skipped object takes its whole branch with it, since its children are never pushed.
        if (go->IsDestroyed() || (!includeInactive && !go->isActiveInHierarchy)) continue;
        out.push_back(go);
        const auto& kids = go->xform->children;
        // Pushed in reverse so the first child is popped first: for children A, B the order is A,
        // A's descendants, B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    return out;
}

const GameObject* GameObject::ParentObject() const {
    Transform* p = xform->parent();
    return p ? p->gameObject() : nullptr;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Scene* s = Scene::Active();
    return s ? s->Find(nameOrPath) : nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    Scene* s = Scene::Active();
    if (!s) return nullptr;
    for (GameObject* go : s->AllObjects()) {
        if (go->activeInHierarchy() && go->tag == t) return go;
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    Scene* s = Scene::Active();
    if (!s) return out;
    for (GameObject* go : s->AllObjects()) {
        if (go->activeInHierarchy() && go->tag == t) out.push_back(go);
    }
    return out;
}

}  // namespace engine
