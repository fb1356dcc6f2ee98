#include "engine/ui/ui_widget.hpp"

#include <algorithm>
#include <array>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_panel.hpp"
#include "engine/ui/ui_root.hpp"

namespace engine {
namespace {

Vector3 Mid(Vector3 a, Vector3 b) {
    return (a + b) * 0.5f;
}

UISides SidesOf(const UICorners& c) {
    return {Mid(c[0], c[1]), Mid(c[1], c[2]), Mid(c[2], c[3]), Mid(c[3], c[0])};
}

UICorners ToLocal(UICorners world, const Transform* relativeTo) {
    if (relativeTo) {
        for (Vector3& v : world) v = relativeTo->InverseTransformPoint(v);
    }
    return world;
}

}  // namespace

void UIWidget::SetWidth(int w) {
    widgetWidth = std::max(0, w);
}
void UIWidget::SetHeight(int h) {
    widgetHeight = std::max(0, h);
}
void UIWidget::SetDimensions(int w, int h) {
    SetWidth(w);
    SetHeight(h);
}

void UIWidget::SetColor(Color c) {
    widgetColor = c;
}
void UIWidget::SetAlpha(float a) {
    widgetColor.a = Mathf::Clamp01(a);
}

Vector2 UIWidget::PivotOffset(UIPivot p) {
    switch (p) {
        case UIPivot::TopLeft:
            return {0.0f, 1.0f};
        case UIPivot::Top:
            return {0.5f, 1.0f};
        case UIPivot::TopRight:
            return {1.0f, 1.0f};
        case UIPivot::Left:
            return {0.0f, 0.5f};
        case UIPivot::Center:
            return {0.5f, 0.5f};
        case UIPivot::Right:
            return {1.0f, 0.5f};
        case UIPivot::BottomLeft:
            return {0.0f, 0.0f};
        case UIPivot::Bottom:
            return {0.5f, 0.0f};
        case UIPivot::BottomRight:
            return {1.0f, 0.0f};
    }
    return {0.5f, 0.5f};
}

UICorners UIWidget::localCorners() const {
    Vector2 po = pivotOffset();
    float x0 = -po.x * widgetWidth, y0 = -po.y * widgetHeight;
    float x1 = x0 + widgetWidth, y1 = y0 + widgetHeight;
    return {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}};
}

UICorners UIWidget::worldCorners() const {
    UICorners c = localCorners();
    for (Vector3& v : c) v = transform()->TransformPoint(v);
    return c;
}

UISides UIWidget::GetSides(const Transform* relativeTo) const {
    return SidesOf(ToLocal(worldCorners(), relativeTo));
}

UISides UIWidget::TargetSides(Transform* target, const Transform* relativeTo) {
    GameObject* go = target->gameObject();
    if (auto* w = go->GetComponent<UIWidget>()) return w->GetSides(relativeTo);
    if (auto* cam = go->GetComponent<UICamera>()) return SidesOf(ToLocal(cam->worldCorners(), relativeTo));
    if (auto* root = go->GetComponent<UIRoot>()) {
        Vector2 s = root->size() * 0.5f;
        UICorners c{Vector3{-s.x, -s.y, 0}, Vector3{-s.x, s.y, 0}, Vector3{s.x, s.y, 0},
                    Vector3{s.x, -s.y, 0}};
        for (Vector3& v : c) v = target->TransformPoint(v);
        return SidesOf(ToLocal(c, relativeTo));
    }
    Vector3 p = relativeTo ? relativeTo->InverseTransformPoint(target->position()) : target->position();
    return {p, p, p, p};
}

void UIWidget::SetAnchor(Transform* target, int left, int bottom, int right, int top) {
    leftAnchor.Set(target, 0.0f, left);
    rightAnchor.Set(target, 1.0f, right);
    bottomAnchor.Set(target, 0.0f, bottom);
    topAnchor.Set(target, 1.0f, top);
}

bool UIWidget::isAnchored() const {
    return leftAnchor.isSet() || rightAnchor.isSet() || bottomAnchor.isSet() || topAnchor.isSet();
}

void UIWidget::ResetAnchors() {
    anchoredFrame = -1;
}

void UIWidget::ResetAndUpdateAnchors() {
    ResetAnchors();
    UpdateAnchors();
}

