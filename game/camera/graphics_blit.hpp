#pragma once
// The stencil effect drawn directly: after its camera has rendered into
// CameraRenderTexture, the stencil becomes a black-and-white mask and the
// image is drawn to the screen through stencil_is_on, which keeps the
// stencil-marked pixels in colour.
#include <memory>

#include "engine/render/image_effect.hpp"

namespace engine {
class Material;
class RenderTexture;
}  // namespace engine

namespace game {

class GraphicsBlit : public engine::ImageEffect {
public:
    std::shared_ptr<engine::Material> PostprocessMaterial;
    std::shared_ptr<engine::Material> stencil_is_on;
    std::shared_ptr<engine::RenderTexture> StencilTempTexture;
    std::shared_ptr<engine::RenderTexture> CameraRenderTexture;
    std::shared_ptr<engine::RenderTexture> Buffer;

    void Awake() override;
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
};

}  // namespace game
