#pragma once
// A group of widgets drawn together: its alpha fades them all and its depth
// orders it against other panels (higher draws later, on top, and is hit first).
#include "engine/ui/ui_rect.hpp"

namespace engine {

class UIPanel : public UIRect {
public:
    float alpha() const override { return panelAlpha; }
    void SetAlpha(float value) override;
    int depth() const { return panelDepth; }
    void SetDepth(int value);

    // The panel a widget on this object belongs to: the nearest one on it or above it.
    static UIPanel* Find(const Transform* t);

private:
    float panelAlpha = 1.0f;
    int panelDepth = 0;
};

}  // namespace engine
