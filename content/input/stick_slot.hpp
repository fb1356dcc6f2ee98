#pragma once
// A place for the on-screen stick in one handed layout. There is one stick
// in the scene (a second one would destroy itself), so each handed layout
// holds a slot: a slot that becomes active takes the stick, and one that
// goes inactive while holding it hands it to an active peer.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/ui_widget.hpp"

namespace content {

class StickSlot : public engine::Component {
public:
    engine::Ref<engine::UIWidget> Stick;  // the stick's base
    std::vector<engine::Ref<StickSlot>> Peers;

    void OnEnable() override;
    void OnDisable() override;
    void Take();
    bool Holds() const;
};

}  // namespace content
