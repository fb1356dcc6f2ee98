/*
 * Holds the GLSL text of the built-in programs and pairs a vertex with a fragment stage for each.
 * Features are chosen by the preprocessor: Defines writes the switches, and the same text must
 * precede both stages of a lit program, because SHADOWS, TEXTURED and TWO_SIDED decide which
 * varyings each declares. The fog macros are string literals pasted in front of the mesh stages,
 * the vertex half writing v_Fog and the fragment half turning it into a blend. Mesh attribute
 * numbers 0 to 3 must match those the resource cache records in its vertex arrays.
 */
#include "engine/render/gl/gl_shader_sources.hpp"

namespace engine {
namespace {

// Sources carry no #version line: the program builder puts it and the
// feature defines in front.

// Fog is worked out per vertex where that is exact: the linear factor is
// linear in view depth, so interpolating it unclamped and clamping per pixel
// matches a per-pixel fog. The exponential modes pass the depth on.
#define FOG_COMMON                                              \
    "#ifndef FOG_MODE\n#define FOG_MODE 0\n#endif\n"            \
    "#ifndef SHADOWS\n#define SHADOWS 0\n#endif\n"              \
    "#ifndef TEXTURED\n#define TEXTURED 1\n#endif\n"            \
    "#ifndef TWO_SIDED\n#define TWO_SIDED 0\n#endif\n"          \
    "#define FOG_PER_VERTEX (TEXTURED == 0 && FOG_MODE == 1)\n" \
    "uniform vec4 u_FogColor;\n"                                \
    "uniform vec3 u_FogParams;\n"

// PassFog takes the distance in front of the camera, hence the -view.z at its callers. In mode 1,
// u_FogParams.x is where fog starts and y where it is full: with 10 and 50, depth 30 gives 0.5 and
// depth 60 gives -0.25, which is left negative on purpose. The max keeps equal start and end from
// dividing by zero. The lit vertex shader reads v_Fog back when it folds fog in itself, so the
// call has to come before that.
#define FOG_VERTEX                                                                  \
    FOG_COMMON                                                                      \
    "out float v_Fog;\n"                                                            \
    "void PassFog(float d) {\n"                                                     \
    "#if FOG_MODE == 1\n"                                                           \
    "    v_Fog = (u_FogParams.y - d) / max(u_FogParams.y - u_FogParams.x, 1e-4);\n" \
    "#else\n"                                                                       \
    "    v_Fog = d;\n"                                                              \
    "#endif\n"                                                                      \
    "}\n"

// The factor f is the share of the surface's own colour that remains: 1 is no fog, 0 is all fog.
// With density z = 0.02, modes 2 and 3 both give about 0.37 at depth 50, but at depth 100 they
// give 0.14 and 0.02. Mode 0 returns early, and the mix is compiled out because f is not declared
// there. For the same reason FOG_MODE must stay within 0 to 3.
#define FOG_FRAGMENT                                                           \
    FOG_COMMON                                                                 \
    "in float v_Fog;\n"                                                        \
    "vec3 ApplyFog(vec3 c) {\n"                                                \
    "#if FOG_MODE == 1\n"                                                      \
    "    float f = v_Fog;\n"                                                   \
    "#elif FOG_MODE == 2\n"                                                    \
    "    float f = exp(-u_FogParams.z * v_Fog);\n"                             \
    "#elif FOG_MODE == 3\n"                                                    \
    "    float f = exp(-(u_FogParams.z * v_Fog) * (u_FogParams.z * v_Fog));\n" \
    "#else\n"                                                                  \
    "    return c;\n"                                                          \
    "#endif\n"                                                                 \
    "#if FOG_MODE != 0\n"                                                      \
    "    return mix(u_FogColor.rgb, c, clamp(f, 0.0, 1.0));\n"                 \
    "#endif\n"                                                                 \
    "}\n"

// Unlit meshes: the model matrix is a per-instance attribute (a constant for
// single draws). The material's colour is applied per vertex.
const char* kMeshVertex = FOG_VERTEX R"(layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;
uniform mat4 u_View;
uniform mat4 u_Projection;
uniform vec4 _Color;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    vec4 world = a_Model * vec4(a_Position, 1.0);
    v_UV = a_UV;
    v_Color = a_Color * _Color;
    vec4 view = u_View * world;
    PassFog(-view.z);
    gl_Position = u_Projection * view;
}
)";

