#pragma once
// An event whose handler list may be changed from any thread: the list is an
// immutable snapshot swapped in with a compare-and-swap loop, so raising it
// never sees a half-made list. Handlers run on the raising thread.
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace game {

template <class... Args>
class AtomicEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Subscription = long long;

    Subscription Subscribe(Handler handler) {
        const Subscription id = nextId.fetch_add(1);
        Update([&](List& list) { list.emplace_back(id, handler); });
        return id;
    }
    void Unsubscribe(Subscription id) {
        Update([id](List& list) {
            list.erase(
                std::remove_if(list.begin(), list.end(), [id](const auto& h) { return h.first == id; }),
                list.end());
        });
    }
    // Calls every handler subscribed now, in subscription order.
    void Invoke(Args... args) const {
        const std::shared_ptr<const List> snapshot = handlers.load();
        for (const auto& [id, handler] : *snapshot) {
            if (handler) handler(args...);
        }
    }
    std::size_t Count() const { return handlers.load()->size(); }
    void Clear() {
        Update([](List& list) { list.clear(); });
    }

private:
    using List = std::vector<std::pair<Subscription, Handler>>;
    template <class Change>
    void Update(Change change) {
        std::shared_ptr<const List> seen = handlers.load();
        for (;;) {
            auto next = std::make_shared<List>(*seen);
            change(*next);
            if (handlers.compare_exchange_weak(seen, std::shared_ptr<const List>(std::move(next)))) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> handlers{std::make_shared<const List>()};
    std::atomic<Subscription> nextId{1};
};

}  // namespace game
