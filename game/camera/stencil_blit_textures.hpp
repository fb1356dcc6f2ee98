#pragma once
// What both stencil effects make when they first run: the mask material and
// three screen-sized textures with depth and stencil, the first of them
// becoming the camera's target. Made once: a later change of screen size
// keeps these sizes.
#include <memory>

namespace engine {
class GameObject;
class Material;
class RenderTexture;
}  // namespace engine

namespace game {

struct StencilBlitTextures {
    std::shared_ptr<engine::Material> postprocess;  // "StencilToBlackAndWhite"
    std::shared_ptr<engine::RenderTexture> camera;
    std::shared_ptr<engine::RenderTexture> mask;
    std::shared_ptr<engine::RenderTexture> buffer;

    // The camera on `owner`, if any, draws into `camera` from now on.
    static StencilBlitTextures Make(engine::GameObject* owner);
};

}  // namespace game
