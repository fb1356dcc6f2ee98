#pragma once
// The interface's orthographic camera and its pointer handling. It looks
// along +z from its transform at a view `orthographicSize` world units high
// (half height, as cameras count it) across the whole screen, finds the
// widgets of its UI root in draw order, hit-tests them, sends the pointer
// events of its input source to the top one, and hands its draw list to
// the renderer's overlay pass while it is enabled.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/matrix4x4.hpp"
#include "engine/math/vector2.hpp"
#include "engine/math/vector3.hpp"
#include "engine/render/overlay_batch.hpp"
#include "engine/ui/engine_ui_input.hpp"
#include "engine/ui/ui_event_system.hpp"
#include "engine/ui/ui_input_source.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_widget.hpp"

namespace engine {

class OverlayBatch;
class UIDrawList;

// A widget as the camera sees it this frame.
struct UIWidgetEntry {
    UIWidget* widget = nullptr;
    int panelDepth = 0;
    float inheritedAlpha = 1.0f;  // of the widgets and panels above it
    Matrix4x4 localToScreen;      // its local space to screen pixels

    float finalAlpha() const { return inheritedAlpha * widget->alpha(); }
};

class UICamera : public Component {
public:
    UICamera();
    ~UICamera() override;
    float orthographicSize = 1.0f;
    // Interfaces draw after the 3D scene, lower orders first.
    int drawOrder = 0;
    // Where pointers come from (the engine's input unless replaced); none
    // means the interface takes no input.
    std::shared_ptr<UIInputSource> inputSource = std::make_shared<EngineUIInput>();
    UIEventSystem events;

    // Screen pixels (y up, z = distance in front of the camera) to and from world space.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // World space to screen pixels as one affine matrix (for whole meshes).
    Matrix4x4 worldToScreenMatrix() const;
    // The view's corners at the camera's plane, in world space.
    UICorners worldCorners() const;
    float aspect() const;

    // The root whose widgets this camera shows: the one it sits under, else
    // the first in the scene.
    UIRoot* root() const;
    // Active, enabled widgets under the root, back to front: panel depth,
    // then widget depth, then hierarchy order. One walk of the hierarchy
    // gathers each one's panel, inherited alpha and placement.
    void CollectWidgets(std::vector<UIWidgetEntry>& out) const;
    std::vector<UIWidget*> WidgetsInDrawOrder() const;
    // The object of the front-most widget that takes events at this screen point.
    GameObject* Raycast(Vector2 screenPoint) const;
    // The same over entries already collected this frame.
    GameObject* Raycast(const std::vector<UIWidgetEntry>& drawOrder, Vector2 screenPoint) const;
    static bool Contains(const UIWidgetEntry& entry, Vector2 screenPoint);

    // The camera an interface object is seen through.
    static UICamera* Find(const Transform* t);

    // Adds this frame's widgets to the renderer's 2D pass (screen rows down).
    void DrawOverlay(OverlayBatch& batch);

    int ExecutionOrder() const override { return -50; }
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    mutable UIRootLookup rootLookup;
    int overlayHandle = 0;
    std::unique_ptr<UIDrawList> drawList;
    // The draw list as overlay quads, made again when the list or the screen height changed.
    std::vector<OverlayQuad> quads;
    std::uint64_t quadsRevision = 0;
    int quadsHeight = -1;
};

}  // namespace engine
