/*
 * Gives each object an id and a shared life record, through which weak handles learn that it is
 * gone. Destroy requests are passed to the scene that owns the target, which does the actual work.
 */
#include "engine/core/object.hpp"

#include "engine/core/component.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"

namespace engine {
namespace {

int NextInstanceId() {
    static int next = 0;
    return ++next;
}

Scene* SceneOf(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj)) return go->scene();
    // A component not yet attached has no game object and so no scene.
    if (auto* c = dynamic_cast<Component*>(obj)) return c->gameObject() ? c->gameObject()->scene() : nullptr;
    return nullptr;
}

}  // namespace

Object::Object() : life(std::make_shared<ObjectLife>()), instanceId(NextInstanceId()) {
    life->object = this;
}

Object::~Object() {
    if (life) life->object = nullptr;
}

void Object::MarkDestroyed() {
    destroyed = true;
    // Handles test false from here on, even while the object's memory still exists.
    if (life) life->object = nullptr;
}

void Object::Destroy(Object* obj, float delaySeconds) {
    // Repeated requests are harmless once the object is marked; the scene sees none of them.
    if (!obj || obj->destroyed) return;
    Scene* scene = SceneOf(obj);
    if (!scene) {
        Debug::LogError("Destroy: the object belongs to no scene");
        return;
    }
    scene->ScheduleDestroy(obj, delaySeconds);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || obj->destroyed) return;
    Scene* scene = SceneOf(obj);
    if (!scene) {
        Debug::LogError("DestroyImmediate: the object belongs to no scene");
        return;
    }
    scene->DestroyNow(obj);
}

}  // namespace engine
