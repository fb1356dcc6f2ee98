#pragma once
// Fades a widget or panel (by default the one on this object) between two alphas.
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_tweener.hpp"

namespace engine {

class TweenAlpha : public UITweener {
public:
    float from = 1.0f;
    float to = 1.0f;
    Ref<UIRect> target;

    float value() const;

protected:
    void OnUpdate(float f, bool isFinished) override;

private:
    UIRect* Target();
};

}  // namespace engine
