#pragma once
// A main-thread event with arguments; handlers are removed by their id and
// may change the list while it is raised.
#include <functional>
#include <utility>
#include <vector>

namespace game {

template <class... Args>
class ListenerEvent {
public:
    using Handler = std::function<void(Args...)>;
    long long Subscribe(Handler h) {
        handlers.emplace_back(next, std::move(h));
        return next++;
    }
    void Unsubscribe(long long id) {
        std::erase_if(handlers, [id](const auto& p) { return p.first == id; });
    }
    void Invoke(Args... args) const {
        const auto snapshot = handlers;
        for (const auto& [id, h] : snapshot) {
            if (h) h(args...);
        }
    }
    void Clear() { handlers.clear(); }

private:
    std::vector<std::pair<long long, Handler>> handlers;
    long long next = 1;
};

}  // namespace game
