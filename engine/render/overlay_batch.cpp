#include "engine/render/overlay_batch.hpp"

#include <algorithm>

#include "engine/core/debug.hpp"

namespace engine {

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
    // A drawer may add or remove drawers; run the ones present at the start.
    std::vector<Entry> snapshot = entries();
    for (const Entry& e : snapshot) {
        try {
            e.drawer(batch);
        } catch (const std::exception& ex) {
            Debug::LogError(std::string("Overlay drawer failed: ") + ex.what());
        } catch (...) {
            Debug::LogError("Overlay drawer failed");
        }
    }
}

std::size_t Overlays::Count() {
    return entries().size();
}

}  // namespace engine
