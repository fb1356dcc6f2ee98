/*
 * Polls the companion library every frame and mirrors its visible toast into the label, switching
 * the background object only when visibility changes.
 */
#include "game/platform/toast_overlay.hpp"

#include "engine/core/debug.hpp"
#include "sdk/companion/toasts.hpp"

namespace game {
using namespace engine;

void ToastOverlay::Awake() {
    if (!Background || !Text) Debug::LogWarning("ToastOverlay on '" + name() + "' has no background or text");
    // shown starts out true, so this call passes Show's early return and really hides the strip.
    Show(false);
}

void ToastOverlay::Update() {
    const auto toast = sdk::Toasts::Visible();
    if (toast && Text && Text->text() != toast->Text) Text->SetText(toast->Text);
    Show(toast.has_value());
}

void ToastOverlay::Show(bool visible) {
    if (visible == shown) return;
    shown = visible;
    if (Background) Background->gameObject()->SetActive(visible);
}

}  // namespace game
