/*
 * Scales an interface so that its virtual height spans the screen, and converts between world,
 * virtual and pixel positions. The scale is set in Awake and checked again each Update, so a new
 * screen size or setting is picked up there. Roots list themselves while they exist, which lets
 * Find pass over ancestors that hold none, and UIRootLookup caches its answer.
 */
#include "engine/ui/ui_root.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/platform/screen.hpp"
#include "engine/ui/ui_atlas.hpp"
#include "engine/ui/ui_rect.hpp"

namespace engine {

int UIRoot::ScreenHeight() {
    return std::max(1, Screen::height);
}

int UIRoot::activeHeight() const {
    if (scalingStyle == Scaling::FixedHeight) return std::max(1, manualHeight);
    // `hi` is raised to at least `lo`, since std::clamp needs its bounds in order.
    int lo = std::max(1, minimumHeight);
    int hi = std::max(lo, maximumHeight);
    return std::clamp(ScreenHeight(), lo, hi);
}

// With FixedHeight, 720 units on a 1440-pixel screen give 0.5. With PixelPerfect the result is 1
// until the height leaves its limits: 2160 pixels with a maximum of 1536 give about 0.71.
float UIRoot::GetPixelSizeAdjustment(int screenHeight) const {
    if (screenHeight <= 0) return 1.0f;
    if (scalingStyle == Scaling::PixelPerfect) {
        int lo = std::max(1, minimumHeight);
        int hi = std::max(lo, maximumHeight);
        return static_cast<float>(std::clamp(screenHeight, lo, hi)) / static_cast<float>(screenHeight);
    }
    return static_cast<float>(std::max(1, manualHeight)) / static_cast<float>(screenHeight);
}

// The width follows the screen's aspect: 1920 x 1080 at 720 units high is 1280 x 720.
Vector2 UIRoot::size() const {
    float h = static_cast<float>(activeHeight());
    float aspect = static_cast<float>(std::max(1, Screen::width)) / static_cast<float>(ScreenHeight());
    return {h * aspect, h};
}

Vector3 UIRoot::WorldToUI(Vector3 world) const {
    return transform()->InverseTransformPoint(world);
}
Vector3 UIRoot::UIToWorld(Vector3 ui) const {
    return transform()->TransformPoint(ui);
}

// The root's origin is the screen's centre.
Vector2 UIRoot::ScreenToUI(Vector2 pixels) const {
    float adj = pixelSizeAdjustment();
    return {(pixels.x - Screen::width * 0.5f) * adj, (pixels.y - Screen::height * 0.5f) * adj};
}

Vector2 UIRoot::UIToScreen(Vector2 ui) const {
    float adj = pixelSizeAdjustment();
    return {ui.x / adj + Screen::width * 0.5f, ui.y / adj + Screen::height * 0.5f};
}

void UIRoot::Awake() {
    UpdateScale();
    UIAtlas::Default();
}

void UIRoot::UpdateScale() {
    float s = 2.0f / static_cast<float>(activeHeight());
    Vector3 current = transform()->localScale();
    // Written only when it differs, so the call made every frame doesn't count as a transform
    // change for the rects that listen.
    if (current.x != s || current.y != s || current.z != s) transform()->SetLocalScale({s, s, s});
}

UIRoot::UIRoot() {
    Live().push_back(this);
    UIRect::NoteLayoutChange();  // a camera may show another root now
}

UIRoot::~UIRoot() {
    std::vector<const UIRoot*>& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    UIRect::NoteLayoutChange();
}

// A static inside the function is built on first use, so the list exists before the first root
// adds itself.
std::vector<const UIRoot*>& UIRoot::Live() {
    static std::vector<const UIRoot*> roots;
    return roots;
}

// Goes on to the top instead of stopping at the first hit, so with nested roots the outermost one
// is returned.
UIRoot* UIRoot::Find(const Transform* t) {
    const std::vector<const UIRoot*>& live = Live();
    auto holdsRoot = [&live](const GameObject* go) {
        for (const UIRoot* r : live)
            if (r->gameObject() == go) return true;
        return false;
    };
    UIRoot* found = nullptr;
    for (; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!holdsRoot(go)) continue;
        if (auto* r = go->GetComponent<UIRoot>()) found = r;
    }
    return found;
}

UIRoot* UIRootLookup::Get(const Transform* t) {
    const std::uint64_t h = Transform::hierarchyVersion(), l = UIRect::layoutVersion();
    // Making or destroying a root raises the layout count, so a cached pointer is not returned
    // after its root is gone. That count starts at 1 and `layout` at 0, so the first call looks
    // the root up.
    if (t != from || h != hierarchy || l != layout) {
        from = t;
        hierarchy = h;
        layout = l;
        root = UIRoot::Find(t);
    }
    return root;
}

}  // namespace engine
