#pragma once
// A widget showing a whole texture (or the part `uvRect` picks), such as an
// advert picture set at run time. Without a texture it draws nothing.
#include <memory>

#include "engine/math/geometry.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/ui_widget.hpp"

namespace engine {

class UITexture : public UIWidget {
public:
    // The part of the texture shown, 0 ... 1 with v up.
    Rect uvRect() const { return uv; }
    void SetUVRect(Rect value);

    const std::shared_ptr<Texture>& mainTexture() const { return picture; }
    void SetMainTexture(std::shared_ptr<Texture> value);
    // Sets the widget to the texture's size in pixels.
    void MakePixelPerfect();

    void Fill(UIGeometry& out) override;
    const Texture* texture() const override { return picture.get(); }

private:
    std::shared_ptr<Texture> picture;
    Rect uv{0, 0, 1, 1};
};

}  // namespace engine
