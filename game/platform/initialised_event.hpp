#pragma once
// An event without arguments whose handler list may be changed from any
// thread: the list is an immutable snapshot swapped in with a
// compare-and-swap loop, so raising it never sees a half-made list.
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace game {

class InitialisedEvent {
public:
    using Handler = std::function<void()>;
    using Subscription = long long;

    Subscription Subscribe(Handler handler);
    void Unsubscribe(Subscription id);
    // Calls every handler subscribed now, in subscription order.
    void Invoke() const;
    std::size_t Count() const;

private:
    using List = std::vector<std::pair<Subscription, Handler>>;
    template <class Change>
    void Update(Change change);

    std::atomic<std::shared_ptr<const List>> handlers{std::make_shared<const List>()};
    std::atomic<Subscription> nextId{1};
};

}  // namespace game
