#pragma once
// A list that SDK threads and the main thread append to and read copies of.
#include <mutex>
#include <utility>
#include <vector>

namespace sdk {

template <class T>
class LockedList {
public:
    void Add(T item) {
        std::lock_guard lock(mutex);
        items.push_back(std::move(item));
    }
    std::vector<T> Snapshot() const {
        std::lock_guard lock(mutex);
        return items;
    }
    void Clear() {
        std::lock_guard lock(mutex);
        items.clear();
    }

private:
    mutable std::mutex mutex;
    std::vector<T> items;
};

}  // namespace sdk
