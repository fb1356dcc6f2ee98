#pragma once
// A named builder for an object hierarchy. Scene::Instantiate builds a copy,
// places it and only then awakens it, so the builder can set every field
// and reference first.
#include <functional>
#include <string>

namespace engine {

class GameObject;

struct Prefab {
    std::string name;
    // Fills in the root (already named and placed at the origin): children,
    // components and their fields.
    std::function<void(GameObject& root)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace engine