// Lit meshes are lit per vertex: a software rasteriser pays for every
// fragment instruction, and the low-poly world's flat faces look the same.
// The vertex folds the colours into what the surface shows in shade and
// what the sun adds, so a pixel only weighs the second by its shadow.
const char* kLitVertex = FOG_VERTEX R"(layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;
uniform mat4 u_View;
uniform mat4 u_Projection;
uniform mat4 u_ShadowMatrix;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform vec3 u_CameraPos;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform float _Glossiness;
out vec3 v_Ambient;  // the colour in shade (without the texture's)
out vec3 v_Direct;   // the sun's part on the front face
#if TWO_SIDED
out vec3 v_DirectBack;
#endif
#if TEXTURED
out vec2 v_UV;
out vec3 v_Highlight;  // not tinted by the texture
#if TWO_SIDED
out vec3 v_HighlightBack;
#endif
#endif
out float v_Alpha;
#if SHADOWS
out vec3 v_ShadowPos;  // map position and the biased depth to compare
#endif
void main() {
    vec4 world = a_Model * vec4(a_Position, 1.0);
    vec4 view = u_View * world;
    PassFog(-view.z);
    // For a rotation-and-scale matrix M the inverse transpose is M with each
    // column divided by its squared length: no per-vertex inverse needed.
    mat3 m = mat3(a_Model);
    vec3 n = normalize(m * (a_Normal / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]))));
    float ndl = dot(n, -u_LightDir);
    vec2 diffuse = vec2(max(ndl, 0.0), max(-ndl, 0.0));  // front face, back face
    vec2 specular = vec2(0.0);
    if (_Glossiness > 0.0) {
        vec3 h = normalize(normalize(u_CameraPos - world.xyz) - u_LightDir);
        float ndh = dot(n, h);
        float power = exp2(_Glossiness * 10.0 + 1.0);
        specular = vec2(pow(max(ndh, 0.0), power), pow(max(-ndh, 0.0), power)) * _Glossiness;
    }
    vec4 albedo = _Color * a_Color;
    v_Alpha = albedo.a;
#if TEXTURED
    v_UV = a_UV;
    v_Ambient = albedo.rgb * u_Ambient;
    v_Direct = albedo.rgb * u_LightColor * diffuse.x;
    v_Highlight = u_LightColor * specular.x;
#if TWO_SIDED
    v_DirectBack = albedo.rgb * u_LightColor * diffuse.y;
    v_HighlightBack = u_LightColor * specular.y;
#endif
#else
    v_Ambient = albedo.rgb * u_Ambient + _EmissionColor.rgb;
    v_Direct = albedo.rgb * u_LightColor * diffuse.x + u_LightColor * specular.x;
#if TWO_SIDED
    v_DirectBack = albedo.rgb * u_LightColor * diffuse.y + u_LightColor * specular.y;
#endif
#if FOG_PER_VERTEX
    // Without a texture the colour is linear in both parts, so linear fog
    // folds into them here: the pixel only adds the sun's part by its shadow.
    float fog = clamp(v_Fog, 0.0, 1.0);
    v_Ambient = mix(u_FogColor.rgb, v_Ambient, fog);
    v_Direct *= fog;
#if TWO_SIDED
    v_DirectBack *= fog;
#endif
#endif
#endif
#if SHADOWS
    // The light's projection is orthographic: no divide by w per pixel.
    vec4 shadow = u_ShadowMatrix * world;
    v_ShadowPos = shadow.xyz / shadow.w * 0.5 + 0.5;
    v_ShadowPos.z -= mix(0.004, 0.0008, diffuse.x);  // steeper to the light, more bias
#endif
    gl_Position = u_Projection * view;
}
)";

// Shade scales only the sun's parts, so ambient and emission stay visible in shadow. With a
// strength of 0.7, a fully shadowed pixel gets 0.3 and a half-covered one 0.65. The texture tints
// ambient and direct light but not the highlight or the emission, which is why those arrive apart.
// Without a texture the vertex shader has already added both, and adding them here would count
// them twice. The same goes for fog under FOG_PER_VERTEX, where ApplyFog is skipped.
const char* kLitFragment = FOG_FRAGMENT R"(
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform float u_ShadowStrength;
#if SHADOWS
uniform sampler2DShadow u_ShadowMap;
#endif
in vec3 v_Ambient;
in vec3 v_Direct;
#if TWO_SIDED
in vec3 v_DirectBack;
#endif
#if TEXTURED
in vec2 v_UV;
in vec3 v_Highlight;
#if TWO_SIDED
in vec3 v_HighlightBack;
#endif
#endif
in float v_Alpha;
#if SHADOWS
in vec3 v_ShadowPos;
#endif
out vec4 fragColor;
float Shade() {
#if SHADOWS
    // A filtered lookup of a depth-compare texture blends its four nearest
    // comparisons: a 2x2 filtered edge for one texture read. Outside the
    // map the border (the far depth) leaves the pixel lit; past its far
    // side it is lit too.
    float lit = max(texture(u_ShadowMap, v_ShadowPos), step(1.0, v_ShadowPos.z));
    return 1.0 - u_ShadowStrength + u_ShadowStrength * lit;
#else
    return 1.0;
#endif
}
void main() {
    float shade = Shade();
#if TWO_SIDED
    vec3 direct = gl_FrontFacing ? v_Direct : v_DirectBack;
#else
    vec3 direct = v_Direct;
#endif
#if TEXTURED
#if TWO_SIDED
    vec3 highlight = gl_FrontFacing ? v_Highlight : v_HighlightBack;
#else
    vec3 highlight = v_Highlight;
#endif
    vec4 t = texture(_MainTex, v_UV);
    vec3 c = t.rgb * (v_Ambient + direct * shade) + highlight * shade + _EmissionColor.rgb;
    float alpha = t.a * v_Alpha;
#else
    vec3 c = v_Ambient + direct * shade;
    float alpha = v_Alpha;
#endif
#if FOG_PER_VERTEX
    fragColor = vec4(c, alpha);
#else
    fragColor = vec4(ApplyFog(c), alpha);
#endif
}
)";

