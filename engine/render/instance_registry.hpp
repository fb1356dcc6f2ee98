#pragma once
// Every live instance of a component type, in creation order, so the
// renderer finds cameras, lights and renderers without walking the scene.
#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class InstanceRegistry {
public:
    static void Add(T* item) { items().push_back(item); }
    static void Remove(T* item) {
        auto& v = items();
        v.erase(std::remove(v.begin(), v.end(), item), v.end());
    }
    // A copy: callbacks run while it is walked may add or remove instances.
    static std::vector<T*> Snapshot() { return items(); }
    static const std::vector<T*>& All() { return items(); }

private:
    static std::vector<T*>& items() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace engine
