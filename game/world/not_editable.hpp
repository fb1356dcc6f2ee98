#pragma once
// Marks an authoring object that must stay at the origin, unrotated and at
// unit scale. The editor's inspector hiding has nothing to act on here (there
// is no scene editor); the reset runs whenever the object is selected.
#include "engine/core/component.hpp"

namespace game {

class NotEditable : public engine::Component {
public:
    // What selecting the object in a scene editor does.
    void OnSelected();
};

}  // namespace game
