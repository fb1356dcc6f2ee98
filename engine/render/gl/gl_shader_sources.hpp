#pragma once
// GLSL 3.30 sources of the built-in programs. Uniforms named like material
// properties ("_Color", "_MainTex", ...) are filled from the material.
#include <string>

#include "engine/render/shader.hpp"

namespace engine {

struct GlShaderSource {
    const char* vertex;
    const char* fragment;
};

// The compiled-in features of a lit or unlit program.
struct GlShaderVariant {
    int fogMode = 0;  // FogMode, 0 for none
    bool shadows = false;
    bool textured = true;
    bool twoSided = false;  // drawn without culling: both faces' light is passed on

    int key() const { return fogMode | (shadows ? 4 : 0) | (textured ? 8 : 0) | (twoSided ? 16 : 0); }
    std::string Defines() const;
};

class GlShaderSources {
public:
    static GlShaderSource For(ShaderProgram program);
    // Depth only, for the shadow map.
    static GlShaderSource ShadowCaster();
};

}  // namespace engine
