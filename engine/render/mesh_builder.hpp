#pragma once
// Procedural meshes, so the game needs no model files. Every mesh comes back
// with normals, uv and bounds; solids are centred on the origin, Y up.
#include <memory>
#include <vector>

#include "engine/math/vector3.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

class MeshBuilder {
public:
    static std::shared_ptr<Mesh> Box(Vector3 size);
    // Along Y, with flat caps.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 16);
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 16);
    // `height` is end to end, caps included (at least 2 × radius).
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 16);
    // Facing up; `subdivisions` quads along each side.
    static std::shared_ptr<Mesh> Plane(float width, float depth, int subdivisions = 1);
    // A flat strip `width` wide along the centre points, facing up; v runs
    // along the strip in units of the width, so a road texture keeps its shape.
    static std::shared_ptr<Mesh> RoadRibbon(const std::vector<Vector3>& centre, float width);
    // `resolution` × `resolution` samples from the corner (0, 0, 0) to
    // (size.x, ·, size.z); heights are 0 ... 1 of size.y, row by row along Z.
    static std::shared_ptr<Mesh> HeightField(int resolution, Vector3 size, const std::vector<float>& heights);
};

}  // namespace engine
