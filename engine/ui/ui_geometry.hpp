#pragma once
// Quads a widget emits in its own local space (UI units); the draw list
// moves them to screen pixels.
#include <vector>

#include "engine/math/color.hpp"
#include "engine/math/vector2.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

struct UIVertex {
    Vector3 position;
    Vector2 uv;
    Color32 color;
};

struct UIGeometry {
    // Four vertices per quad: bottom-left, top-left, top-right, bottom-right.
    std::vector<UIVertex> vertices;

    void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color32 color) {
        vertices.push_back({{min.x, min.y, 0}, {uvMin.x, uvMin.y}, color});
        vertices.push_back({{min.x, max.y, 0}, {uvMin.x, uvMax.y}, color});
        vertices.push_back({{max.x, max.y, 0}, {uvMax.x, uvMax.y}, color});
        vertices.push_back({{max.x, min.y, 0}, {uvMax.x, uvMin.y}, color});
    }
    int quadCount() const { return static_cast<int>(vertices.size() / 4); }
    void Clear() { vertices.clear(); }
};

}  // namespace engine
