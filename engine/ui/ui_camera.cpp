/*
 * Maps between world and screen, lists the widgets under a root in draw order, and uses that list
 * for both hit tests and drawing. CollectWidgets walks the hierarchy once and sorts; Raycast reads
 * the result from the front, and the draw list built in DrawOverlay turns it into quads. Update
 * passes input to the event system, while OnEnable and OnDisable register and remove the overlay
 * callback.
 */
#include "engine/ui/ui_camera.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/screen.hpp"
#include "engine/render/overlay_batch.hpp"
#include "engine/ui/ui_draw_list.hpp"
#include "engine/ui/ui_event_handler.hpp"
#include "engine/ui/ui_panel.hpp"
#include "engine/ui/ui_root.hpp"

namespace engine {
namespace {

// A widget with blocksEvents stops the pointer even with no handler; otherwise one active, enabled
// handler on the object is enough.
bool TakesEvents(const UIWidget& w) {
    if (w.blocksEvents) return true;
    for (const auto& c : w.gameObject()->Components()) {
        if (c->isActiveAndEnabled() && dynamic_cast<const UIEventHandler*>(c.get())) return true;
    }
    return false;
}

}  // namespace

float UICamera::aspect() const {
    // At least 1 each, so a window without a size neither divides by zero nor gives a zero aspect.
    return static_cast<float>(std::max(1, Screen::width)) / static_cast<float>(std::max(1, Screen::height));
}

// Only the camera's position counts, not its rotation. At size 1 on a 1920 x 1080 screen with the
// camera at the origin, y = 0.5 gives (0.5 + 1) * 0.5 * 1080 = 810.
Vector3 UICamera::WorldToScreenPoint(Vector3 world) const {
    Vector3 rel = world - transform()->position();
    float halfH = orthographicSize;
    float halfW = orthographicSize * aspect();
    return {(rel.x / halfW + 1.0f) * 0.5f * static_cast<float>(Screen::width),
            (rel.y / halfH + 1.0f) * 0.5f * static_cast<float>(Screen::height), rel.z};
}

// Must agree with WorldToScreenPoint: in the same example sy and the y offset are both 540, so y =
// 0.5 gives 270 + 540 = 810. The scale applies first, so the offset is already in pixels.
Matrix4x4 UICamera::worldToScreenMatrix() const {
    float sx = 0.5f * static_cast<float>(Screen::width) / (orthographicSize * aspect());
    float sy = 0.5f * static_cast<float>(Screen::height) / orthographicSize;
    Vector3 c = transform()->position();
    Vector3 offset{0.5f * static_cast<float>(Screen::width) - c.x * sx,
                   0.5f * static_cast<float>(Screen::height) - c.y * sy, -c.z};
    return Matrix4x4::Translate(offset) * Matrix4x4::Scale({sx, sy, 1.0f});
}

Vector3 UICamera::ScreenToWorldPoint(Vector3 screen) const {
    float halfH = orthographicSize;
    float halfW = orthographicSize * aspect();
    float nx = screen.x / static_cast<float>(std::max(1, Screen::width)) * 2.0f - 1.0f;
    float ny = screen.y / static_cast<float>(std::max(1, Screen::height)) * 2.0f - 1.0f;
    return transform()->position() + Vector3{nx * halfW, ny * halfH, screen.z};
}

UICorners UICamera::worldCorners() const {
    float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    return {ScreenToWorldPoint({0, 0, 0}), ScreenToWorldPoint({0, h, 0}), ScreenToWorldPoint({w, h, 0}),
            ScreenToWorldPoint({w, 0, 0})};
}

UIRoot* UICamera::root() const {
    if (UIRoot* r = rootLookup.Get(transform())) return r;
    Scene* scene = gameObject()->scene();
    return scene ? scene->FindObjectOfType<UIRoot>() : nullptr;
}

namespace {

struct Walk {
    std::vector<UIWidgetEntry>& out;

