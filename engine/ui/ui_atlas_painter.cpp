/*
 * Draws the built-in sprites from geometry. The helpers return point tests that Union and Minus
 * combine, and BuildDefault hands each finished test to Paint, which reserves a sprite, turns
 * coverage into alpha and has the atlas measure the result. The tests hold copies of their inputs,
 * so they can outlive the call that made them.
 */
#include "engine/ui/ui_atlas_painter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

UISpriteData* UIAtlasPainter::Paint(UIAtlas& atlas, const std::string& name, int w, int h,
                                    const Shape& shape) {
    UISpriteData* s = atlas.Add(name, w, h);
    if (!s) return nullptr;
    UIPackedImage& img = atlas.pixels();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Most pixels lie wholly in or out (every shape is wider than a
            // pixel): the corners and the centre agreeing settles them, and
            // only edge pixels pay for the 16 samples.
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            bool centre = shape(fx + 0.5f, fy + 0.5f);
            bool uniform = shape(fx, fy) == centre && shape(fx + 1, fy) == centre &&
                           shape(fx, fy + 1) == centre && shape(fx + 1, fy + 1) == centre;
            int inside = uniform ? (centre ? 16 : 0) : 0;
            for (int sy = 0; !uniform && sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    if (shape(fx + (sx + 0.5f) / 4.0f, fy + (sy + 0.5f) / 4.0f)) ++inside;
                }
            }
            // Rounds to nearest: 8 hits of 16 give (2040 + 8) / 16 = 128, and 16 hits give exactly
            // 255, which the search for a solid middle needs.
            auto a = static_cast<std::uint8_t>((inside * 255 + 8) / 16);
            img.SetPixel(s->rect.x + x, s->rect.y + y, Color32{255, 255, 255, a});
        }
    }
    img.Apply();
    // Reads the pixels back, so it must follow the loop.
    atlas.MeasureVisible(*s);
    return s;
}

// Pulls the point to the nearest spot of the rectangle shrunk by r and tests the distance to it.
// With radius 14 on a 48 x 48 sprite, (24, 0) is pulled to (24, 14) and is just inside, while (0,
// 0) is pulled to (14, 14) and is out, as 392 > 196. The radius may be at most half the shorter
// side, or the clamp bounds cross.
UIAtlasPainter::Shape UIAtlasPainter::RoundedRect(float x0, float y0, float x1, float y1, float r) {
    return [=](float x, float y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        float cx = std::clamp(x, x0 + r, x1 - r);
        float cy = std::clamp(y, y0 + r, y1 - r);
        float dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= r * r;
    };
}

UIAtlasPainter::Shape UIAtlasPainter::Disc(float cx, float cy, float r) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

UIAtlasPainter::Shape UIAtlasPainter::Ring(float cx, float cy, float inner, float outer) {
    return [=](float x, float y) {
        float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= outer * outer && d >= inner * inner;
    };
}

// Measures the distance to the nearest point of the line from a to b. Clamping t gives round ends,
// and a zero length leaves t at 0, which makes a disc. The thickness is the full width, hence the
// quarter: 3 allows a squared distance of 2.25.
UIAtlasPainter::Shape UIAtlasPainter::Segment(float ax, float ay, float bx, float by, float thickness) {
    return [=](float x, float y) {
        float vx = bx - ax, vy = by - ay;
        float len2 = vx * vx + vy * vy;
        float t = len2 > 0.0f ? std::clamp(((x - ax) * vx + (y - ay) * vy) / len2, 0.0f, 1.0f) : 0.0f;
        float dx = x - (ax + vx * t), dy = y - (ay + vy * t);
        return dx * dx + dy * dy <= thickness * thickness * 0.25f;
    };
}

// A point is outside only if it lies to the left of one edge and to the right of another, so the
// corners may come in either winding order, and edges count as inside.
UIAtlasPainter::Shape UIAtlasPainter::Triangle(float ax, float ay, float bx, float by, float cx, float cy) {
    return [=](float x, float y) {
        auto side = [](float px, float py, float qx, float qy, float x_, float y_) {
            return (qx - px) * (y_ - py) - (qy - py) * (x_ - px);
        };
        float d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y),
              d3 = side(cx, cy, ax, ay, x, y);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        return !(neg && pos);
    };
}

