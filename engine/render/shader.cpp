#include "engine/render/shader.hpp"

#include <map>

#include "engine/core/debug.hpp"

namespace engine {
namespace {

ShaderProperty ColorProp(std::string name, Color def) {
    return {std::move(name), PropertyType::Color, def, 0.0f};
}
ShaderProperty FloatProp(std::string name, float def) {
    return {std::move(name), PropertyType::Float, {}, def};
}
ShaderProperty TextureProp(std::string name) {
    return {std::move(name), PropertyType::Texture, {}, 0.0f};
}

std::shared_ptr<Shader> Make(std::string name, ShaderProgram program, std::vector<ShaderProperty> props) {
    auto s = std::make_shared<Shader>();
    s->name = std::move(name);
    s->program = program;
    s->properties = std::move(props);
    return s;
}

std::shared_ptr<Shader> MakeTransparent(std::string name, BlendMode blend) {
    auto s = Make(std::move(name), ShaderProgram::Unlit,
                  {ColorProp("_Color", Color::white()), TextureProp("_MainTex")});
    s->blend = blend;
    s->zWrite = false;
    s->renderQueue = RenderQueue::Transparent;
    return s;
}

// Full-screen passes: no depth test or write, both faces.
std::shared_ptr<Shader> MakeScreenPass(std::string name, ShaderProgram program,
                                       std::vector<ShaderProperty> props) {
    auto s = Make(std::move(name), program, std::move(props));
    s->zWrite = false;
    s->zTest = CompareFunction::Always;
    s->cull = CullMode::Off;
    return s;
}

std::map<std::string, std::shared_ptr<Shader>, std::less<>> BuildLibrary() {
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> lib;
    auto add = [&](std::shared_ptr<Shader> s) { lib[s->name] = std::move(s); };

    add(Make("Standard", ShaderProgram::Lit,
             {ColorProp("_Color", Color::white()), TextureProp("_MainTex"),
              ColorProp("_EmissionColor", Color::black()), FloatProp("_Glossiness", 0.0f)}));
    add(Make("Unlit/Color", ShaderProgram::Unlit, {ColorProp("_Color", Color::white())}));
    add(Make("Unlit/Texture", ShaderProgram::Unlit,
             {ColorProp("_Color", Color::white()), TextureProp("_MainTex")}));
    add(MakeTransparent("Unlit/Transparent", BlendMode::Alpha));
    add(MakeTransparent("Particles/Additive", BlendMode::Additive));

    auto ui = MakeScreenPass("UI", ShaderProgram::UI,
                             {ColorProp("_Color", Color::white()), TextureProp("_MainTex")});
    ui->blend = BlendMode::Alpha;
    ui->renderQueue = RenderQueue::Overlay;
    add(ui);

    add(MakeScreenPass("Hidden/BlitCopy", ShaderProgram::BlitCopy, {TextureProp("_MainTex")}));
    // The same copy, only where nothing has been drawn (the depth is still the
    // far plane's): a background drawn after the opaque objects fills only
    // the pixels they left.
    auto background =
        MakeScreenPass("Hidden/BlitBackground", ShaderProgram::BlitCopy, {TextureProp("_MainTex")});
    background->zTest = CompareFunction::LessEqual;
    add(background);
    // A mesh in screen space (x and y from -1 to 1) in its vertex colours, on
    // the far plane and only where the depth is still the far plane's: a sky
    // gradient drawn after the opaque objects over just the part of the
    // screen it changes, with no texture to read per pixel.
    auto backgroundMesh = MakeScreenPass("Hidden/BackgroundMesh", ShaderProgram::BackgroundMesh, {});
    backgroundMesh->zTest = CompareFunction::LessEqual;
    add(backgroundMesh);
    // White where the stencil of the bound depth buffer equals the reference
    // (1 by default); the target is cleared to black first, so the rest stays black.
    auto mask =
        MakeScreenPass("StencilToBlackAndWhite", ShaderProgram::StencilMask, {TextureProp("_MainTex")});
    mask->stencil.ref = 1;
    mask->stencil.comparison = CompareFunction::Equal;
    add(mask);
    // The camera image in colour where the mask is white, in grey elsewhere.
    add(MakeScreenPass("Hidden/StencilComposite", ShaderProgram::StencilComposite,
                       {TextureProp("_MainTex"), TextureProp("_StencilTempTexture")}));
    add(Make("Hidden/InternalError", ShaderProgram::Unlit, {ColorProp("_Color", Color(1, 0, 1, 1))}));
    return lib;
}

struct Globals {
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Color, std::less<>> colors;
};

Globals& globals() {
    static Globals g;
    return g;
}

template <class Map, class T>
bool Lookup(const Map& map, std::string_view property, T& value) {
    auto it = map.find(property);
    if (it == map.end()) return false;
    value = it->second;
    return true;
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    static const auto library = BuildLibrary();
    auto it = library.find(name);
    if (it == library.end()) {
        Debug::LogError("Shader.Find: no shader named '" + std::string(name) + "'");
        return nullptr;
    }
    return it->second;
}

const ShaderProperty* Shader::FindProperty(std::string_view property) const {
    for (const ShaderProperty& p : properties) {
        if (p.name == property) return &p;
    }
    return nullptr;
}

void Shader::SetGlobalTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    globals().textures[std::string(property)] = std::move(texture);
}

std::shared_ptr<Texture> Shader::GetGlobalTexture(std::string_view property) {
    auto& t = globals().textures;
    auto it = t.find(property);
    return it == t.end() ? nullptr : it->second;
}

void Shader::SetGlobalFloat(std::string_view property, float value) {
    globals().floats[std::string(property)] = value;
}

bool Shader::GetGlobalFloat(std::string_view property, float& value) {
    return Lookup(globals().floats, property, value);
}

void Shader::SetGlobalColor(std::string_view property, Color value) {
    globals().colors[std::string(property)] = value;
}

bool Shader::GetGlobalColor(std::string_view property, Color& value) {
    return Lookup(globals().colors, property, value);
}

void Shader::ClearGlobals() {
    globals() = Globals{};
}

}  // namespace engine
