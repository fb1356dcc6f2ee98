#pragma once
// 2D drawing over the finished 3D frame, for the UI toolkit and the
// frame-time overlay. Coordinates are screen pixels from the top-left corner,
// y down (unlike Camera screen points, which start bottom-left). Quads are drawn in the order given with the
// "UI" shader: vertex colour × texture, alpha blended, no depth.
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "engine/math/color.hpp"
#include "engine/math/geometry.hpp"
#include "engine/math/vector2.hpp"
#include "engine/render/uniform_texel_cache.hpp"

namespace engine {

class Texture;

struct OverlayQuad {
    // Corners in order top-left, top-right, bottom-right, bottom-left.
    std::array<Vector2, 4> corners;
    std::array<Vector2, 4> uvs;
    const Texture* texture = nullptr;  // nullptr: plain colour
    Color color = Color::white();
    bool scissored = false;
    Rect scissor;  // pixels, top-left origin

    // Pixels covered (the corners' polygon).
    float Area() const;
    // The colour the quad shows at every pixel: its own for a plain quad, or
    // its own times the texture's when every texel a filtered lookup reads
    // under it is the same (a popup's dimmed backdrop, the middle of a
    // nine-sliced panel). Nothing when that takes reading more than `maxTexels`.
    // With a cache, texels read before at the texture's revision are not read again.
    std::optional<Color> UniformColour(int maxTexels, UniformTexelCache* cache = nullptr) const;
    // Unclipped and over every pixel of a `width` x `height` screen.
    bool CoversScreen(int width, int height) const;
    // The pixels it may touch: its corners' box, within its scissor.
    Rect Bounds() const;
};

class OverlayBatch {
public:
    OverlayBatch(int width, int height) : screenWidth(width), screenHeight(height) {}

    // Empty again for a new frame of this size; the quads' storage stays.
    void Reset(int width, int height) {
        screenWidth = width;
        screenHeight = height;
        quads.clear();
        scissorOn = false;
        scissor = Rect{};
    }

    int width() const { return screenWidth; }
    int height() const { return screenHeight; }

    // `uv` is the part of the texture, 0 ... 1 with v up (texture rows bottom first).
    void DrawQuad(Rect screen, const Texture* texture, Color color, Rect uv = {0, 0, 1, 1});
    // Any four corners (rotated sprites), same order as OverlayQuad.
    void DrawQuad(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs,
                  const Texture* texture, Color color);
    // Quads made before, drawn in their order under the current scissor.
    void DrawQuads(const std::vector<OverlayQuad>& more);
    // Later quads are clipped to the rectangle until ClearScissor.
    void SetScissor(Rect screen);
    void ClearScissor() { scissorOn = false; }

    const std::vector<OverlayQuad>& Quads() const { return quads; }

    // Fewer pixels for the same picture, once the frame's quads are all in:
    // quads under a later opaque layer that covers the screen are dropped,
    // and a black dimming layer over the whole screen is folded into an
    // earlier whole-screen layer of one colour, the quads between darkened
    // by its factor (a popup's backdrop over a menu's). Large quads of one
    // colour lose their texture (a software rasteriser pays for every read),
    // and a quad moves back to join an earlier run on its texture and
    // scissor when it overlaps nothing drawn since, so runs are fewer.
    void Flatten();

    // Quads of this many pixels or more whose texels are one colour are drawn
    // without their texture; as many texels are looked at.
    static constexpr float kPlainArea = 512.0f;
    static constexpr int kPlainTexels = 4096;

private:
    void MergeLayers();
    void JoinRuns();

    int screenWidth;
    int screenHeight;
    std::vector<OverlayQuad> quads;
    // JoinRuns' working storage, kept from frame to frame: a run's quads are
    // chained through `next` from `first` to `last`.
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    struct Run {
        std::size_t first, last;
        Rect bounds;
    };
    std::vector<Run> runs;
    std::vector<Rect> bounds;
    std::vector<std::size_t> next;
    std::vector<OverlayQuad> joined;
    // Flatten asks about the same sprites every frame.
    UniformTexelCache uniformTexels;
    bool scissorOn = false;
    Rect scissor;
};

// Drawers called every frame after the 3D scene, lower order first (the
// frame-time overlay comes after all of them). The callbacks keep running
// until removed; the textures they pass must live until the frame is drawn.
class Overlays {
public:
    using Drawer = std::function<void(OverlayBatch&)>;
    static int Add(int order, Drawer drawer);
    static void Remove(int handle);
    static void Run(OverlayBatch& batch);
    static std::size_t Count();
};

}  // namespace engine