    void Visit(const Transform* t, const Matrix4x4& parentToScreen, int panelDepth, float alpha) {
        const GameObject* go = t->gameObject();
        // An inactive object hides its whole subtree; a disabled rect is only skipped, and the
        // children are still visited.
        if (!go->activeInHierarchy()) return;
        Matrix4x4 toScreen =
            parentToScreen * Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
        float childAlpha = alpha;
        bool rectSeen = false;
        for (const auto& c : go->Components()) {
            if (c.get() == t) continue;  // every object has one; no cast needed
            auto* rect = dynamic_cast<UIRect*>(c.get());
            if (!rect || rect->IsDestroyed() || !rect->enabled()) continue;
            // A panel's depth replaces the inherited one from here down; being passed by value, it
            // does not reach siblings.
            if (auto* panel = dynamic_cast<UIPanel*>(rect)) panelDepth = panel->depth();
            // The entry takes alpha without the widget's own, which finalAlpha multiplies in. A
            // widget of 0.5 under one of 0.5 gets an inherited 0.5 and passes 0.25 on.
            if (auto* w = dynamic_cast<UIWidget*>(rect))
                out.push_back(UIWidgetEntry{w, panelDepth, alpha, toScreen});
            // Children fade with the first rect on this object, as parentRect finds it.
            if (!rectSeen) childAlpha = alpha * rect->alpha();
            rectSeen = true;
        }
        for (int i = 0; i < t->childCount(); ++i) Visit(t->GetChild(i), toScreen, panelDepth, childAlpha);
    }
};

}  // namespace

void UICamera::CollectWidgets(std::vector<UIWidgetEntry>& out) const {
    out.clear();
    UIRoot* r = root();
    if (!r) return;
    const Transform* top = r->transform();
    Matrix4x4 toScreen = worldToScreenMatrix();
    // Visit applies the root's own local transform, so only what is above it goes in here.
    if (const Transform* above = top->parent()) toScreen = toScreen * above->localToWorldMatrix();
    // The root is the top of the interface: nothing above it fades or orders it.
    Walk{out}.Visit(top, toScreen, 0, 1.0f);
    // Stable: equal depths keep hierarchy order, later on top.
    std::stable_sort(out.begin(), out.end(), [](const UIWidgetEntry& a, const UIWidgetEntry& b) {
        // A widget of depth 0 in a panel of depth 1 lies over one of depth 100 in a panel of depth
        // 0.
        if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
        return a.widget->depth() < b.widget->depth();
    });
}

std::vector<UIWidget*> UICamera::WidgetsInDrawOrder() const {
    std::vector<UIWidgetEntry> entries;
    CollectWidgets(entries);
    std::vector<UIWidget*> widgets;
    widgets.reserve(entries.size());
    for (const UIWidgetEntry& e : entries) widgets.push_back(e.widget);
    return widgets;
}

bool UICamera::Contains(const UIWidgetEntry& e, Vector2 p) {
    UICorners c = e.widget->localCorners();
    Vector2 s[4];
    for (int i = 0; i < 4; ++i) {
        Vector3 v = e.localToScreen.MultiplyPoint3x4(c[static_cast<std::size_t>(i)]);
        s[i] = {v.x, v.y};
    }
    // Inside when on the same side of all four edges (any rotation or mirror).
    bool anyPos = false, anyNeg = false;
    for (int i = 0; i < 4; ++i) {
        Vector2 a = s[i], b = s[(i + 1) % 4];
        // The sign tells which side of the edge the point is on; zero, on the edge's line, rules
        // nothing out.
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        anyPos |= cross > 0.0f;
        anyNeg |= cross < 0.0f;
    }
    return !(anyPos && anyNeg);
}

GameObject* UICamera::Raycast(Vector2 screenPoint) const {
    std::vector<UIWidgetEntry> entries;
    CollectWidgets(entries);
    return Raycast(entries, screenPoint);
}

// Walks from the front. A widget that is hit but takes no events lets the search go on to those
// behind it.
GameObject* UICamera::Raycast(const std::vector<UIWidgetEntry>& entries, Vector2 screenPoint) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (Contains(*it, screenPoint) && TakesEvents(*it->widget)) return it->widget->gameObject();
    }
    return nullptr;
}

// Prefers a camera below the object's own root, then takes one from the scene.
UICamera* UICamera::Find(const Transform* t) {
    if (UIRoot* r = UIRoot::Find(t)) {
        if (auto* cam = r->gameObject()->GetComponentInChildren<UICamera>()) return cam;
    }
    Scene* scene = t ? t->gameObject()->scene() : nullptr;
    return scene ? scene->FindObjectOfType<UICamera>() : nullptr;
}

void UICamera::Update() {
    if (!inputSource) return;
    UIRoot* r = root();
    float unitsPerPixel = r ? r->pixelSizeAdjustment() : 1.0f;
    events.Process(*this, *inputSource, unitsPerPixel);
}

// Anchors tied to a camera look their targets up again.
UICamera::UICamera() {
    UIRect::NoteLayoutChange();
}

// A camera torn down with its scene may never see OnDisable.
UICamera::~UICamera() {
    UIRect::NoteLayoutChange();
    // The callback captures this, so it must be gone before the camera is.
    if (overlayHandle != 0) Overlays::Remove(overlayHandle);
}

void UICamera::OnEnable() {
    if (overlayHandle == 0)
        overlayHandle = Overlays::Add(drawOrder, [this](OverlayBatch& batch) { DrawOverlay(batch); });
}

void UICamera::OnDisable() {
    events.Reset();
    if (overlayHandle != 0) Overlays::Remove(overlayHandle);
    // Zero marks it as unregistered: the destructor will not remove it twice and OnEnable can add
    // it again.
    overlayHandle = 0;
}

void UICamera::DrawOverlay(OverlayBatch& batch) {
    if (!drawList) drawList = std::make_unique<UIDrawList>();
    drawList->Build(*this);
    // The height counts too because y is flipped with it: at height 1080, y = 810 becomes 270.
    // Unchanged quads are drawn again as they are.
    if (drawList->revision() != quadsRevision || batch.height() != quadsHeight) {
        quadsRevision = drawList->revision();
        quadsHeight = batch.height();
        quads.clear();
        const auto h = static_cast<float>(batch.height());
        const std::vector<UIVertex>& v = drawList->vertices;
        for (const UIBatch& b : drawList->batches) {
            for (std::size_t q = b.firstVertex; q + 3 < b.firstVertex + b.vertexCount; q += 4) {
                // Ours: bottom-left, top-left, top-right, bottom-right with y up.
                // The overlay's: top-left, top-right, bottom-right, bottom-left with y down.
                const std::size_t order[4] = {q + 1, q + 2, q + 3, q};
                OverlayQuad& quad = quads.emplace_back();
                for (int i = 0; i < 4; ++i) {
                    const UIVertex& src = v[order[i]];
                    quad.corners[static_cast<std::size_t>(i)] = {src.position.x, h - src.position.y};
                    quad.uvs[static_cast<std::size_t>(i)] = src.uv;
                }
                quad.texture = b.texture;
                // One colour per quad, taken from its first vertex.
                quad.color = v[q].color.ToColor();
            }
        }
    }
    batch.DrawQuads(quads);
}

}  // namespace engine
