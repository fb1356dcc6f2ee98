/*
 * Keeps each transform's position, rotation and scale relative to its parent and derives world
 * values from them. World setters convert through the parent's inverse and store local values.
 * Each change ends in MarkChanged, which marks cached world values stale down the subtree and
 * tells the listeners; ComposeWorldMatrix rebuilds the matrix from the parent's. A parent's
 * children list and a child's parentTransform must always agree, which SetParent takes care of.
 */
#include "engine/core/transform.hpp"

#include <algorithm>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"

namespace engine {
namespace {

// An axis with zero scale cannot be undone and gives 0 instead of infinity: (4, 6, 5) by (2, 0, 1)
// is (2, 0, 5).
Vector3 SafeDivide(Vector3 v, Vector3 s) {
    return {s.x != 0.0f ? v.x / s.x : 0.0f, s.y != 0.0f ? v.y / s.y : 0.0f, s.z != 0.0f ? v.z / s.z : 0.0f};
}

}  // namespace

Transform::~Transform() {
    for (TransformListener* l : listeners) l->OnTransformDestroyed();
}

void Transform::RemoveListener(TransformListener* listener) {
    std::erase(listeners, listener);
}

// Children lose only their world values, since their local ones are unchanged. Listeners must not
// be added or removed from inside the callback, as the loop walks the live vector.
void Transform::MarkChanged() {
    hasChanged = true;
    ++changes;
    worldMatrixDirty = true;
    poseCached = 0;
    for (TransformListener* l : listeners) l->OnTransformChanged();
    for (Transform* c : children) c->MarkChanged();
}

// Drops cached values without raising the change count or calling listeners, which suits an object
// being destroyed.
void Transform::ForgetWorldValues() {
    worldMatrixDirty = true;
    poseCached = 0;
    for (Transform* c : children) c->ForgetWorldValues();
}

void Transform::SetLocalPosition(Vector3 p) {
    localPos = p;
    localMatrixDirty = true;
    MarkChanged();
}

void Transform::SetLocalRotation(Quaternion q) {
    // Normalized on every write, so rounding errors from repeated products do not build up.
    localRot = Quaternion::Normalize(q);
    localMatrixDirty = true;
    MarkChanged();
}

void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    localPos = p;
    localRot = Quaternion::Normalize(q);
    localMatrixDirty = true;
    MarkChanged();
}

void Transform::SetLocalScale(Vector3 s) {
    localScl = s;
    localMatrixDirty = true;
    MarkChanged();
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate under a rotated
// child of an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    return parentTransform ? Vector3::Scale(parentTransform->lossyScale(), localScl) : localScl;
}

void Transform::SetPosition(Vector3 worldPosition) {
    SetLocalPosition(parentTransform ? parentTransform->InverseTransformPoint(worldPosition) : worldPosition);
}

void Transform::SetRotation(Quaternion worldRotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parentTransform ? Quaternion::Inverse(parentTransform->rotation()) * worldRotation
                                     : worldRotation);
}

void Transform::SetPositionAndRotation(Vector3 worldPosition, Quaternion worldRotation) {
    // Both local values from the parent, then one change walk over the children, not two.
    localPos = parentTransform ? parentTransform->InverseTransformPoint(worldPosition) : worldPosition;
    localRot = Quaternion::Normalize(
        parentTransform ? Quaternion::Inverse(parentTransform->rotation()) * worldRotation : worldRotation);
    localMatrixDirty = true;
    MarkChanged();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then rotate, then move: position 1, scale 2 and no rotation take x = 3 to 7.
    Vector3 p = localPos + localRot * Vector3::Scale(localScl, local);
    return parentTransform ? parentTransform->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // The parents are undone first, from the root down, then this transform in reverse order: 7
    // becomes (7 - 1) / 2 = 3.
    Vector3 inParent = parentTransform ? parentTransform->InverseTransformPoint(world) : world;
    return SafeDivide(Quaternion::Inverse(localRot) * (inParent - localPos), localScl);
}

Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 p = localRot * Vector3::Scale(localScl, v);
    return parentTransform ? parentTransform->TransformVector(p) : p;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 inParent = parentTransform ? parentTransform->InverseTransformVector(v) : v;
    return SafeDivide(Quaternion::Inverse(localRot) * inParent, localScl);
}

void Transform::ComposeWorldMatrix() const {
    // The local matrix has its own flag, so when only a parent moves, just the product below is
    // recomputed.
    if (localMatrixDirty) {
        cachedLocal = Matrix4x4::TRS(localPos, localRot, localScl);
        localMatrixDirty = false;
    }
    if (parentTransform) {
        cachedLocalToWorld = parentTransform->localToWorldMatrix() * cachedLocal;
    } else {
        cachedLocalToWorld = cachedLocal;
    }
    worldMatrixDirty = false;
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
    Quaternion q = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the transform's own axes, on the left about the
        // world's.
        SetLocalRotation(localRot * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angleDeg, Space relativeTo) {
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRot * Quaternion::AngleAxis(angleDeg, axis));
    } else {
        SetRotation(Quaternion::AngleAxis(angleDeg, axis) * rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angleDeg) {
    Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 dir = worldPosition - position();
    // A target closer than about 1e-6 gives no usable direction, so the rotation stays.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform) return;
    // A loop in the hierarchy would make root() and MarkChanged run without end.
    if (newParent && (newParent == this || newParent->IsChildOf(this))) {
        Debug::LogError("SetParent: '" + name() + "' cannot become a child of its own descendant");
        return;
    }
    // Read before the parent changes, as they are derived from it.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    if (parentTransform) parentTransform->RemoveChild(this);
    parentTransform = newParent;
    ++hierarchyChanges;
    if (newParent) newParent->children.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // The scale is written directly, so the local matrix is marked stale by hand; the
        // MarkChanged below covers the world values.
        localScl = newParent ? SafeDivide(worldScale, newParent->lossyScale()) : worldScale;
        localMatrixDirty = true;
    }
    MarkChanged();
    // Active state depends on the parents, so it is refreshed once the new link is in place.
    if (GameObject* go = gameObject()) go->RefreshActive();
}

// Unlinks one side only; the caller must also change the child's parentTransform.
void Transform::RemoveChild(Transform* child) {
    children.erase(std::remove(children.begin(), children.end(), child), children.end());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Debug::LogError("Transform.GetChild: index " + std::to_string(index) + " is out of range for '" +
                        name() + "'");
        return nullptr;
    }
    return children[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first live child with the name is taken and the search never goes back: if two
        // children are named Arm and only the second has a Hand, "Arm/Hand" gives null.
        for (Transform* c : current->children) {
            if (!c->IsDestroyed() && c->name() == part) {
                next = c;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current == this ? nullptr : current);
}

// Also true for the transform itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parentTransform) {
        if (t == other) return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parentTransform) return 0;
    const auto& sib = parentTransform->children;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::DetachChildren() {
    // Copied because SetParent removes each child from the list during the loop.
    std::vector<Transform*> kids(children);
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

}  // namespace engine
