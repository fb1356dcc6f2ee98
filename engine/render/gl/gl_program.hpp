#pragma once
// A linked GLSL program with its material-property uniforms listed, so a
// draw can fill them from any material without knowing the shader.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/gl_shader_sources.hpp"

namespace engine {

class GlProgram {
public:
    enum class UniformKind { Color, Float, Texture };
    struct MaterialUniform {
        std::string name;
        GLint location;
        UniformKind kind;
        int unit;  // texture unit, for textures
    };

    // Null (with `error` set) when compiling or linking fails.
    static std::unique_ptr<GlProgram> Build(const GlShaderSource& source, const std::string& defines,
                                            std::string& error);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return program; }
    // -1 when the program has no such uniform.
    GLint Location(const char* name) const { return glGetUniformLocation(program, name); }
    const std::vector<MaterialUniform>& materialUniforms() const { return uniforms; }

    // Cached locations of the engine's own uniforms.
    GLint view = -1, projection = -1, shadowMatrix = -1, lightDir = -1, lightColor = -1, ambient = -1,
          cameraPos = -1, fogMode = -1, fogColor = -1, fogParams = -1, shadows = -1, shadowStrength = -1,
          shadowMap = -1, screenSize = -1, lightViewProjection = -1;

    // The camera whose values the engine uniforms hold (GlDevice's count).
    std::uint64_t cameraSerial = 0;

    // The texture unit the shadow map is bound to (after the material's).
    static constexpr int ShadowUnit = 7;

private:
    GlProgram() = default;
    GLuint program = 0;
    std::vector<MaterialUniform> uniforms;
};

}  // namespace engine
