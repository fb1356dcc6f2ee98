#pragma once
// Keeps one side of its widget at least MarginDistance pixels clear of
// another widget by re-anchoring that side to it; a widget that has grown
// since creation gets its original anchor back instead.
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/ui_anchor.hpp"

namespace engine {
class UIWidget;
}

namespace game {

class AdjustAtMinDistance : public engine::Component {
public:
    enum class Sides : std::int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    enum class RunOn : std::int32_t { Awake = 0, Start = 1, OnEnable = 2, Update = 3 };

    engine::Ref<engine::UIWidget> TargetWidget;
    float MarginDistance = 0.0f;
    Sides SelfSideToAdjust = Sides::Left;
    RunOn SelectedRunOn = RunOn::Awake;

    // Taken at creation.
    engine::Ref<engine::UIWidget> SelfWidget;
    engine::UIAnchor* SelectedAnchor = nullptr;
    engine::Ref<engine::Transform> InitialAnchorTransform;
    float InitialAnchorRelative = 0.0f;
    int InitialAnchorAbsolute = 0;
    int InitialWidth = 0;
    int InitialHeight = 0;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

    void Check();
};

}  // namespace game
