#pragma once
// Moves a widget's colour (by default the one on this object) between two colours.
#include "engine/math/color.hpp"
#include "engine/ui/ui_tweener.hpp"
#include "engine/ui/ui_widget.hpp"

namespace engine {

class TweenColor : public UITweener {
public:
    Color from = Color::white();
    Color to = Color::white();
    Ref<UIWidget> target;

protected:
    void OnUpdate(float f, bool isFinished) override;
};

}  // namespace engine
