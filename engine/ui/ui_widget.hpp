#pragma once
// The base of everything drawn in the interface: a rectangle of width x
// height UI units around its transform's position, placed by its pivot, with
// a colour, a depth, and four side anchors that can tie its edges to other
// widgets, to the UI root (the screen) or to plain transforms.
#include <array>
#include <cstdint>

#include "engine/math/color.hpp"
#include "engine/math/vector2.hpp"
#include "engine/math/vector3.hpp"
#include "engine/ui/ui_anchor.hpp"
#include "engine/ui/ui_geometry.hpp"
#include "engine/ui/ui_rect.hpp"

namespace engine {

class Texture;
class UICamera;
class UIPanel;
class UIRoot;

enum class UIPivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// The middle of each side, in some transform's local space.
struct UISides {
    Vector3 left, top, right, bottom;
};

// Corners in the order bottom-left, top-left, top-right, bottom-right.
using UICorners = std::array<Vector3, 4>;

class UIWidget : public UIRect {
public:
    // When the anchors are recomputed on their own (ResetAndUpdateAnchors
    // always works at once).
    enum class AnchorUpdate { OnEnable, OnUpdate, OnStart };

    UIAnchor leftAnchor;
    UIAnchor rightAnchor;
    UIAnchor bottomAnchor;
    UIAnchor topAnchor;
    AnchorUpdate updateAnchors = AnchorUpdate::OnUpdate;
    // Takes pointer events (and hides widgets below) even with no handler on its object.
    bool blocksEvents = false;

    int width() const { return widgetWidth; }
    int height() const { return widgetHeight; }
    void SetWidth(int w);
    void SetHeight(int h);
    void SetDimensions(int w, int h);
    int depth() const { return widgetDepth; }
    void SetDepth(int d);

    Color color() const { return widgetColor; }
    void SetColor(Color c);
    float alpha() const override { return widgetColor.a; }
    void SetAlpha(float a) override;

    UIPivot pivot() const { return widgetPivot; }
    void SetPivot(UIPivot p);
    // The pivot as a fraction of the size: (0, 0) bottom-left, (1, 1) top-right.
    Vector2 pivotOffset() const { return PivotOffset(widgetPivot); }
    static Vector2 PivotOffset(UIPivot p);

    UICorners localCorners() const;
    UICorners worldCorners() const;
    // The sides in the local space of `relativeTo` (world space when null).
    UISides GetSides(const Transform* relativeTo) const;

    // Ties all four sides to the target's edges with these offsets.
    void SetAnchor(Transform* target, int left, int bottom, int right, int top);
    void SetAnchor(Transform* target) { SetAnchor(target, 0, 0, 0, 0); }
    bool isAnchored() const;
    // Clears cached anchor state (targets that moved or changed kind).
    void ResetAnchors();
    // Moves and resizes the widget from its anchors now.
    void UpdateAnchors();
    void ResetAndUpdateAnchors();

    UIPanel* panel() const;

    // Drawing: quads in local space, and the picture they sample (none for an
    // empty widget). Vertex alphas carry the widget's own alpha; the draw
    // list multiplies in the alpha of the panels and widgets above.
    virtual void Fill(UIGeometry& /*out*/) {}
    virtual const Texture* texture() const { return nullptr; }
    // The colour the vertices get: the widget colour with its own alpha, or
    // another colour (markup) under the same alpha.
    Color32 drawColor() const;
    Color32 drawColor(Color rgb) const;
    // Counts the changes to what Fill gives (size, pivot, colour and each
    // kind's own content); a draw list fills the widget again when it moved.
    std::uint64_t geometryVersion() const { return geometryChanges; }

    // The sides of any anchor target in the local space of `relativeTo`:
    // a widget's edges, the UI root's virtual screen, the UI camera's view,
    // or, for a plain transform, its position on every side.
    static UISides TargetSides(Transform* target, const Transform* relativeTo);

    void OnEnable() override;
    void Start() override;
    void Update() override;

protected:
    void MarkGeometryChanged() { ++geometryChanges; }

private:
    // What an anchor's target is, looked up again after a layout change.
    struct AnchorTarget {
        Transform* transform = nullptr;
        UIWidget* widget = nullptr;
        const UICamera* camera = nullptr;
        const UIRoot* root = nullptr;
    };
    // Everything the anchors' result depends on: while it is the same, so is the result.
    struct AnchorInputs {
        struct Side {
            const Transform* target = nullptr;
            float relative = 0.0f;
            int absolute = 0;
            std::uint64_t targetChanges = 0;
            std::uint64_t targetGeometry = 0;
            float targetView = 0.0f;  // a camera's size, a root's height
            bool operator==(const Side&) const = default;
        };
        std::uint64_t parentChanges = 0;
        std::uint64_t selfChanges = 0;
        std::uint64_t geometry = 0;
        int screenWidth = 0;
        int screenHeight = 0;
        std::array<Side, 4> sides;
        bool operator==(const AnchorInputs&) const = default;
    };
    std::array<UIAnchor*, 4> anchors() { return {&leftAnchor, &rightAnchor, &bottomAnchor, &topAnchor}; }
    void LookUpAnchorTargets();
    AnchorInputs CurrentAnchorInputs();
    void PlaceByAnchors();

    std::array<AnchorTarget, 4> anchorTargets;  // per side, in the order of anchors()
    std::uint64_t anchorTargetsLayout = 0;
    AnchorInputs anchoredFrom;
    int widgetWidth = 100;
    int widgetHeight = 100;
    int widgetDepth = 0;
    Color widgetColor = Color::white();
    UIPivot widgetPivot = UIPivot::Center;
    long long anchoredFrame = -1;
    bool updatingAnchors = false;
    std::uint64_t geometryChanges = 1;
};

}  // namespace engine
