/*
 * Draws one texture as a single quad over the widget's local rectangle; a new picture or UV
 * rectangle raises the geometry count, which tells a draw list to call Fill again.
 */
#include "engine/ui/ui_texture.hpp"

namespace engine {

void UITexture::SetUVRect(Rect value) {
    uv = value;
    MarkGeometryChanged();
}

void UITexture::SetMainTexture(std::shared_ptr<Texture> value) {
    if (value == picture) return;
    picture = std::move(value);
    MarkGeometryChanged();
}

void UITexture::MakePixelPerfect() {
    if (picture) SetDimensions(picture->width(), picture->height());
}

void UITexture::Fill(UIGeometry& out) {
    if (!picture) return;
    UICorners c = localCorners();
    out.AddQuad({c[0].x, c[0].y}, {c[2].x, c[2].y}, {uv.x, uv.y}, {uv.xMax(), uv.yMax()}, drawColor());
}

}  // namespace engine
