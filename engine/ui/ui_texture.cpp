#include "engine/ui/ui_texture.hpp"

namespace engine {

void UITexture::MakePixelPerfect() {
    if (picture) SetDimensions(picture->width(), picture->height());
}

void UITexture::Fill(UIGeometry& out) {
    if (!picture) return;
    UICorners c = localCorners();
    out.AddQuad({c[0].x, c[0].y}, {c[2].x, c[2].y}, {uvRect.x, uvRect.y}, {uvRect.xMax(), uvRect.yMax()},
                drawColor());
}

}  // namespace engine
