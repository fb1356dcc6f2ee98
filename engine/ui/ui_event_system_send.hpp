#pragma once
// UIEventSystem::Send, apart so that the event system header stays light.
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/ui_event_handler.hpp"

namespace engine {

template <class F>
void UIEventSystem::Send(GameObject* target, const char* phase, F&& f) {
    if (!target || target->IsDestroyed() || !target->activeInHierarchy()) return;
    // Copy first: a handler may add or remove components.
    std::vector<Ref<Component>> list;
    for (const auto& c : target->Components()) list.emplace_back(c.get());
    Ref<GameObject> alive(target);
    for (const Ref<Component>& ref : list) {
        Component* c = ref.get();
        if (!alive || !alive->activeInHierarchy()) return;
        if (!c || c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<UIEventHandler*>(c)) GuardedCall(*c, phase, [&] { f(*h); });
    }
}

}  // namespace engine
