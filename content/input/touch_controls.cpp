/*
 * Builds the touch buttons and the on-screen stick as anchored widgets and gathers them in one
 * TouchControls. The stick is made first, because each button layout needs it for its stick slot;
 * the two button layouts and the two tilt layouts follow. The builder holds a reference to the
 * result, so its methods append to it as they create objects. A control's place is given as a
 * distance from one screen edge, which lets the same numbers serve the other hand from the other
 * edge.
 */
#include "content/input/touch_controls.hpp"

#include <string>

#include "content/input/stick_slot.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_sprite.hpp"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::UISprite;
using Type = game::VehicleAccelButtonHandler::Type;

constexpr Color ButtonColor{1.0f, 1.0f, 1.0f, 0.28f};
constexpr Color IconColor{1.0f, 1.0f, 1.0f, 0.85f};
constexpr Color GasColor{0.35f, 0.85f, 0.4f, 0.45f};
constexpr Color BrakeColor{0.9f, 0.3f, 0.25f, 0.45f};

// Where a control sits: its centre `inward` units in from the screen's left
// edge (or right edge for the throttle hand of a right-handed layout) and
// `up` units above its bottom.
struct Spot {
    int inward;
    int up;
    int w;
    int h;
};

struct Builder {
    engine::Scene& scene;
    Transform* screen;
    TouchControls& out;

    // Anchors all four sides around the centre in the spot. The accelerator {110, 150, 160, 220}
    // on the right gets x0 = -110 - 80 = -190, so it spans 190 to 30 units left of the right edge
    // and 40 to 260 units above the bottom. Sizes should be even: an odd height would lose a unit,
    // since its half is cut on both sides.
    void Place(engine::UIWidget* widget, bool fromRight, Spot s) const {
        int x0 = fromRight ? -s.inward - s.w / 2 : s.inward - s.w / 2;
        float rel = fromRight ? 1.0f : 0.0f;
        widget->leftAnchor.Set(screen, rel, x0);
        widget->rightAnchor.Set(screen, rel, x0 + s.w);
        widget->bottomAnchor.Set(screen, 0.0f, s.up - s.h / 2);
        widget->topAnchor.Set(screen, 0.0f, s.up + s.h / 2);
        widget->SetDimensions(s.w, s.h);
    }

    UISprite* Sprite(const std::string& name, Transform* parent, const std::string& sprite, Color color,
                     int depth, int w, int h) const {
        GameObject* go = scene.CreateGameObject(name, parent);
        auto* s = go->AddComponent<UISprite>();
        s->SetSpriteName(sprite);
        s->SetColor(color);
        s->SetDepth(depth);
        s->SetDimensions(w, h);
        return s;
    }

