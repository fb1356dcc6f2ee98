#include "engine/ui/ui_atlas.hpp"

#include "engine/core/debug.hpp"
#include "engine/ui/ui_atlas_painter.hpp"

namespace engine {

UISpriteData* UIAtlas::Add(const std::string& name, int width, int height) {
    if (GetSprite(name)) {
        Debug::LogError("UIAtlas: a sprite named '" + name + "' is already there");
        return nullptr;
    }
    UIAtlasRect r;
    if (!packed.Allocate(width, height, r)) {
        Debug::LogError("UIAtlas: no room for the sprite '" + name + "'");
        return nullptr;
    }
    sprites.push_back(UISpriteData{name, r});
    return &sprites.back();
}

const UISpriteData* UIAtlas::GetSprite(std::string_view name) const {
    for (const UISpriteData& s : sprites) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

std::vector<std::string> UIAtlas::GetSpriteNames() const {
    std::vector<std::string> names;
    for (const UISpriteData& s : sprites) names.push_back(s.name);
    return names;
}

std::shared_ptr<UIAtlas> UIAtlas::Default() {
    static std::shared_ptr<UIAtlas> atlas = UIAtlasPainter::BuildDefault();
    return atlas;
}

}  // namespace engine
