#pragma once
// A text widget. Text carries the inline markup of UIMarkup; it is laid out
// inside the widget's rectangle, wrapped at its width, and either shrunk to
// fit, clamped, or allowed to resize the widget.
#include <string>

#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_text_layout.hpp"
#include "engine/ui/ui_widget.hpp"

namespace engine {

class UILabel : public UIWidget {
public:
    enum class Overflow {
        ShrinkContent,  // smaller font until the text fits the rectangle
        ClampContent,   // lines past the bottom are left out
        ResizeFreely,   // no wrapping; the widget takes the text's size
        ResizeHeight,   // wrapped at the width; the height follows the text
    };
    enum class VerticalAlignment { Top, Middle, Bottom };

    const std::string& text() const { return labelText; }
    void SetText(const std::string& value);
    int fontSize() const { return size; }
    void SetFontSize(int value);
    UITextAlignment alignment() const { return align; }
    void SetAlignment(UITextAlignment value);
    VerticalAlignment verticalAlignment() const { return vertical; }
    void SetVerticalAlignment(VerticalAlignment value);
    Overflow overflow() const { return overflowMethod; }
    void SetOverflow(Overflow value);
    float lineSpacing() const { return spacing; }
    void SetLineSpacing(float value);
    // false: brackets are plain text.
    bool supportEncoding() const { return encoding; }
    void SetSupportEncoding(bool value);
    // The fonts to draw with (default: the engine's DejaVu Sans pair).
    void SetFonts(UIFontLibrary* library);

    // The text as laid out now: its size and the font size used (smaller
    // than fontSize after shrinking).
    Vector2 printedSize();
    int finalFontSize();
    int lineCount();

    // Lays the text out again if anything it depends on changed.
    void ProcessText();

    void Fill(UIGeometry& out) override;
    const Texture* texture() const override;
    void Update() override;

private:
    UIFontLibrary& fonts() const;
    float UnitsPerPixel() const;
    // The text must be laid out again, and drawn again.
    void Invalidate();

    std::string labelText;
    int size = 20;
    UITextAlignment align = UITextAlignment::Center;
    VerticalAlignment vertical = VerticalAlignment::Middle;
    Overflow overflowMethod = Overflow::ShrinkContent;
    float spacing = 0.0f;
    bool encoding = true;
    UIFontLibrary* library = nullptr;

    // What the current layout was made for.
    struct Key {
        int width = -1, height = -1;
        float unitsPerPixel = 0.0f;
        bool operator==(const Key&) const = default;
    };
    mutable UIRootLookup rootLookup;
    bool dirty = true;
    Key laidOutFor;
    UITextBlock block;
    int usedFontSize = 0;
};

}  // namespace engine
