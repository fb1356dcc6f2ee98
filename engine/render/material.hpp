#pragma once
// A shader with property values. A property the material has not set reads
// the global value, then the shader's default.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.hpp"
#include "engine/render/render_state.hpp"
#include "engine/render/shader.hpp"

namespace engine {

class Texture;

class Material {
public:
    // A missing shader is logged and replaced by "Hidden/InternalError" (magenta).
    explicit Material(std::shared_ptr<Shader> shader);
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    std::string name;

    const std::shared_ptr<Shader>& shader() const { return shaderRef; }
    // Also resets the stencil state to the new shader's.
    void SetShader(std::shared_ptr<Shader> shader);

    // "_Color".
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color value) { SetColor("_Color", value); }
    // "_MainTex".
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    // The shader's queue unless set (-1 goes back to it).
    int renderQueue() const { return queue >= 0 ? queue : shaderRef->renderQueue; }
    void SetRenderQueue(int value) { queue = value; }

    // Starts as the shader's; objects write or test the stencil through it.
    StencilState stencil;

private:
    struct Value {
        std::string property;
        PropertyType type;
        Color color;
        float number = 0.0f;
        std::shared_ptr<Texture> texture;
    };
    const Value* Find(std::string_view property, PropertyType type) const;
    Value& Slot(std::string_view property, PropertyType type);

    std::shared_ptr<Shader> shaderRef;
    std::vector<Value> values;
    int queue = -1;
};

}  // namespace engine
