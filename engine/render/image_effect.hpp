#pragma once
// A screen effect on a camera's object. After the camera has drawn and run
// its BeforeImageEffects command buffers, each enabled effect gets `source`,
// the image with its depth and stencil (the camera's targetTexture, or a
// temporary when it draws to the screen), and must draw into `destination`:
// nullptr, the screen, for the last effect; a temporary between effects.
#include "engine/core/component.hpp"

namespace engine {

class RenderTexture;

class ImageEffect : public Component {
public:
    virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) = 0;
};

}  // namespace engine
