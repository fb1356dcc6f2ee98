#include "engine/render/gl/gl_shader_sources.hpp"

namespace engine {
namespace {

// Sources carry no #version line: the program builder puts it and the
// feature defines in front.

// Unlit meshes: the model matrix is a per-instance attribute (a constant for single draws).
const char* kMeshVertex = R"(layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;
uniform mat4 u_View;
uniform mat4 u_Projection;
out vec2 v_UV;
out vec4 v_Color;
out float v_ViewDepth;
void main() {
    vec4 world = a_Model * vec4(a_Position, 1.0);
    v_UV = a_UV;
    v_Color = a_Color;
    vec4 view = u_View * world;
    v_ViewDepth = -view.z;
    gl_Position = u_Projection * view;
}
)";

// Shared by lit and unlit fragments. Features are compiled in or out
// (FOG_MODE, SHADOWS, TEXTURED): a software rasteriser pays for every branch.
#define FRAGMENT_COMMON                                                               \
    "#ifndef FOG_MODE\n#define FOG_MODE 0\n#endif\n"                                  \
    "#ifndef SHADOWS\n#define SHADOWS 0\n#endif\n"                                    \
    "#ifndef TEXTURED\n#define TEXTURED 1\n#endif\n"                                  \
    "uniform vec4 u_FogColor;\n"                                                      \
    "uniform vec3 u_FogParams;\n"                                                     \
    "uniform sampler2D _MainTex;\n"                                                   \
    "vec3 ApplyFog(vec3 c, float d) {\n"                                              \
    "#if FOG_MODE == 1\n"                                                             \
    "    float f = (u_FogParams.y - d) / max(u_FogParams.y - u_FogParams.x, 1e-4);\n" \
    "#elif FOG_MODE == 2\n"                                                           \
    "    float f = exp(-u_FogParams.z * d);\n"                                        \
    "#elif FOG_MODE == 3\n"                                                           \
    "    float f = exp(-(u_FogParams.z * d) * (u_FogParams.z * d));\n"                \
    "#else\n"                                                                         \
    "    return c;\n"                                                                 \
    "#endif\n"                                                                        \
    "#if FOG_MODE != 0\n"                                                             \
    "    return mix(u_FogColor.rgb, c, clamp(f, 0.0, 1.0));\n"                        \
    "#endif\n"                                                                        \
    "}\n"                                                                             \
    "vec4 Albedo(vec2 uv) {\n"                                                        \
    "#if TEXTURED\n"                                                                  \
    "    return texture(_MainTex, uv);\n"                                             \
    "#else\n"                                                                         \
    "    return vec4(1.0);\n"                                                         \
    "#endif\n"                                                                        \
    "}\n"

// Lit meshes are lit per vertex: a software rasteriser pays for every
// fragment instruction, and the low-poly world's flat faces look the same.
// Both faces' light is passed on, as meshes drawn without culling show either.
const char* kLitVertex = R"(layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;
uniform mat4 u_View;
uniform mat4 u_Projection;
uniform mat4 u_ShadowMatrix;
uniform vec3 u_LightDir;
uniform vec3 u_CameraPos;
uniform float _Glossiness;
out vec2 v_UV;
out vec4 v_Color;
out vec4 v_ShadowPos;
out float v_ViewDepth;
out vec2 v_Diffuse;   // n.l of the front face, then of the back face
out vec2 v_Specular;  // the same for the highlight
void main() {
    vec4 world = a_Model * vec4(a_Position, 1.0);
    // For a rotation-and-scale matrix M the inverse transpose is M with each
    // column divided by its squared length: no per-vertex inverse needed.
    mat3 m = mat3(a_Model);
    vec3 n = normalize(m * (a_Normal / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]))));
    float ndl = dot(n, -u_LightDir);
    v_Diffuse = vec2(max(ndl, 0.0), max(-ndl, 0.0));
    v_Specular = vec2(0.0);
    if (_Glossiness > 0.0) {
        vec3 h = normalize(normalize(u_CameraPos - world.xyz) - u_LightDir);
        float ndh = dot(n, h);
        float power = exp2(_Glossiness * 10.0 + 1.0);
        v_Specular = vec2(pow(max(ndh, 0.0), power), pow(max(-ndh, 0.0), power)) * _Glossiness;
    }
    v_UV = a_UV;
    v_Color = a_Color;
    v_ShadowPos = u_ShadowMatrix * world;
    vec4 view = u_View * world;
    v_ViewDepth = -view.z;
    gl_Position = u_Projection * view;
}
)";