// v_Color already holds the material's colour times the vertex colour. Fog is applied here even
// for untextured linear fog, since the unlit vertex shader only passes the factor on. Alpha is
// left out of the fog, so blending is unaffected.
const char* kUnlitFragment = FOG_FRAGMENT R"(
uniform sampler2D _MainTex;
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;
void main() {
#if TEXTURED
    vec4 c = texture(_MainTex, v_UV) * v_Color;
#else
    vec4 c = v_Color;
#endif
    fragColor = vec4(ApplyFog(c.rgb), c.a);
}
)";

// Positions are in pixels: on an 800x600 screen (0, 0) lands at (-1, 1), the top left, and (800,
// 600) at (1, -1). Neither component of u_ScreenSize may be zero. Texture coordinates and colour
// sit at 1 and 2 here, not at 2 and 3 as in the mesh shaders, so a mesh's vertex array does not
// fit this program.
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

// PLAIN is not among the switches Defines writes, so whoever builds the program has to add it. The
// test is #ifdef, so even a value of 0 turns it on.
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

// A mesh whose x and y are screen positions (-1 to 1), on the far plane.
const char* kBackgroundMeshVertex = R"(layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec4 a_Color;
out vec4 v_Color;
void main() {
    v_Color = a_Color;
    gl_Position = vec4(a_Position.xy, 1.0, 1.0);
}
)";

// Shows the interpolated vertex colour as it is, with no material colour or fog.
const char* kVertexColourFragment = R"(in vec4 v_Color;
out vec4 fragColor;
void main() { fragColor = v_Color; }
)";

// The screen triangle's corners have coordinates (0, 0), (2, 0) and (0, 2), so the part inside the
// target spans exactly 0 to 1 and the texture fills it once.
const char* kBlitFragment = R"(uniform sampler2D _MainTex;
in vec2 v_UV;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_UV); }
)";

// Pixels the draw lets through get a red of 1, the mask value at which the composite keeps full
// colour.
const char* kStencilMaskFragment = R"(out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The mask blends between grey and the original: 1 keeps the colour, 0 removes it. Pure red under
// mask 0 becomes a grey of 0.299, and under 0.5 about (0.65, 0.15, 0.15). The weights add up to 1,
// so white and greys keep their brightness.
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

// Position and model matrix use the same locations as in the mesh shaders, so a mesh's vertex
// array serves this pass too. The matrix takes up locations 4 to 7, one per column.
const char* kShadowVertex = R"(layout(location = 0) in vec3 a_Position;
layout(location = 4) in mat4 a_Model;
uniform mat4 u_LightViewProjection;
void main() { gl_Position = u_LightViewProjection * a_Model * vec4(a_Position, 1.0); }
)";

// Depth comes from the rasteriser, so nothing needs writing. Nothing is discarded either:
// transparent parts of a texture cast a shadow like solid ones.
const char* kShadowFragment = R"(void main() {}
)";

}  // namespace

// Writes every switch, also those that are off, because the shaders test values with #if. Without
// this text FOG_COMMON falls back to 0, 0, 1 and 0, the same as a default variant. The last
// newline matters: the source that follows may begin with a directive, which needs its own line.
std::string GlShaderVariant::Defines() const {
    return "#define FOG_MODE " + std::to_string(fogMode) + "\n#define SHADOWS " + (shadows ? "1" : "0") +
           "\n#define TEXTURED " + (textured ? "1" : "0") + "\n#define TWO_SIDED " + (twoSided ? "1" : "0") +
           "\n";
}

// The pointers refer to string literals, so callers may keep them without copying. Only the lit
// and unlit pairs react to the variant's switches.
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
        case ShaderProgram::BackgroundMesh:
            return {kBackgroundMeshVertex, kVertexColourFragment};
    }
    // Reached only by a value outside the cases above, which is then drawn unlit.
    return {kMeshVertex, kUnlitFragment};
}

// Kept apart from For because it is no ShaderProgram value; its only uniform is the light's
// matrix.
GlShaderSource GlShaderSources::ShadowCaster() {
    return {kShadowVertex, kShadowFragment};
}

}  // namespace engine
