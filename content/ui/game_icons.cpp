#include "content/ui/game_icons.hpp"

#include <cmath>

#include "engine/ui/ui_atlas.hpp"
#include "engine/ui/ui_atlas_painter.hpp"

namespace content::GameIcons {

using engine::UIAtlasPainter;
using P = UIAtlasPainter;

namespace {

// A cog: a disc with teeth and a hole.
P::Shape Cog() {
    return [](float x, float y) {
        const float dx = x - 32.0f, dy = y - 32.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float a = std::atan2(dy, dx);
        const float teeth = std::cos(a * 8.0f) > 0.25f ? 28.0f : 22.0f;
        return r <= teeth && r >= 9.0f;
    };
}

}  // namespace

void Paint() {
    engine::UIAtlas& a = *engine::UIAtlas::Default();
    if (a.GetSprite("Siren")) return;
    // A beacon on its base with three rays to each side.
    P::Paint(
        a, "Siren", 64, 64,
        P::Union(
            {P::RoundedRect(10, 6, 54, 14, 2), P::Minus(P::Disc(32, 26, 16), P::RoundedRect(0, 0, 64, 14, 0)),
             P::RoundedRect(16, 12, 48, 28, 2), P::Segment(6, 40, 14, 36, 3), P::Segment(58, 40, 50, 36, 3),
             P::Segment(12, 54, 19, 46, 3), P::Segment(52, 54, 45, 46, 3), P::Segment(32, 60, 32, 50, 3)}));
    // Two curved arrows turning over: the vehicle is put back on its wheels.
    P::Paint(
        a, "Flip", 64, 64,
        P::Union({P::Minus(P::Ring(32, 32, 17, 24), P::RoundedRect(0, 28, 20, 36, 0)),
                  P::Triangle(4, 34, 22, 34, 13, 46), P::Minus(P::Disc(32, 32, 6), P::Disc(32, 32, 0))}));
    P::Paint(a, "Settings", 64, 64, Cog());
    P::Paint(
        a, "Info", 64, 64,
        P::Minus(P::Disc(32, 32, 29), P::Union({P::Disc(32, 46, 5), P::RoundedRect(27, 12, 37, 38, 3)})));
    P::Paint(a, "Play", 64, 64, P::Triangle(16, 6, 16, 58, 58, 32));
    P::Paint(a, "Back", 64, 64,
             P::Union({P::Triangle(6, 32, 30, 54, 30, 10), P::RoundedRect(26, 24, 58, 40, 4)}));
    // A five-pointed star.
    P::Paint(a, "Star", 64, 64, [](float x, float y) {
        const float dx = x - 32.0f, dy = y - 30.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float a5 = std::atan2(dx, dy) * 5.0f / 2.0f;
        const float edge = 12.0f + 16.0f * std::pow(std::fabs(std::cos(a5)), 3.0f);
        return r <= edge;
    });
    // A speedometer dial with its needle.
    P::Paint(a, "Speed", 64, 64,
             P::Union({P::Minus(P::Ring(32, 24, 22, 28), P::RoundedRect(0, 0, 64, 18, 0)),
                       P::Segment(32, 24, 48, 40, 4), P::Disc(32, 24, 5)}));
    // A phone leaning to one side, for tilt steering.
    P::Paint(a, "Tilt", 64, 64, [](float x, float y) {
        const float c = 0.94f, sn = 0.34f;  // about 20 degrees
        const float u = (x - 32.0f) * c + (y - 32.0f) * sn, v = -(x - 32.0f) * sn + (y - 32.0f) * c;
        const bool body = std::fabs(u) <= 15.0f && std::fabs(v) <= 26.0f;
        const bool screen = std::fabs(u) <= 11.0f && v >= -18.0f && v <= 22.0f;
        return body && !screen;
    });
    // Four rounded keys, for the on-screen buttons.
    P::Paint(a, "Buttons", 64, 64,
             P::Union({P::RoundedRect(4, 20, 24, 44, 5), P::RoundedRect(40, 20, 60, 44, 5),
                       P::RoundedRect(22, 44, 42, 62, 5), P::RoundedRect(22, 2, 42, 20, 5)}));
    P::Paint(
        a, "Globe", 64, 64,
        P::Union({P::Ring(32, 32, 25, 29), P::Segment(6, 32, 58, 32, 3), P::Segment(32, 6, 32, 58, 3),
                  P::Minus(P::Ring(32, 32, 0, 29), P::Union({P::Disc(12, 32, 22), P::Disc(52, 32, 22)}))}));
}

}  // namespace content::GameIcons
