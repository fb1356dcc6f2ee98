#pragma once
// A widget showing one sprite of an atlas by name, stretched over the
// widget, or sliced: the sprite's borders stay their size and only the
// middle stretches (rounded buttons and panels at any size).
#include <memory>
#include <string>

#include "engine/ui/ui_atlas.hpp"
#include "engine/ui/ui_widget.hpp"

namespace engine {

class UISprite : public UIWidget {
public:
    enum class Type { Simple, Sliced };

    const std::string& spriteName() const { return name; }
    // An unknown name is logged once and draws nothing.
    void SetSpriteName(const std::string& value);
    Type type() const { return spriteType; }
    void SetType(Type value);
    // The atlas to draw from (default: the engine's built-in one).
    std::shared_ptr<UIAtlas> atlas() const;
    void SetAtlas(std::shared_ptr<UIAtlas> value);
    // UI units per atlas pixel for the sliced borders.
    float borderScale() const { return borders; }
    void SetBorderScale(float value);

    // The sprite's data in the atlas, or null.
    const UISpriteData* GetSprite() const;
    // Sets the widget to the sprite's size in atlas pixels.
    void MakePixelPerfect();

    void Fill(UIGeometry& out) override;
    const Texture* texture() const override;

private:
    void Lookup();

    std::string name;
    Type spriteType = Type::Simple;
    float borders = 1.0f;
    std::shared_ptr<UIAtlas> spriteAtlas;
    const UISpriteData* sprite = nullptr;
    bool looked = false;
};

}  // namespace engine