    void Button(Transform* parent, Type type, bool fromRight, Spot spot) const {
        // Indexed by the numeric value of the button type, so the order here must follow the
        // enum's; a new type needs a name at its own index.
        static const char* const names[] = {"Accelerate", "Brake",        "Left",
                                            "Right",      "Lean Forward", "Lean Back"};
        const char* name = names[static_cast<int>(type)];
        Color color = type == Type::Accelerator ? GasColor : type == Type::Break ? BrakeColor : ButtonColor;
        UISprite* back = Sprite(name, parent, "Button", color, 20, spot.w, spot.h);
        back->SetType(UISprite::Type::Sliced);
        Place(back, fromRight, spot);
        auto* handler = back->gameObject()->AddComponent<game::VehicleAccelButtonHandler>();
        handler->ButtonType = type;
        out.Buttons.push_back(handler);

        // Pedals carry a word; steering and lean an arrow pointing the way.
        if (type == Type::Accelerator || type == Type::Break) {
            auto* label =
                scene.CreateGameObject("Caption", back->transform())->AddComponent<engine::UILabel>();
            label->SetText(type == Type::Accelerator ? "[b]GAS[/b]" : "[b]BRAKE[/b]");
            label->SetFontSize(26);
            label->SetDimensions(spot.w - 16, 40);
            label->SetColor(IconColor);
            label->SetDepth(22);
            return;
        }
        // The unrotated arrow serves the right turn, so the sprite has to point right; the other
        // angles turn it from there.
        float degrees = type == Type::RightTurn     ? 0.0f
                        : type == Type::LeftTurn    ? 180.0f
                        : type == Type::LeanForward ? 90.0f
                                                    : -90.0f;
        UISprite* arrow = Sprite("Arrow", back->transform(), "Arrow", IconColor, 22, 56, 56);
        arrow->transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, degrees));
    }

    // Files each layout under its hand, so each list ends up with one layout from the buttons
    // container and one from the tilt container.
    GameObject* Layout(Transform* container, bool rightHanded, const char* name) const {
        GameObject* go = scene.CreateGameObject(name, container);
        (rightHanded ? out.RightHandedObjects : out.LeftHandedObjects).push_back(go);
        return go;
    }

    StickSlot* ButtonLayout(Transform* container, bool rightHanded, UISprite* stickBase) const {
        GameObject* layout = Layout(container, rightHanded, rightHanded ? "Right Handed" : "Left Handed");
        Transform* t = layout->transform();
        bool throttleRight = rightHanded;
        Button(t, Type::Accelerator, throttleRight, {110, 150, 160, 220});
        Button(t, Type::Break, throttleRight, {290, 110, 150, 140});
        Button(t, Type::LeanBackward, throttleRight, {110, 345, 130, 110});
        Button(t, Type::LeanForward, throttleRight, {260, 330, 120, 100});
        // Steering sits at the edge opposite the throttle, and the two distances swap with the
        // hand because they count inward. Measured from the left edge, 100 is left of 260;
        // measured from the right edge, 260 is the one further left. Left therefore stays left of
        // right in both layouts.
        Button(t, Type::LeftTurn, !throttleRight,
               rightHanded ? Spot{100, 100, 140, 140} : Spot{260, 100, 140, 140});
        Button(t, Type::RightTurn, !throttleRight,
               rightHanded ? Spot{260, 100, 140, 140} : Spot{100, 100, 140, 140});
        // An invisible place for the stick above the steering buttons.
        GameObject* slotObject = scene.CreateGameObject("Stick Slot", t);
        auto* slot = slotObject->AddComponent<engine::UIWidget>();
        // The slot covers 240 to 460 units above the bottom, clear of the steering buttons, which
        // end at 170.
        Place(slot, !throttleRight, {180, 350, 220, 220});
        auto* stickSlot = slotObject->AddComponent<StickSlot>();
        stickSlot->Stick = stickBase;
        return stickSlot;
    }

    void TiltLayout(Transform* container, bool rightHanded) const {
        GameObject* layout = Layout(container, rightHanded, rightHanded ? "Right Handed" : "Left Handed");
        Transform* t = layout->transform();
        Button(t, Type::Accelerator, rightHanded, {110, 150, 160, 220});
        Button(t, Type::Break, rightHanded, {290, 110, 150, 140});
        // Forward (the up arrow) above back, as on a pad's stick.
        Button(t, Type::LeanForward, !rightHanded, {110, 220, 140, 110});
        Button(t, Type::LeanBackward, !rightHanded, {110, 90, 140, 110});
    }

    // The stick's drag area with its ring and knob; it takes the touches
    // anywhere on the ring.
    UISprite* Stick(Transform* container) const {
        // The stick is a child of the container and not of a handed layout, so switching one
        // layout off does not take the stick with it.
        UISprite* base = Sprite("Stick", container, "Circle", ButtonColor, 20, 220, 220);
        out.Stick = base->gameObject()->AddComponent<game::OnScreenJoystick>();
        out.Stick->MoveDistance = 60.0f;
        UISprite* knob = Sprite("Knob", base->transform(), "Knob", IconColor, 22, 100, 100);
        out.StickKnob = knob->gameObject();
        out.Stick->JoystickObject = out.StickKnob;
        return base;
    }
};

}  // namespace

// Buttons gets 20 entries in build order: six right-handed and six left-handed from the buttons
// container, then four and four from the tilt container. Reordering the calls below reorders that
// list.
TouchControls TouchControls::Build(engine::Scene& scene, Transform* screen, Transform* buttonControls,
                                   Transform* tiltControls) {
    TouchControls out;
    Builder b{scene, screen, out};
    UISprite* stickBase = b.Stick(buttonControls);
    StickSlot* right = b.ButtonLayout(buttonControls, true, stickBase);
    StickSlot* left = b.ButtonLayout(buttonControls, false, stickBase);
    // Peers can be set only once both slots exist. Each names the other, so the stick can be
    // handed over in either direction.
    right->Peers = {left};
    left->Peers = {right};
    b.TiltLayout(tiltControls, true);
    b.TiltLayout(tiltControls, false);
    return out;
}

}  // namespace content