void UIWidget::UpdateAnchors() {
    if (!isAnchored() || updatingAnchors) return;
    updatingAnchors = true;
    anchoredFrame = Time::frameCount();

    Transform* self = transform();
    Transform* parent = self->parent();
    // The anchors mostly share one target: each target's widget and sides are looked up once.
    struct Target {
        Transform* transform = nullptr;
        UIWidget* widget = nullptr;
        bool measured = false;
        UISides sides;
    };
    std::array<Target, 4> targets;
    std::size_t targetCount = 0;
    auto targetOf = [&](const UIAnchor& a) -> Target& {
        Transform* t = a.target.get();
        for (std::size_t i = 0; i < targetCount; ++i)
            if (targets[i].transform == t) return targets[i];
        Target& added = targets[targetCount++];
        added.transform = t;
        added.widget = t->gameObject()->GetComponent<UIWidget>();
        return added;
    };
    // A target that keeps its own anchors goes first, so this frame's layout is read.
    for (UIAnchor* a : {&leftAnchor, &rightAnchor, &bottomAnchor, &topAnchor}) {
        if (!a->isSet()) continue;
        UIWidget* w = targetOf(*a).widget;
        if (w && w != this && w->anchoredFrame != anchoredFrame) w->UpdateAnchors();
    }

    // Work in the parent's space, where the local position lives.
    Vector3 pos = self->localPosition();
    Vector2 po = pivotOffset();
    float left = pos.x - po.x * widgetWidth;
    float bottom = pos.y - po.y * widgetHeight;
    float right = left + widgetWidth;
    float top = bottom + widgetHeight;

    // Where an anchor puts its side along one axis (0 = x, 1 = y) of the parent.
    auto place = [&](const UIAnchor& a, int axis) {
        Target& target = targetOf(a);
        if (!target.measured) {
            target.sides =
                target.widget ? target.widget->GetSides(parent) : TargetSides(target.transform, parent);
            target.measured = true;
        }
        const UISides& s = target.sides;
        float lo = axis == 0 ? s.left.x : s.bottom.y;
        float hi = axis == 0 ? s.right.x : s.top.y;
        return Mathf::LerpUnclamped(lo, hi, a.relative) + static_cast<float>(a.absolute);
    };
    // A side without an anchor keeps the size and follows the anchored one.
    auto resolve = [&](const UIAnchor& lowAnchor, const UIAnchor& highAnchor, int axis, int size, float& low,
                       float& high) {
        if (lowAnchor.isSet()) low = place(lowAnchor, axis);
        if (highAnchor.isSet()) high = place(highAnchor, axis);
        if (lowAnchor.isSet() && !highAnchor.isSet()) high = low + size;
        if (highAnchor.isSet() && !lowAnchor.isSet()) low = high - size;
    };
    resolve(leftAnchor, rightAnchor, 0, widgetWidth, left, right);
    resolve(bottomAnchor, topAnchor, 1, widgetHeight, bottom, top);

    // Sides that cross give an empty widget at the left or bottom one.
    widgetWidth = std::max(0, Mathf::RoundToInt(right - left));
    widgetHeight = std::max(0, Mathf::RoundToInt(top - bottom));
    pos.x = left + po.x * widgetWidth;
    pos.y = bottom + po.y * widgetHeight;
    if (!(pos == self->localPosition())) self->SetLocalPosition(pos);
    updatingAnchors = false;
}

UIPanel* UIWidget::panel() const {
    return UIPanel::Find(transform());
}

Color32 UIWidget::drawColor() const {
    return drawColor(Color{widgetColor.r, widgetColor.g, widgetColor.b, 1.0f});
}

Color32 UIWidget::drawColor(Color rgb) const {
    Color c = rgb;
    c.a = rgb.a * widgetColor.a;
    return Color32::From(c);
}

void UIWidget::OnEnable() {
    if (updateAnchors == AnchorUpdate::OnEnable) ResetAndUpdateAnchors();
}

void UIWidget::Start() {
    if (updateAnchors == AnchorUpdate::OnStart) ResetAndUpdateAnchors();
}

void UIWidget::Update() {
    if (updateAnchors == AnchorUpdate::OnUpdate && anchoredFrame != Time::frameCount()) UpdateAnchors();
}

}  // namespace engine
