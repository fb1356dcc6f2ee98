#pragma once
// Base of everything that lives in a scene, and the weak handle that tests
// false once its target has been destroyed.
#include <memory>
#include <type_traits>

namespace engine {

class Object;

// Shared by an object and every handle to it; cleared when the object dies.
struct ObjectLife {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return instanceId; }
    const std::shared_ptr<ObjectLife>& Life() const { return life; }
    // Marked for destruction, or destroyed: no further callbacks.
    bool IsDestroyed() const { return destroyed; }

    // Deferred to the end of the frame (or later by `delaySeconds` of scaled time).
    static void Destroy(Object* obj, float delaySeconds = 0.0f);
    // At once, with OnDisable/OnDestroy called now.
    static void DestroyImmediate(Object* obj);

protected:
    friend class Scene;
    friend class GameObject;
    void MarkDestroyed();

private:
    std::shared_ptr<ObjectLife> life;
    int instanceId;
    bool destroyed = false;
};

// Weak handle to a scene object. Converts to false once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) : ptr(obj) {
        if (obj) life = obj->Life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life && life->object ? ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        life.reset();
        ptr = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    std::shared_ptr<ObjectLife> life;
    T* ptr = nullptr;
};

}  // namespace engine
