/*
 * Compiles and links a shader pair, then prepares the program for drawing. Build returns null with
 * the reason in `error` if a stage fails; otherwise it looks up the engine's own uniforms by name
 * and lists the material's, which start with an underscore, with the type and texture unit that
 * the device needs to fill them.
 */
#include "engine/render/gl/gl_program.hpp"

namespace engine {
namespace {

GLuint Compile(GLenum type, const std::string& defines, const char* text, std::string& error) {
    GLuint shader = glCreateShader(type);
    // GLSL wants #version before anything else but comments and blanks, so the defines go between
    // it and the shader text, which must not carry a #version itself.
    const std::string head = "#version 330 core\n" + defines;
    const char* parts[2] = {head.c_str(), text};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[2048] = {0};
    glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

std::unique_ptr<GlProgram> GlProgram::Build(const GlShaderSource& source, const std::string& defines,
                                            std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, defines, source.vertex, error);
    if (!vs) return nullptr;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, defines, source.fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    std::unique_ptr<GlProgram> p(new GlProgram());
    p->program = glCreateProgram();
    glAttachShader(p->program, vs);
    glAttachShader(p->program, fs);
    glLinkProgram(p->program);
    // The linked program no longer needs the shaders. While attached they are only marked for
    // deletion, and they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p->program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {0};
        glGetProgramInfoLog(p->program, sizeof log - 1, nullptr, log);
        error = std::string("link: ") + log;
        // Leaving here destroys `p`, whose destructor deletes the failed program.
        return nullptr;
    }

    GlProgram& g = *p;
    g.view = g.Location("u_View");
    g.projection = g.Location("u_Projection");
    g.shadowMatrix = g.Location("u_ShadowMatrix");
    g.lightDir = g.Location("u_LightDir");
    g.lightColor = g.Location("u_LightColor");
    g.ambient = g.Location("u_Ambient");
    g.cameraPos = g.Location("u_CameraPos");
    g.fogMode = g.Location("u_FogMode");
    g.fogColor = g.Location("u_FogColor");
    g.fogParams = g.Location("u_FogParams");
    g.shadows = g.Location("u_Shadows");
    g.shadowStrength = g.Location("u_ShadowStrength");
    g.shadowMap = g.Location("u_ShadowMap");
    g.screenSize = g.Location("u_ScreenSize");
    g.lightViewProjection = g.Location("u_LightViewProjection");

    glUseProgram(g.program);
    // A sampler's unit is stored in the program, so setting it once is enough, but the program has
    // to be in use at that moment.
    if (g.shadowMap >= 0) glUniform1i(g.shadowMap, ShadowUnit);
    GLint count = 0;
    glGetProgramiv(g.program, GL_ACTIVE_UNIFORMS, &count);
    // Material textures take units from 0 upwards: two samplers get 0 and 1. Their number must
    // stay small enough not to reach ShadowUnit.
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[128] = {0};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(g.program, static_cast<GLuint>(i), sizeof name - 1, nullptr, &size, &type, name);
        if (name[0] != '_') continue;  // the engine's own start with u_
        MaterialUniform u{name, glGetUniformLocation(g.program, name), UniformKind::Float, -1};
        if (type == GL_FLOAT_VEC4) {
            u.kind = UniformKind::Color;
        } else if (type == GL_SAMPLER_2D) {
            u.kind = UniformKind::Texture;
            u.unit = unit++;
            glUniform1i(u.location, u.unit);
        } else if (type != GL_FLOAT) {
            // Other types, such as matrices, are left out because BindMaterial can fill only
            // colours, floats and textures. Any vec4 is treated as a colour.
            continue;
        }
        g.uniforms.push_back(std::move(u));
    }
    glUseProgram(0);
    return p;
}

GlProgram::~GlProgram() {
    if (program) glDeleteProgram(program);
}

}  // namespace engine
