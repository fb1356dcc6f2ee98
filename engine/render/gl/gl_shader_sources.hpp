#pragma once
// GLSL 3.30 sources of the built-in programs. Uniforms named like material
// properties ("_Color", "_MainTex", ...) are filled from the material.
#include "engine/render/shader.hpp"

namespace engine {

struct GlShaderSource {
    const char* vertex;
    const char* fragment;
};

class GlShaderSources {
public:
    static GlShaderSource For(ShaderProgram program);
    // Depth only, for the shadow map.
    static GlShaderSource ShadowCaster();
};

}  // namespace engine
