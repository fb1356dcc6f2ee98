#include "engine/render/overlay_batch.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.hpp"
#include "engine/render/texture2d.hpp"

namespace engine {

namespace {

// The smallest axis-aligned box round four points.
struct Box {
    float x0, y0, x1, y1;
};

Box BoxOf(const std::array<Vector2, 4>& points) {
    Box b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Vector2& p : points) {
        b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
        b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

}  // namespace

float OverlayQuad::Area() const {
    float twice = 0.0f;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vector2 a = corners[i], b = corners[(i + 1) % 4];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) * 0.5f;
}

std::optional<Color> OverlayQuad::UniformColour(int maxTexels, UniformTexelCache* cache) const {
    if (!texture) return color;
    if (texture->IsRenderTexture()) return std::nullopt;
    const auto& texture2d = *static_cast<const Texture2D*>(texture);
    const int w = texture->width(), h = texture->height();
    if (w <= 0 || h <= 0 ||
        texture2d.GetPixels32().size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        return std::nullopt;
    }
    const Box uv = BoxOf(uvs);
    // A linear lookup at u weighs the texels either side of u * w - 0.5; a
    // point lookup reads one of them. On a texel's centre the next one weighs
    // nothing, so a sprite inset by half a texel reads none of its padding.
    auto below = [](float t, int n) {
        return static_cast<int>(std::floor(t * static_cast<float>(n) - 0.5f));
    };
    auto above = [](float t, int n) { return static_cast<int>(std::ceil(t * static_cast<float>(n) - 0.5f)); };
    TexelBox box{below(uv.x0, w), below(uv.y0, h), above(uv.x1, w), above(uv.y1, h)};
    if (texture->wrapMode == TextureWrapMode::Clamp) {
        box.x0 = std::clamp(box.x0, 0, w - 1), box.x1 = std::clamp(box.x1, 0, w - 1);
        box.y0 = std::clamp(box.y0, 0, h - 1), box.y1 = std::clamp(box.y1, 0, h - 1);
    } else if (box.x0 < 0 || box.y0 < 0 || box.x1 >= w || box.y1 >= h) {
        return std::nullopt;  // wraps round: not worth following
    }
    if (static_cast<long long>(box.x1 - box.x0 + 1) * (box.y1 - box.y0 + 1) > maxTexels) return std::nullopt;
    const std::optional<Color32> texel =
        cache ? cache->Find(texture2d, box) : UniformTexelCache::Scan(texture2d, box);
    if (!texel) return std::nullopt;
    const Color t = texel->ToColor();
    return Color(color.r * t.r, color.g * t.g, color.b * t.b, color.a * t.a);
}

bool OverlayQuad::CoversScreen(int width, int height) const {
    if (scissored) return false;
    const Box b = BoxOf(corners);
    // Only an axis-aligned rectangle fills its bounding box.
    const float box = (b.x1 - b.x0) * (b.y1 - b.y0);
    return b.x0 <= 0.0f && b.y0 <= 0.0f && b.x1 >= static_cast<float>(width) &&
           b.y1 >= static_cast<float>(height) && std::fabs(Area() - box) <= 0.5f;
}

Rect OverlayQuad::Bounds() const {
    auto [x0, y0, x1, y1] = BoxOf(corners);
    if (scissored) {
        x0 = std::max(x0, scissor.x), x1 = std::min(x1, scissor.xMax());
        y0 = std::max(y0, scissor.y), y1 = std::min(y1, scissor.yMax());
    }
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

void OverlayBatch::Flatten() {
    MergeLayers();
    for (OverlayQuad& q : quads) {
        if (!q.texture || q.Area() < kPlainArea) continue;
        if (std::optional<Color> one = q.UniformColour(kPlainTexels, &uniformTexels)) {
            q.texture = nullptr;
            q.color = *one;
        }
    }
    JoinRuns();
}

namespace {

bool Overlap(const Rect& a, const Rect& b) {
    // Pixels are covered by their centres, so quads that only touch share none.
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

bool SameRun(const OverlayQuad& a, const OverlayQuad& b) {
    return a.texture == b.texture && a.scissored == b.scissored &&
           (!a.scissored || (a.scissor.x == b.scissor.x && a.scissor.y == b.scissor.y &&
                             a.scissor.width == b.scissor.width && a.scissor.height == b.scissor.height));
}

}  // namespace

void OverlayBatch::JoinRuns() {
    // Blending order matters only where quads overlap: a quad may be drawn
    // earlier, at the end of a run it could share, when nothing drawn after
    // that run touches its pixels.
    constexpr std::size_t kLookBack = 32;
    const std::size_t n = quads.size();
    runs.clear();
    bounds.resize(n);
    next.assign(n, kNone);
    for (std::size_t i = 0; i < n; ++i) {
        bounds[i] = quads[i].Bounds();
        std::size_t target = kNone;
        for (std::size_t r = runs.size(); r-- > 0 && runs.size() - r <= kLookBack;) {
            const Run& run = runs[r];
            if (SameRun(quads[run.first], quads[i])) {
                target = r;
                break;
            }
            if (!Overlap(run.bounds, bounds[i])) continue;
            bool blocked = false;
            for (std::size_t m = run.first; m != kNone && !blocked; m = next[m])
                blocked = Overlap(bounds[m], bounds[i]);
            if (blocked) break;
        }
        if (target == kNone) {
            runs.push_back(Run{i, i, bounds[i]});
            continue;
        }
        Run& run = runs[target];
        next[run.last] = i;
        run.last = i;
        const float x0 = std::min(run.bounds.x, bounds[i].x), y0 = std::min(run.bounds.y, bounds[i].y);
        const float x1 = std::max(run.bounds.xMax(), bounds[i].xMax());
        const float y1 = std::max(run.bounds.yMax(), bounds[i].yMax());
        run.bounds = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    if (runs.size() == n) return;
    joined.clear();
    for (const Run& run : runs)
        for (std::size_t m = run.first; m != kNone; m = next[m]) joined.push_back(quads[m]);
    quads.swap(joined);
}

void OverlayBatch::MergeLayers() {
    // As many texels as a whole-screen sprite of one colour reads.
    constexpr int kLayerTexels = 64;
    auto layerColour = [&](const OverlayQuad& q) -> std::optional<Color> {
        if (!q.CoversScreen(screenWidth, screenHeight)) return std::nullopt;
        return q.UniformColour(kLayerTexels, &uniformTexels);
    };
    // Nothing under an opaque layer shows.
    for (std::size_t i = quads.size(); i-- > 0;) {
        std::optional<Color> c = layerColour(quads[i]);
        if (c && c->a >= 1.0f) {
            quads.erase(quads.begin(), quads.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // Blending a black layer of alpha a scales what is below by (1 - a);
    // scaling a quad's colour before blending it scales its share alike, so
    // the layer can move down to the last whole-screen layer and merge.
    std::optional<std::size_t> base;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < quads.size(); ++i) {
        OverlayQuad q = quads[i];
        std::optional<Color> c = layerColour(q);
        if (c && base && c->r == 0.0f && c->g == 0.0f && c->b == 0.0f) {
            const float keep = 1.0f - c->a;
            for (std::size_t j = *base + 1; j < kept; ++j) {
                Color& between = quads[j].color;
                between = Color(between.r * keep, between.g * keep, between.b * keep, between.a);
            }
            OverlayQuad& under = quads[*base];
            const Color u = under.color;
            const float alpha = 1.0f - (1.0f - u.a) * keep;
            const float share = alpha > 0.0f ? u.a * keep / alpha : 0.0f;
            under.color = Color(u.r * share, u.g * share, u.b * share, alpha);
            continue;
        }
        if (c) {
            q.texture = nullptr;  // its one colour
            q.color = *c;
            base = kept;
        }
        quads[kept++] = q;
    }
    quads.resize(kept);
}

void OverlayBatch::DrawQuad(Rect s, const Texture* texture, Color color, Rect uv) {
    // Screen rows run down, texture rows up: the top edge samples the top of the uv rectangle.
    DrawQuad({Vector2{s.x, s.y}, {s.xMax(), s.y}, {s.xMax(), s.yMax()}, {s.x, s.yMax()}},
             {Vector2{uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}, {uv.x, uv.y}}, texture,
             color);
}

void OverlayBatch::DrawQuad(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs,
                            const Texture* texture, Color color) {
    quads.push_back(OverlayQuad{corners, uvs, texture, color, scissorOn, scissor});
}

void OverlayBatch::DrawQuads(const std::vector<OverlayQuad>& more) {
    const std::size_t first = quads.size();
    quads.insert(quads.end(), more.begin(), more.end());
    for (std::size_t i = first; i < quads.size(); ++i) {
        quads[i].scissored = scissorOn;
        quads[i].scissor = scissor;
    }
}

void OverlayBatch::SetScissor(Rect screen) {
    scissorOn = true;
    scissor = screen;
}

namespace {

struct Entry {
    int handle;
    int order;
    Overlays::Drawer drawer;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

int nextHandle = 1;

}  // namespace

int Overlays::Add(int order, Drawer drawer) {
    auto& list = entries();
    const int handle = nextHandle++;
    Entry e{handle, order, std::move(drawer)};
    auto at =
        std::upper_bound(list.begin(), list.end(), order, [](int o, const Entry& x) { return o < x.order; });
    list.insert(at, std::move(e));
    return handle;
}

void Overlays::Remove(int handle) {
    auto& list = entries();
    list.erase(
        std::remove_if(list.begin(), list.end(), [handle](const Entry& e) { return e.handle == handle; }),
        list.end());
}

void Overlays::Run(OverlayBatch& batch) {
    // A drawer may add or remove drawers: run the ones present at the start
    // that are still there when their turn comes (a removed one may be gone).
    // The handles go in storage kept from frame to frame, unless a drawer runs the overlays itself.
    static std::vector<int> kept;
    static bool running = false;
    std::vector<int> nested;
    std::vector<int>& handles = running ? nested : kept;
    const bool outermost = !running;
    running = true;
    handles.clear();
    for (const Entry& e : entries()) handles.push_back(e.handle);
    for (int handle : handles) {
        auto& list = entries();
        auto it =
            std::find_if(list.begin(), list.end(), [handle](const Entry& e) { return e.handle == handle; });
        if (it == list.end()) continue;
        const Drawer drawer = it->drawer;  // the list may change while it runs
        try {
            drawer(batch);
        } catch (const std::exception& ex) {
            Debug::LogError(std::string("Overlay drawer failed: ") + ex.what());
        } catch (...) {
            Debug::LogError("Overlay drawer failed");
        }
    }
    if (outermost) running = false;
}

std::size_t Overlays::Count() {
    return entries().size();
}

}  // namespace engine
