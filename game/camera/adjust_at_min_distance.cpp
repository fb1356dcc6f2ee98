/*
 * Moves one anchored side of a widget onto a neighbour's facing edge, plus a margin, when the two
 * come too close. Awake picks the anchor and stores its settings and the widget's size; Check, run
 * from the one lifecycle call that SelectedRunOn names, compares against them. That snapshot must
 * come before the first Check, which overwrites the live anchor.
 */
#include "game/camera/adjust_at_min_distance.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/ui/ui_widget.hpp"

namespace game {

using namespace engine;

void AdjustAtMinDistance::Awake() {
    SelfWidget = gameObject()->GetComponent<UIWidget>();
    // Without a widget SelectedAnchor stays null, and Check then does nothing.
    if (!SelfWidget) return;
    switch (SelfSideToAdjust) {
        case Sides::Left:
            // Points into the widget itself, so it is usable only while that widget lives.
            SelectedAnchor = &SelfWidget->leftAnchor;
            break;
        case Sides::Right:
            SelectedAnchor = &SelfWidget->rightAnchor;
            break;
        case Sides::Top:
            SelectedAnchor = &SelfWidget->topAnchor;
            break;
        case Sides::Bottom:
            SelectedAnchor = &SelfWidget->bottomAnchor;
            break;
    }
    InitialAnchorTransform = SelectedAnchor->target;
    InitialAnchorRelative = SelectedAnchor->relative;
    InitialAnchorAbsolute = SelectedAnchor->absolute;
    InitialWidth = SelfWidget->width();
    InitialHeight = SelfWidget->height();
    if (SelectedRunOn == RunOn::Awake) Check();
}

void AdjustAtMinDistance::Start() {
    if (SelectedRunOn == RunOn::Start) Check();
}

void AdjustAtMinDistance::OnEnable() {
    if (SelectedRunOn == RunOn::OnEnable) Check();
}

void AdjustAtMinDistance::Update() {
    if (SelectedRunOn == RunOn::Update) Check();
}

void AdjustAtMinDistance::Check() {
    if (!SelfWidget || !SelectedAnchor || !TargetWidget) return;
    // Growth in either direction is enough to restore the stored anchor, and it takes priority
    // over the distance test.
    if (SelfWidget->width() > InitialWidth || SelfWidget->height() > InitialHeight) {
        SelectedAnchor->Set(InitialAnchorTransform.get(), InitialAnchorRelative, InitialAnchorAbsolute);
        SelfWidget->ResetAndUpdateAnchors();
        return;
    }
    Transform* target = TargetWidget->transform();
    // Both widgets are measured in the target's local space, so the comparisons hold wherever the
    // two sit in the hierarchy.
    const UISides self = SelfWidget->GetSides(target);
    const Vector2 pivot = TargetWidget->pivotOffset();
    const float w = static_cast<float>(TargetWidget->width());
    const float h = static_cast<float>(TargetWidget->height());
    // The edges follow from pivot and size: a centred pivot and width 200 put left at -100 and
    // right at 100.
    const float left = std::round(-pivot.x * w);
    const float right = std::round((1.0f - pivot.x) * w);
    const float bottom = std::round(-pivot.y * h);
    const float top = std::round((1.0f - pivot.y) * h);
    const float m = MarginDistance;
    const int offset = static_cast<int>(std::lround(m));
    bool moved = false;
    switch (SelfSideToAdjust) {
        case Sides::Left:
            // With right at 100 and a margin of 10, a left side at 105 is too close and is
            // anchored to relative 1, the target's right edge, plus 10. The other cases mirror
            // this, with relative 0 and a negative offset for the left and bottom edges.
            if (self.left.x <= right + m) SelectedAnchor->Set(target, 1.0f, offset), moved = true;
            break;
        case Sides::Right:
            if (self.right.x >= left - m) SelectedAnchor->Set(target, 0.0f, -offset), moved = true;
            break;
        case Sides::Top:
            if (self.top.y >= bottom - m) SelectedAnchor->Set(target, 0.0f, -offset), moved = true;
            break;
        case Sides::Bottom:
            if (self.bottom.y <= top + m) SelectedAnchor->Set(target, 1.0f, offset), moved = true;
            break;
    }
    // Anchors are recalculated only after a change, since Set alone is followed by this call in
    // both branches.
    if (moved) SelfWidget->ResetAndUpdateAnchors();
}

}  // namespace game
