/*
 * Lights register themselves for their whole lifetime, and Brightest scans that list for the
 * strongest usable one in a scene.
 */
#include "engine/render/light.hpp"

#include "engine/core/scene.hpp"
#include "engine/render/instance_registry.hpp"

namespace engine {

Light::Light() {
    InstanceRegistry<Light>::Add(this);
}

Light::~Light() {
    InstanceRegistry<Light>::Remove(this);
}

Light* Light::Brightest(const Scene* scene) {
    Light* best = nullptr;
    const Scene* active = scene ? scene : Scene::Active();
    for (Light* l : InstanceRegistry<Light>::All()) {
        if (l->IsDestroyed() || !l->gameObject() || l->gameObject()->scene() != active ||
            !l->isActiveAndEnabled())
            continue;
        // Strictly greater, so of equally intense lights the one created first wins; colour does
        // not count.
        if (!best || l->intensity > best->intensity) best = l;
    }
    return best;
}

}  // namespace engine
