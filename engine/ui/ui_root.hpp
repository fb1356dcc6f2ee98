#pragma once
// The top of an interface. It scales its transform so that `activeHeight`
// virtual units span the screen's height (two world units, which the UI
// camera's orthographic size of 1 shows), and knows how many virtual units
// one screen pixel is.
#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector2.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

class UIRoot : public Component {
public:
    UIRoot();
    ~UIRoot() override;
    UIRoot(const UIRoot&) = delete;
    UIRoot& operator=(const UIRoot&) = delete;

    enum class Scaling {
        PixelPerfect,  // one unit per pixel, the height kept between minimum and maximum
        FixedHeight,   // manualHeight units whatever the screen
    };

    Scaling scalingStyle = Scaling::FixedHeight;
    int manualHeight = 720;
    int minimumHeight = 320;
    int maximumHeight = 1536;

    // Virtual units the screen is high.
    int activeHeight() const;
    // Virtual units per screen pixel.
    float pixelSizeAdjustment() const { return GetPixelSizeAdjustment(ScreenHeight()); }
    float GetPixelSizeAdjustment(int screenHeight) const;
    // The screen in virtual units.
    Vector2 size() const;

    // Between world space, the root's virtual units and screen pixels.
    Vector3 WorldToUI(Vector3 world) const;
    Vector3 UIToWorld(Vector3 ui) const;
    Vector2 ScreenToUI(Vector2 pixels) const;
    Vector2 UIToScreen(Vector2 ui) const;

    void UpdateScale();

    // The root an object's interface hangs from.
    static UIRoot* Find(const Transform* t);

    int ExecutionOrder() const override { return -60; }
    // Also paints the built-in atlas, so its cost falls at start-up, not on the first frame shown.
    void Awake() override;
    void Update() override { UpdateScale(); }

private:
    static int ScreenHeight();
    // Every root that exists, so that Find asks only the objects that hold one what they hold: labels
    // look their root up every frame, and a component search on each ancestor was most of their cost.
    static std::vector<const UIRoot*>& Live();
};

// The root above a transform, kept by a caller that asks every frame (a
// label, a camera) and looked up again only after a reparenting or a root
// made or destroyed.
class UIRootLookup {
public:
    UIRoot* Get(const Transform* t);

private:
    const Transform* from = nullptr;
    std::uint64_t hierarchy = 0;
    std::uint64_t layout = 0;
    UIRoot* root = nullptr;
};

}  // namespace engine
