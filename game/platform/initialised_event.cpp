/*
 * Keeps an event's handlers in an immutable list behind an atomic pointer. Changes go through
 * Update, which swaps in an altered copy, while Invoke reads a snapshot without locking.
 */
#include "game/platform/initialised_event.hpp"

#include <algorithm>

namespace game {

template <class Change>
void InitialisedEvent::Update(Change change) {
    std::shared_ptr<const List> seen = handlers.load();
    for (;;) {
        auto next = std::make_shared<List>(*seen);
        change(*next);
        // On failure seen is reloaded with the current list and change runs again on a fresh copy,
        // so it must be repeatable.
        if (handlers.compare_exchange_weak(seen, std::shared_ptr<const List>(std::move(next)))) return;
    }
}

InitialisedEvent::Subscription InitialisedEvent::Subscribe(Handler handler) {
    const Subscription id = nextId.fetch_add(1);
    // The handler is copied, not moved, because a retry needs it again.
    Update([&](List& list) { list.emplace_back(id, handler); });
    return id;
}

void InitialisedEvent::Unsubscribe(Subscription id) {
    Update([id](List& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& h) { return h.first == id; }),
                   list.end());
    });
}

void InitialisedEvent::Invoke() const {
    // Handlers added or removed during the loop take effect from the next Invoke.
    const std::shared_ptr<const List> snapshot = handlers.load();
    for (const auto& [id, handler] : *snapshot) {
        if (handler) handler();
    }
}

std::size_t InitialisedEvent::Count() const {
    return handlers.load()->size();
}

}  // namespace game
