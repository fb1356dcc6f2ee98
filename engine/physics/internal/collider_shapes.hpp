#pragma once
// The Bullet shape each collider type stands for, and a key of the fields it
// is built from, so the world rebuilds a shape only when they change.
#include <cstddef>

#include "engine/math/vector3.hpp"

namespace engine {

struct BuiltShape;
class BoxCollider;
class CapsuleCollider;
class Collider;
class MeshCollider;
class SphereCollider;
class TerrainCollider;

// By the collider's type. Wheel colliders take part as rays: no shape, key 0.
std::size_t ShapeKeyOf(const Collider& collider);
// For the given world scale; the collider's own offset excluded.
BuiltShape BuildShapeOf(const Collider& collider, Vector3 scale);

// Each type's own, defined with the type.
std::size_t ShapeKeyOf(const BoxCollider& collider);
std::size_t ShapeKeyOf(const SphereCollider& collider);
std::size_t ShapeKeyOf(const CapsuleCollider& collider);
std::size_t ShapeKeyOf(const MeshCollider& collider);
std::size_t ShapeKeyOf(const TerrainCollider& collider);
BuiltShape BuildShapeOf(const BoxCollider& collider, Vector3 scale);
BuiltShape BuildShapeOf(const SphereCollider& collider, Vector3 scale);
BuiltShape BuildShapeOf(const CapsuleCollider& collider, Vector3 scale);
BuiltShape BuildShapeOf(const MeshCollider& collider, Vector3 scale);
BuiltShape BuildShapeOf(const TerrainCollider& collider, Vector3 scale);

}  // namespace engine
