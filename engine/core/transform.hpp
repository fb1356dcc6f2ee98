#pragma once
// Position, rotation and scale of a GameObject, relative to its parent.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/matrix4x4.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

enum class Space { World, Self };

// Told of every change to a transform or one of its parents, and of its end
// (a renderer keeps its world bounds by it).
class TransformListener {
public:
    virtual void OnTransformChanged() = 0;
    virtual void OnTransformDestroyed() = 0;

protected:
    ~TransformListener() = default;
};

class Transform final : public Component {
public:
    ~Transform() override;
    Vector3 localPosition() const { return localPos; }
    Quaternion localRotation() const { return localRot; }
    Vector3 localScale() const { return localScl; }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    // Both at once, with one change walk over the children.
    void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

    // World position and rotation are composed through the parents on first
    // use and kept until this transform or a parent changes: most objects
    // never move, and many are asked every frame.
    Vector3 position() const {
        if (!(poseCached & PositionCached)) {
            cachedPosition = parentTransform ? parentTransform->TransformPoint(localPos) : localPos;
            poseCached |= PositionCached;
        }
        return cachedPosition;
    }
    Quaternion rotation() const {
        if (!(poseCached & RotationCached)) {
            cachedRotation = parentTransform ? parentTransform->rotation() * localRot : localRot;
            poseCached |= RotationCached;
        }
        return cachedRotation;
    }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 worldPosition);
    void SetRotation(Quaternion worldRotation);
    void SetPositionAndRotation(Vector3 worldPosition, Quaternion worldRotation);

    // Degrees, each in 0 ... 360, applied Z, X, Y.
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 localEulerAngles() const { return localRot.eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }
    void SetUp(Vector3 u) { SetRotation(Quaternion::FromToRotation(Vector3::up(), u)); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;
    // Cached until this transform or a parent changes; inline, as culling reads it of every renderer it
    // draws.
    const Matrix4x4& localToWorldMatrix() const {
        if (worldMatrixDirty) ComposeWorldMatrix();
        return cachedLocalToWorld;
    }
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angleDeg, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angleDeg);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::up());

    Transform* parent() const { return parentTransform; }
    // Refuses (with a logged error) to make an object its own ancestor.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void DetachChildren();

    // Set on any change to this transform or an ancestor; cleared by its readers.
    bool hasChanged = true;
    void AddListener(TransformListener* listener) { listeners.push_back(listener); }
    void RemoveListener(TransformListener* listener);
    // Counts the changes to this transform or an ancestor. An engine system keeps the count it last
    // saw, so one reader never hides a change from another (as clearing hasChanged would).
    std::uint64_t changeCount() const { return changes; }
    // Counts the reparentings of any transform: what walks a hierarchy in
    // order (an interface's draw order) is out of date when it moved.
    static std::uint64_t hierarchyVersion() { return hierarchyChanges; }

private:
    friend class GameObject;
    friend class Scene;
    void MarkChanged();
    // Drops the world values kept here and below (a hierarchy taken apart as it is destroyed).
    void ForgetWorldValues();
    void ComposeWorldMatrix() const;
    void RemoveChild(Transform* child);

    Vector3 localPos;
    Quaternion localRot;
    // Composed on first use after a change here or above; renderers read it
    // every frame, most objects never move.
    mutable Matrix4x4 cachedLocalToWorld;
    // The local part alone, which a child of a moving object (a car's body
    // under its root) keeps while its parent moves.
    mutable Matrix4x4 cachedLocal;
    mutable bool worldMatrixDirty = true;
    mutable bool localMatrixDirty = true;
    enum : std::uint8_t { PositionCached = 1, RotationCached = 2 };
    mutable std::uint8_t poseCached = 0;
    mutable Vector3 cachedPosition;
    mutable Quaternion cachedRotation;
    std::uint64_t changes = 1;
    static inline std::uint64_t hierarchyChanges = 1;
    Vector3 localScl{1, 1, 1};
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
    std::vector<TransformListener*> listeners;
};

}  // namespace engine
