#pragma once
// Paints the built-in sprite atlas at start-up, so the interface needs no
// image files: white shapes with soft edges that widgets tint. Sprites:
// "White", "Button", "Panel", "Circle", "Knob", "Track", "Bar", and the icons
// "Gas Station", "Motorbike", "Car", "Lock", "Arrow", "Pause", "Camera".
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/ui_atlas.hpp"

namespace engine {

class UIAtlasPainter {
public:
    // Coverage test in sprite pixels (x right, y up, pixel centres at +0.5).
    using Shape = std::function<bool(float x, float y)>;

    // Adds a sprite of w x h pixels, each pixel white with the share of its
    // 4x4 samples inside the shape as alpha.
    static UISpriteData* Paint(UIAtlas& atlas, const std::string& name, int w, int h, const Shape& shape);
    static std::shared_ptr<UIAtlas> BuildDefault();

    // Shape helpers.
    static Shape RoundedRect(float x0, float y0, float x1, float y1, float radius);
    static Shape Disc(float cx, float cy, float r);
    static Shape Ring(float cx, float cy, float inner, float outer);
    static Shape Segment(float ax, float ay, float bx, float by, float thickness);
    static Shape Triangle(float ax, float ay, float bx, float by, float cx, float cy);
    static Shape Union(std::initializer_list<Shape> shapes);
    static Shape Minus(Shape a, Shape b);
};

}  // namespace engine