UIAtlasPainter::Shape UIAtlasPainter::Union(std::initializer_list<Shape> shapes) {
    // Copied because the initializer list's own array ends with the calling expression.
    std::vector<Shape> list(shapes);
    return [list](float x, float y) {
        for (const Shape& s : list) {
            if (s(x, y)) return true;
        }
        return false;
    };
}

UIAtlasPainter::Shape UIAtlasPainter::Minus(Shape a, Shape b) {
    return [a, b](float x, float y) { return a(x, y) && !b(x, y); };
}

std::shared_ptr<UIAtlas> UIAtlasPainter::BuildDefault() {
    auto atlas = std::make_shared<UIAtlas>(256, 256);
    UIAtlas& a = *atlas;
    auto border = [](UISpriteData* s, int b) {
        if (s) s->borderLeft = s->borderBottom = s->borderRight = s->borderTop = b;
    };

    Paint(a, "White", 4, 4, [](float, float) { return true; });
    // The borders are wider than the corner radii (16 over 14, 10 over 8, 6 over 5), so the whole
    // arc lies in the part that is not stretched.
    border(Paint(a, "Button", 48, 48, RoundedRect(0, 0, 48, 48, 14)), 16);
    border(Paint(a, "Panel", 32, 32, RoundedRect(0, 0, 32, 32, 8)), 10);
    border(Paint(a, "Bar", 16, 16, RoundedRect(0, 0, 16, 16, 5)), 6);
    Paint(a, "Circle", 64, 64, Disc(32, 32, 32));
    Paint(a, "Knob", 64, 64, Union({Disc(32, 32, 24), Ring(32, 32, 28, 31)}));
    Paint(a, "Track", 96, 96, Union({Ring(48, 48, 42, 47), Ring(48, 48, 20, 22)}));

    // Pump with its window cut out, a hose and a nozzle.
    Paint(a, "Gas Station", 64, 64,
          Union({Minus(RoundedRect(12, 8, 38, 54, 4), RoundedRect(17, 34, 33, 48, 2)),
                 RoundedRect(8, 4, 42, 9, 1), Segment(38, 44, 48, 44, 3), Segment(48, 44, 52, 20, 3),
                 Segment(52, 20, 46, 14, 3), RoundedRect(44, 44, 54, 52, 2)}));
    // Two wheels, the frame, a seat and the handlebar.
    Paint(a, "Motorbike", 64, 64,
          Union({Ring(14, 16, 7, 11), Ring(50, 16, 7, 11), Segment(14, 16, 28, 30, 4),
                 Segment(28, 30, 44, 30, 5), Segment(44, 30, 50, 16, 4), Segment(24, 34, 40, 34, 4),
                 Segment(44, 30, 46, 42, 3), Segment(46, 42, 54, 44, 3), Disc(32, 22, 5)}));
    // The wells have radius 8 and the wheels 6, which leaves a clear gap of 2 pixels; the wheels
    // must be added after the cut.
    Paint(a, "Car", 64, 64,
          Union({Minus(Union({RoundedRect(4, 14, 60, 30, 5), Triangle(14, 29, 22, 44, 22, 29),
                              RoundedRect(20, 29, 44, 44, 3), Triangle(44, 29, 44, 44, 52, 29)}),
                       Union({Disc(18, 14, 8), Disc(46, 14, 8)})),
                 Disc(18, 14, 6), Disc(46, 14, 6)}));
    // The ring is cut away up to y = 36, and two bars at x 16 to 22 and 42 to 48 carry its ends
    // down into the body, whose top is at 34.
    Paint(a, "Lock", 64, 64,
          Union({Minus(RoundedRect(12, 4, 52, 34, 4), Disc(32, 20, 4)),
                 Minus(Ring(32, 36, 10, 16), RoundedRect(0, 0, 64, 36, 0)), RoundedRect(16, 30, 22, 36, 0),
                 RoundedRect(42, 30, 48, 36, 0)}));
    Paint(a, "Arrow", 64, 64, Triangle(12, 6, 12, 58, 56, 32));
    Paint(a, "Pause", 64, 64, Union({RoundedRect(14, 8, 26, 56, 3), RoundedRect(38, 8, 50, 56, 3)}));
    Paint(a, "Camera", 64, 64,
          Union({Minus(RoundedRect(4, 10, 60, 48, 6), Disc(32, 29, 14)), Disc(32, 29, 9),
                 RoundedRect(20, 46, 36, 54, 2)}));
    return atlas;
}

}  // namespace engine
