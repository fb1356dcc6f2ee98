/*
 * Stores property values in a flat list that is searched by name and type. Setters go through
 * Slot, which adds a missing entry; getters go through Find, which leaves the list alone and lets
 * them fall back to the shader's values.
 */
#include "engine/render/material.hpp"

#include "engine/core/debug.hpp"

namespace engine {

Material::Material(std::shared_ptr<Shader> shader) {
    SetShader(std::move(shader));
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    // The getters dereference shaderRef without a test, so a null shader is replaced before it is
    // stored.
    if (!shader) {
        Debug::LogError("Material: no shader given; drawing with the error shader");
        shader = Shader::Find("Hidden/InternalError");
    }
    shaderRef = std::move(shader);
    // The property values and the queue override are left alone, so they carry over to the new
    // shader.
    stencil = shaderRef->stencil;
}

const Material::Value* Material::Find(std::string_view property, PropertyType type) const {
    for (const Value& v : values) {
        if (v.type == type && v.property == property) return &v;
    }
    return nullptr;
}

// The reference lasts only until the next Slot call, which may grow the vector.
Material::Value& Material::Slot(std::string_view property, PropertyType type) {
    for (Value& v : values) {
        if (v.type == type && v.property == property) return v;
    }
    values.push_back(Value{std::string(property), type, {}, 0.0f, nullptr});
    return values.back();
}

void Material::SetColor(std::string_view property, Color value) {
    Slot(property, PropertyType::Color).color = value;
}

Color Material::GetColor(std::string_view property) const {
    if (const Value* v = Find(property, PropertyType::Color)) return v->color;
    Color global;
    if (Shader::GetGlobalColor(property, global)) return global;
    const ShaderProperty* p = shaderRef->FindProperty(property);
    // A property declared with another type counts as undeclared and gives white.
    return p && p->type == PropertyType::Color ? p->colorDefault : Color::white();
}

void Material::SetFloat(std::string_view property, float value) {
    Slot(property, PropertyType::Float).number = value;
}

float Material::GetFloat(std::string_view property) const {
    if (const Value* v = Find(property, PropertyType::Float)) return v->number;
    float global = 0.0f;
    if (Shader::GetGlobalFloat(property, global)) return global;
    const ShaderProperty* p = shaderRef->FindProperty(property);
    return p && p->type == PropertyType::Float ? p->floatDefault : 0.0f;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    Slot(property, PropertyType::Texture).texture = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    // A slot set to a null texture counts as unset and falls through to the global one.
    if (const Value* v = Find(property, PropertyType::Texture); v && v->texture) return v->texture;
    return Shader::GetGlobalTexture(property);
}

// Asks the shader alone: a value set under an undeclared name does not count.
bool Material::HasProperty(std::string_view property) const {
    return shaderRef->FindProperty(property) != nullptr;
}

}  // namespace engine
