/*
 * Nothing stores who has the stick: Holds reads it from the target of the stick's left anchor, so
 * taking the stick means anchoring it to this slot.
 */
#include "content/input/stick_slot.hpp"

namespace content {

void StickSlot::OnEnable() {
    Take();
}

void StickSlot::OnDisable() {
    if (!Holds()) return;
    for (const engine::Ref<StickSlot>& peer : Peers) {
        if (peer && peer.get() != this && peer->isActiveAndEnabled()) {
            peer->Take();
            return;
        }
    }
}

void StickSlot::Take() {
    if (!Stick) return;
    Stick->SetAnchor(transform());
    Stick->ResetAndUpdateAnchors();
}

bool StickSlot::Holds() const {
    return Stick && Stick->leftAnchor.target.get() == transform();
}

}  // namespace content
