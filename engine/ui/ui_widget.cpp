/*
 * Keeps a widget's rectangle, colour and depth, and derives its position and size from the
 * anchors. Setters ignore equal values and otherwise raise the geometry count, note a layout
 * change, or both, depending on who has to react. An anchor update looks up the targets, lets
 * anchored target widgets update first, compares a snapshot of its inputs with the last one, and
 * measures and places only when they differ. Placement goes back through the ordinary setters, so
 * widgets anchored to this one see the change in their own snapshots.
 */
#include "engine/ui/ui_widget.hpp"

#include <algorithm>
#include <array>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/platform/screen.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_panel.hpp"
#include "engine/ui/ui_root.hpp"

namespace engine {
namespace {

Vector3 Mid(Vector3 a, Vector3 b) {
    return (a + b) * 0.5f;
}

// Relies on the corner order of UICorners: corners 0 and 1 bound the left side, 1 and 2 the top,
// and so on round.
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
    // Negative sizes become 0, which PlaceByAnchors relies on when the anchored sides cross.
    w = std::max(0, w);
    if (w == widgetWidth) return;
    widgetWidth = w;
    MarkGeometryChanged();
}
void UIWidget::SetHeight(int h) {
    h = std::max(0, h);
    if (h == widgetHeight) return;
    widgetHeight = h;
    MarkGeometryChanged();
}
void UIWidget::SetDimensions(int w, int h) {
    SetWidth(w);
    SetHeight(h);
}

void UIWidget::SetDepth(int d) {
    if (d == widgetDepth) return;
    widgetDepth = d;
    // Depth doesn't alter what Fill gives, so the geometry count stays as it is.
    NoteLayoutChange();
}

void UIWidget::SetPivot(UIPivot p) {
    if (p == widgetPivot) return;
    widgetPivot = p;
    MarkGeometryChanged();
}

void UIWidget::SetColor(Color c) {
    if (c == widgetColor) return;
    // The alpha fades what hangs below too; the colour is this widget's own.
    if (c.a != widgetColor.a) NoteLayoutChange();
    widgetColor = c;
    MarkGeometryChanged();
}
void UIWidget::SetAlpha(float a) {
    a = Mathf::Clamp01(a);
    if (a == widgetColor.a) return;
    widgetColor.a = a;
    NoteLayoutChange();
    MarkGeometryChanged();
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

// The transform's position is the pivot point, so the corners are offset from it: a 100 x 40
// widget with a Top pivot spans x -50 to 50 and y -40 to 0.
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

// The first match wins, in the order widget, camera, root. LookUpAnchorTargets keeps the same
// order, and the two must agree or the change check would watch something other than what is
// measured.
UISides UIWidget::TargetSides(Transform* target, const Transform* relativeTo) {
    GameObject* go = target->gameObject();
    if (auto* w = go->GetComponent<UIWidget>()) return w->GetSides(relativeTo);
    if (auto* cam = go->GetComponent<UICamera>()) return SidesOf(ToLocal(cam->worldCorners(), relativeTo));
    if (auto* root = go->GetComponent<UIRoot>()) {
        // The root's rectangle is centred on its own origin, hence the half sizes.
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

// A default snapshot has geometry 0 while a widget's count starts at 1, so the next UpdateAnchors
// finds a difference and places again. Frame -1 also lets that happen within a frame in which the
// widget was already updated.
void UIWidget::ResetAnchors() {
    anchoredFrame = -1;
    anchorTargetsLayout = 0;
    anchoredFrom = AnchorInputs{};
}

void UIWidget::ResetAndUpdateAnchors() {
    ResetAnchors();
    UpdateAnchors();
}

void UIWidget::UpdateAnchors() {
    // The flag stops the recursion when widgets are anchored to each other in a ring: the one
    // already being updated returns at once, and its current rectangle is used.
    if (!isAnchored() || updatingAnchors) return;
    updatingAnchors = true;
    // Set before the targets are visited, so Update and other widgets anchored to this one don't
    // repeat the work in this frame.
    anchoredFrame = Time::frameCount();
    LookUpAnchorTargets();
    // A target that keeps its own anchors goes first, so this frame's layout is read.
    for (const AnchorTarget& t : anchorTargets) {
        if (t.widget && t.widget != this && t.widget->anchoredFrame != anchoredFrame)
            t.widget->UpdateAnchors();
    }
    // Most frames nothing an anchor reads has changed, and measuring the targets is the cost.
    if (!(CurrentAnchorInputs() == anchoredFrom)) {
        PlaceByAnchors();
        // Taken again because placing can change the size, which raises this widget's own geometry
        // count. Keeping the earlier snapshot would make the next update place it once more for
        // nothing.
        anchoredFrom = CurrentAnchorInputs();
    }
    updatingAnchors = false;
}

// Refreshes the cached component pointers when the layout version or one of the four targets has
// changed. The version check matters even with the same transforms, since a component on them may
// have come or gone.
void UIWidget::LookUpAnchorTargets() {
    // A widget, camera or root made or destroyed anywhere changes the layout version.
    const std::uint64_t layout = UIRect::layoutVersion();
    bool same = layout == anchorTargetsLayout;
    const std::array<UIAnchor*, 4> sides = anchors();
    for (std::size_t i = 0; i < sides.size() && same; ++i)
        same = sides[i]->target.get() == anchorTargets[i].transform;
    if (same) return;
    anchorTargetsLayout = layout;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        AnchorTarget& t = anchorTargets[i];
        // Emptied first, so that a side whose target is gone or of another kind keeps no old
        // pointer.
        t = AnchorTarget{};
        t.transform = sides[i]->target.get();
        if (!t.transform) continue;
        GameObject* go = t.transform->gameObject();
        t.widget = go->GetComponent<UIWidget>();
        if (!t.widget) t.camera = go->GetComponent<UICamera>();
        if (!t.widget && !t.camera) t.root = go->GetComponent<UIRoot>();
    }
}

// Reads the cached targets, so LookUpAnchorTargets has to run before it. A new input to the
// placement must be added here too, or changes to it would go unnoticed.
UIWidget::AnchorInputs UIWidget::CurrentAnchorInputs() {
    AnchorInputs in;
    const Transform* self = transform();
    in.parentChanges = self->parent() ? self->parent()->changeCount() : 0;
    in.selfChanges = self->changeCount();
    in.geometry = geometryChanges;
    in.screenWidth = Screen::width;
    in.screenHeight = Screen::height;
    const std::array<UIAnchor*, 4> sides = anchors();
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const AnchorTarget& t = anchorTargets[i];
        AnchorInputs::Side& side = in.sides[i];
        side.relative = sides[i]->relative;
        side.absolute = sides[i]->absolute;
        if (!t.transform) continue;
        side.target = t.transform;
        side.targetChanges = t.transform->changeCount();
        // This count also rises with the target's colour or content, which costs a needless
        // measurement but gives the same rectangle.
        side.targetGeometry = t.widget ? t.widget->geometryChanges : 0;
        // A camera's zoom or a root's height can change while the transform stays put, so the view
        // size is compared separately.
        side.targetView = t.camera ? t.camera->orthographicSize
                                   : (t.root ? static_cast<float>(t.root->activeHeight()) : 0.0f);
    }
    return in;
}

void UIWidget::PlaceByAnchors() {
    Transform* self = transform();
    Transform* parent = self->parent();
    // The anchors mostly share one target: each target's sides are measured once.
    struct Measured {
        const AnchorTarget* target = nullptr;
        UISides sides;
    };
    std::array<Measured, 4> measured;
    std::size_t measuredCount = 0;
    auto sidesOf = [&](const AnchorTarget& t) -> const UISides& {
        for (std::size_t i = 0; i < measuredCount; ++i)
            if (measured[i].target->transform == t.transform) return measured[i].sides;
        // Four sides give at most four different targets, so the fixed array is large enough, and
        // the references handed out stay valid because its elements don't move.
        Measured& m = measured[measuredCount++];
        m.target = &t;
        m.sides = t.widget ? t.widget->GetSides(parent) : TargetSides(t.transform, parent);
        return m.sides;
    };

    // Work in the parent's space, where the local position lives.
    Vector3 pos = self->localPosition();
    Vector2 po = pivotOffset();
    // Start from the present edges, so an axis without anchors keeps its position and size.
    float left = pos.x - po.x * widgetWidth;
    float bottom = pos.y - po.y * widgetHeight;
    float right = left + widgetWidth;
    float top = bottom + widgetHeight;

    // Where an anchor (side index i) puts its side along one axis (0 = x, 1 = y) of the parent.
    const std::array<UIAnchor*, 4> sides = anchors();
    // With a target spanning 0 to 200, relative 1 and absolute -10 put the side at 190. The
    // interpolation is unclamped, so a relative value outside 0 to 1 lands beyond the target's
    // edges.
    auto place = [&](std::size_t i, int axis) {
        const UISides& s = sidesOf(anchorTargets[i]);
        float lo = axis == 0 ? s.left.x : s.bottom.y;
        float hi = axis == 0 ? s.right.x : s.top.y;
        return Mathf::LerpUnclamped(lo, hi, sides[i]->relative) + static_cast<float>(sides[i]->absolute);
    };
    // A side without an anchor keeps the size and follows the anchored one.
    auto resolve = [&](std::size_t lowSide, std::size_t highSide, int axis, int size, float& low,
                       float& high) {
        // If only the right side is anchored, at 190, a widget 100 wide gets its left side at 90.
        // With both sides set, the size follows from the distance between them.
        const bool lowSet = anchorTargets[lowSide].transform, highSet = anchorTargets[highSide].transform;
        if (lowSet) low = place(lowSide, axis);
        if (highSet) high = place(highSide, axis);
        if (lowSet && !highSet) high = low + size;
        if (highSet && !lowSet) low = high - size;
    };
    resolve(0, 1, 0, widgetWidth, left, right);
    resolve(2, 3, 1, widgetHeight, bottom, top);

    // Sides that cross give an empty widget at the left or bottom one.
    SetDimensions(Mathf::RoundToInt(right - left), Mathf::RoundToInt(top - bottom));
    // Uses the rounded size just set, so the left and bottom edges stay exact and the rounding
    // falls on the other two. Sides at 10 and 110.4 give width 100 and, with a centre pivot, x =
    // 60.
    pos.x = left + po.x * widgetWidth;
    pos.y = bottom + po.y * widgetHeight;
    if (!(pos == self->localPosition())) self->SetLocalPosition(pos);
}

UIPanel* UIWidget::panel() const {
    return UIPanel::Find(transform());
}

Color32 UIWidget::drawColor() const {
    // The colour is passed with alpha 1 because the other overload multiplies in the widget's
    // alpha; passing it here as well would apply it twice.
    return drawColor(Color{widgetColor.r, widgetColor.g, widgetColor.b, 1.0f});
}

Color32 UIWidget::drawColor(Color rgb) const {
    Color c = rgb;
    // Both alphas count: markup at 0.5 on a widget at 0.5 is drawn at 0.25.
    c.a = rgb.a * widgetColor.a;
    return Color32::From(c);
}

void UIWidget::OnEnable() {
    UIRect::OnEnable();
    if (updateAnchors == AnchorUpdate::OnEnable) ResetAndUpdateAnchors();
}

void UIWidget::Start() {
    if (updateAnchors == AnchorUpdate::OnStart) ResetAndUpdateAnchors();
}

void UIWidget::Update() {
    // The widget may already have been updated this frame as another widget's target.
    if (updateAnchors == AnchorUpdate::OnUpdate && anchoredFrame != Time::frameCount()) UpdateAnchors();
}

}  // namespace engine
