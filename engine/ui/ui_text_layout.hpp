#pragma once
// Places the glyphs of styled runs in lines: hard breaks at '\n', word
// wrapping within a width, horizontal alignment. Sizes are in UI units; the
// glyphs are rasterised at the matching number of screen pixels so text
// stays sharp whatever the UI root's scaling.
#include <vector>

#include "engine/math/color.hpp"
#include "engine/math/vector2.hpp"
#include "engine/ui/ui_font.hpp"
#include "engine/ui/ui_markup.hpp"

namespace engine {

enum class UITextAlignment { Left, Center, Right };

struct UITextSettings {
    int fontSize = 20;         // UI units
    float maxWidth = 0.0f;     // wrap width in UI units; 0: no wrapping
    float lineSpacing = 0.0f;  // extra UI units between lines
    UITextAlignment alignment = UITextAlignment::Left;
    float unitsPerPixel = 1.0f;  // the UI root's pixel-size adjustment
};

struct UIPlacedGlyph {
    Vector2 min, max;  // from the block's top-left corner, y up (so negative)
    UIAtlasRect rect;
    bool hasColor = false;
    Color color;
};

struct UITextBlock {
    std::vector<UIPlacedGlyph> glyphs;
    Vector2 size;  // printed width (widest line) and height
    int lineCount = 0;
    // Widest word alone is wider than maxWidth.
    bool overflowsWidth = false;
};

class UITextLayout {
public:
    static UITextBlock Layout(const std::vector<UITextRun>& runs, const UITextSettings& settings,
                              UIFontLibrary& fonts);
    // Superscript is drawn this much smaller and raised by this share of the size.
    static constexpr float SuperscriptScale = 0.75f;
    static constexpr float SuperscriptRaise = 0.4f;
};

}  // namespace engine
