#include "engine/ui/ui_camera.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/screen.hpp"
#include "engine/ui/ui_event_handler.hpp"
#include "engine/ui/ui_panel.hpp"
#include "engine/ui/ui_root.hpp"

namespace engine {
namespace {

bool TakesEvents(const UIWidget& w) {
    if (w.blocksEvents) return true;
    for (const auto& c : w.gameObject()->Components()) {
        if (c->isActiveAndEnabled() && dynamic_cast<const UIEventHandler*>(c.get())) return true;
    }
    return false;
}

}  // namespace

float UICamera::aspect() const {
    return static_cast<float>(std::max(1, Screen::width)) / static_cast<float>(std::max(1, Screen::height));
}

Vector3 UICamera::WorldToScreenPoint(Vector3 world) const {
    Vector3 rel = world - transform()->position();
    float halfH = orthographicSize;
    float halfW = orthographicSize * aspect();
    return {(rel.x / halfW + 1.0f) * 0.5f * static_cast<float>(Screen::width),
            (rel.y / halfH + 1.0f) * 0.5f * static_cast<float>(Screen::height), rel.z};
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
    if (UIRoot* r = UIRoot::Find(transform())) return r;
    Scene* scene = gameObject()->scene();
    return scene ? scene->FindObjectOfType<UIRoot>() : nullptr;
}

std::vector<UIWidget*> UICamera::WidgetsInDrawOrder() const {
    std::vector<UIWidget*> widgets;
    UIRoot* r = root();
    if (!r) return widgets;
    for (UIWidget* w : r->gameObject()->GetComponentsInChildren<UIWidget>()) {
        if (w->enabled()) widgets.push_back(w);
    }
    struct Keyed {
        int panelDepth;
        UIWidget* widget;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(widgets.size());
    for (UIWidget* w : widgets) {
        UIPanel* p = w->panel();
        keyed.push_back({p ? p->depth() : 0, w});
    }
    // Stable: equal depths keep hierarchy order, later on top.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
        return a.widget->depth() < b.widget->depth();
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) widgets[i] = keyed[i].widget;
    return widgets;
}

bool UICamera::Contains(const UIWidget& widget, Vector2 screenPoint) const {
    Vector3 world = ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    Vector3 local = widget.transform()->InverseTransformPoint(world);
    UICorners c = widget.localCorners();
    return local.x >= c[0].x && local.x <= c[2].x && local.y >= c[0].y && local.y <= c[2].y;
}

GameObject* UICamera::Raycast(Vector2 screenPoint) const { return Raycast(WidgetsInDrawOrder(), screenPoint); }

GameObject* UICamera::Raycast(const std::vector<UIWidget*>& widgets, Vector2 screenPoint) const {
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        UIWidget* w = *it;
        if (TakesEvents(*w) && Contains(*w, screenPoint)) return w->gameObject();
    }
    return nullptr;
}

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

void UICamera::OnDisable() { events.Reset(); }

}  // namespace engine
