#pragma once
// An event of an advert object, raised on the SDK's worker. Unsubscribe
// waits for a call in progress, so once it returns the handler is never
// called again and whatever it points at may go.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace sdk {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Subscription = long long;

    Subscription Subscribe(Handler handler) {
        std::lock_guard lock(mutex);
        handlers.emplace_back(next, std::move(handler));
        return next++;
    }
    void Unsubscribe(Subscription id) {
        std::lock_guard lock(mutex);
        std::erase_if(handlers, [id](const auto& h) { return h.first == id; });
    }
    void Invoke(Args... args) {
        std::lock_guard lock(mutex);
        const auto snapshot = handlers;
        for (const auto& [id, handler] : snapshot) {
            if (handler) handler(args...);
        }
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex);
        return handlers.size();
    }

private:
    // Recursive so a handler may change the list of the event it runs in.
    mutable std::recursive_mutex mutex;
    std::vector<std::pair<Subscription, Handler>> handlers;
    Subscription next = 1;
};

}  // namespace sdk
