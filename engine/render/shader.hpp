#pragma once
// Built-in shaders found by name, with their fixed-function state and the
// properties they read (and their defaults). Also the global properties that
// command buffers and game code set for every material.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.hpp"
#include "engine/render/render_state.hpp"

namespace engine {

class Texture;

// Which GPU program draws a shader; the backend keeps one per kind.
enum class ShaderProgram { Lit, Unlit, UI, BlitCopy, StencilMask, StencilComposite, BackgroundMesh };

enum class PropertyType { Color, Float, Texture };

struct ShaderProperty {
    std::string name;
    PropertyType type = PropertyType::Float;
    Color colorDefault = Color::white();
    float floatDefault = 0.0f;
};

class Shader {
public:
    // Built-in shaders: "Standard", "Unlit/Color", "Unlit/Texture",
    // "Unlit/Transparent", "Particles/Additive", "UI", "StencilToBlackAndWhite",
    // "Hidden/StencilComposite", "Hidden/BlitCopy", "Hidden/InternalError".
    // nullptr (and a logged error) for any other name.
    static std::shared_ptr<Shader> Find(std::string_view name);

    std::string name;
    ShaderProgram program = ShaderProgram::Unlit;
    int renderQueue = RenderQueue::Geometry;
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;
    CompareFunction zTest = CompareFunction::LessEqual;
    CullMode cull = CullMode::Back;
    StencilState stencil;  // the state a new material starts from
    std::vector<ShaderProperty> properties;

    const ShaderProperty* FindProperty(std::string_view property) const;

    // Globals: read by any material that has not set the property itself.
    static void SetGlobalTexture(std::string_view property, std::shared_ptr<Texture> texture);
    static std::shared_ptr<Texture> GetGlobalTexture(std::string_view property);
    static void SetGlobalFloat(std::string_view property, float value);
    static bool GetGlobalFloat(std::string_view property, float& value);
    static void SetGlobalColor(std::string_view property, Color value);
    static bool GetGlobalColor(std::string_view property, Color& value);
    static void ClearGlobals();
};

}  // namespace engine
