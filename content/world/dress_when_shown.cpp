/*
 * Runs the stored build once: it is moved out and cleared first, so later updates return at once.
 */
#include "content/world/dress_when_shown.hpp"

namespace content {

void DressWhenShown::Update() {
    if (!Dress) return;
    auto dress = std::move(Dress);
    Dress = nullptr;
    Dressed.Root = gameObject();
    dress(Dressed);
}

}  // namespace content