const char* kLitFragment = FRAGMENT_COMMON R"(
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform float u_ShadowStrength;
#if SHADOWS
uniform sampler2DShadow u_ShadowMap;
#endif
in vec2 v_UV;
in vec4 v_Color;
in vec4 v_ShadowPos;
in float v_ViewDepth;
in vec2 v_Diffuse;
in vec2 v_Specular;
out vec4 fragColor;
float Shadow(float ndl) {
#if SHADOWS
    vec3 p = v_ShadowPos.xyz / v_ShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = mix(0.004, 0.0008, ndl);
    // A filtered lookup of a depth-compare texture blends its four nearest
    // comparisons: a 2x2 filtered edge for one texture read.
    float lit = texture(u_ShadowMap, vec3(p.xy, p.z - bias));
    return mix(1.0, lit, u_ShadowStrength);
#else
    return 1.0;
#endif
}
void main() {
    vec4 albedo = Albedo(v_UV) * _Color * v_Color;
    float ndl = gl_FrontFacing ? v_Diffuse.x : v_Diffuse.y;
    float highlight = gl_FrontFacing ? v_Specular.x : v_Specular.y;
    float shade = Shadow(ndl);
    vec3 c = albedo.rgb * (u_Ambient + u_LightColor * ndl * shade) + u_LightColor * highlight * shade;
    c += _EmissionColor.rgb;
    fragColor = vec4(ApplyFog(c, v_ViewDepth), albedo.a);
}
)";

const char* kUnlitFragment = FRAGMENT_COMMON R"(
uniform vec4 _Color;
in vec2 v_UV;
in vec4 v_Color;
in float v_ViewDepth;
out vec4 fragColor;
void main() {
    vec4 c = Albedo(v_UV) * _Color * v_Color;
    fragColor = vec4(ApplyFog(c.rgb, v_ViewDepth), c.a);
}
)";

const char* kUiVertex = R"(layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Color;
uniform vec2 u_ScreenSize;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    vec2 p = a_Position / u_ScreenSize * 2.0 - 1.0;
    gl_Position = vec4(p.x, -p.y, 0.0, 1.0);  // overlay pixels count rows from the top
}
)";

const char* kUiFragment = R"(uniform sampler2D _MainTex;
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;
#ifdef PLAIN
void main() { fragColor = v_Color; }
#else
void main() { fragColor = texture(_MainTex, v_UV) * v_Color; }
#endif
)";

// One triangle that covers the target, no vertex data. It lies on the far
// plane, so a pass with a depth test fills only what nothing covers.
const char* kScreenVertex = R"(out vec2 v_UV;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    v_UV = p * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kBlitFragment = R"(uniform sampler2D _MainTex;
in vec2 v_UV;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_UV); }
)";

const char* kStencilMaskFragment = R"(out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* kStencilCompositeFragment = R"(uniform sampler2D _MainTex;
uniform sampler2D _StencilTempTexture;
in vec2 v_UV;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_UV);
    float mask = texture(_StencilTempTexture, v_UV).r;
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(mix(vec3(grey), c.rgb, mask), c.a);
}
)";

const char* kShadowVertex = R"(layout(location = 0) in vec3 a_Position;
layout(location = 4) in mat4 a_Model;
uniform mat4 u_LightViewProjection;
void main() { gl_Position = u_LightViewProjection * a_Model * vec4(a_Position, 1.0); }
)";

const char* kShadowFragment = R"(void main() {}
)";

}  // namespace

std::string GlShaderVariant::Defines() const {
    return "#define FOG_MODE " + std::to_string(fogMode) + "\n#define SHADOWS " + (shadows ? "1" : "0") +
           "\n#define TEXTURED " + (textured ? "1" : "0") + "\n";
}

GlShaderSource GlShaderSources::For(ShaderProgram program) {
    switch (program) {
        case ShaderProgram::Lit:
            return {kLitVertex, kLitFragment};
        case ShaderProgram::Unlit:
            return {kMeshVertex, kUnlitFragment};
        case ShaderProgram::UI:
            return {kUiVertex, kUiFragment};
        case ShaderProgram::BlitCopy:
            return {kScreenVertex, kBlitFragment};
        case ShaderProgram::StencilMask:
            return {kScreenVertex, kStencilMaskFragment};
        case ShaderProgram::StencilComposite:
            return {kScreenVertex, kStencilCompositeFragment};
    }
    return {kMeshVertex, kUnlitFragment};
}

GlShaderSource GlShaderSources::ShadowCaster() {
    return {kShadowVertex, kShadowFragment};
}

}  // namespace engine
