/*
 * Keeps a laid-out block of text in step with the label's settings and turns it into quads.
 * Setters that affect the layout mark it dirty, and ProcessText redoes it only when it is dirty or
 * the size or pixel scale has changed. Fill, Update and the size queries call ProcessText first,
 * so they work from a current block.
 */
#include "engine/ui/ui_label.hpp"

#include <cmath>

#include "engine/math/mathf.hpp"
#include "engine/ui/ui_root.hpp"

namespace engine {

void UILabel::SetText(const std::string& value) {
    if (value == labelText) return;
    labelText = value;
    Invalidate();
}

void UILabel::SetFontSize(int value) {
    value = std::max(1, value);
    if (value == size) return;
    size = value;
    Invalidate();
}

void UILabel::SetAlignment(UITextAlignment value) {
    if (value == align) return;
    align = value;
    Invalidate();
}

void UILabel::SetVerticalAlignment(VerticalAlignment value) {
    if (value == vertical) return;
    vertical = value;
    // Only Fill uses the vertical alignment, so the label is redrawn without a new layout.
    MarkGeometryChanged();
}

void UILabel::Invalidate() {
    dirty = true;
    MarkGeometryChanged();
}

void UILabel::SetOverflow(Overflow value) {
    if (value == overflowMethod) return;
    overflowMethod = value;
    Invalidate();
}

void UILabel::SetLineSpacing(float value) {
    if (value == spacing) return;
    spacing = value;
    Invalidate();
}

void UILabel::SetSupportEncoding(bool value) {
    if (value == encoding) return;
    encoding = value;
    Invalidate();
}

// Null returns to the default library. The pointer is not owned, so the library must outlive its
// use by this label.
void UILabel::SetFonts(UIFontLibrary* value) {
    library = value;
    Invalidate();
}

UIFontLibrary& UILabel::fonts() const {
    return library ? *library : UIFontLibrary::Default();
}

float UILabel::UnitsPerPixel() const {
    UIRoot* root = rootLookup.Get(transform());
    return root ? root->pixelSizeAdjustment() : 1.0f;
}

void UILabel::ProcessText() {
    Key key{width(), height(), UnitsPerPixel()};
    // A widget that resizes itself only depends on what it is not setting.
    if (overflowMethod == Overflow::ResizeFreely) key.width = key.height = 0;
    if (overflowMethod == Overflow::ResizeHeight) key.height = 0;
    if (!dirty && key == laidOutFor) return;

    std::vector<UITextRun> runs = UIMarkup::Parse(labelText, encoding);
    UITextSettings s;
    s.alignment = align;
    s.lineSpacing = spacing;
    s.unitsPerPixel = key.unitsPerPixel;
    s.fontSize = size;
    s.maxWidth = overflowMethod == Overflow::ResizeFreely ? 0.0f : static_cast<float>(width());
    block = UITextLayout::Layout(runs, s, fonts());
    if (overflowMethod == Overflow::ShrinkContent) {
        auto fits = [&] {
            // Half a unit of slack absorbs rounding: a text 100.4 wide still fits a width of 100.
            return !block.overflowsWidth && block.size.x <= width() + 0.5f && block.size.y <= height() + 0.5f;
        };
        // The size drops one step at a time, with a full layout for each. Text set at 20 that
        // first fits at 17 is laid out four times. At size 1 the loop stops even if the text still
        // does not fit.
        while (!fits() && s.fontSize > 1) {
            --s.fontSize;
            block = UITextLayout::Layout(runs, s, fonts());
        }
    }
    usedFontSize = s.fontSize;
    if (overflowMethod == Overflow::ResizeFreely) {
        // Rounded up so the widget is not smaller than its text: 80.2 becomes 81.
        SetDimensions(static_cast<int>(std::ceil(block.size.x)), static_cast<int>(std::ceil(block.size.y)));
    } else if (overflowMethod == Overflow::ResizeHeight) {
        SetHeight(static_cast<int>(std::ceil(block.size.y)));
    }
    // The key holds 0 for the sides this method sets itself, so the resize above does not cause
    // another layout next time.
    laidOutFor = key;
    dirty = false;
    MarkGeometryChanged();
}

Vector2 UILabel::printedSize() {
    ProcessText();
    return block.size;
}

int UILabel::finalFontSize() {
    ProcessText();
    return usedFontSize;
}

int UILabel::lineCount() {
    ProcessText();
    return block.lineCount;
}

const Texture* UILabel::texture() const {
    return &fonts().glyphTexture();
}

void UILabel::Fill(UIGeometry& out) {
    ProcessText();
    UICorners c = localCorners();
    float left = c[0].x, bottom = c[0].y, top = c[1].y;
    float rectWidth = c[2].x - c[0].x;
    // The block is as wide as the rectangle when wrapping; centre it otherwise.
    float blockWidth = overflowMethod == Overflow::ResizeFreely ? block.size.x : rectWidth;
    float x0 = left + (rectWidth - blockWidth) * 0.5f;
    float y0 = top;
    // In a rectangle 40 high, a text 24 high leaves 16: Middle starts 8 below the top and Bottom
    // 16. For text that is too tall the value is negative, and Middle sticks out equally at both
    // ends.
    float spare = (top - bottom) - block.size.y;
    if (vertical == VerticalAlignment::Middle) y0 = top - spare * 0.5f;
    if (vertical == VerticalAlignment::Bottom) y0 = top - spare;
    // Centring can give fractions, so the origin is rounded to whole units.
    x0 = std::round(x0);
    y0 = std::round(y0);

    const Texture2D& img = fonts().glyphTexture();
    // At least 1, so an empty texture does not cause a division by zero.
    float iw = static_cast<float>(std::max(1, img.width())),
          ih = static_cast<float>(std::max(1, img.height()));
    Color32 plain = drawColor();
    for (const UIPlacedGlyph& g : block.glyphs) {
        Vector2 mn{x0 + g.min.x, y0 + g.min.y}, mx{x0 + g.max.x, y0 + g.max.y};
        // Tested for each glyph by its own lower edge: with the bottom at -20, one reaching -20.4
        // is drawn and one reaching -21 is skipped.
        if (overflowMethod == Overflow::ClampContent && mn.y < bottom - 0.5f) continue;
        Vector2 uv0{g.rect.x / iw, g.rect.y / ih};
        Vector2 uv1{(g.rect.x + g.rect.width) / iw, (g.rect.y + g.rect.height) / ih};
        out.AddQuad(mn, mx, uv0, uv1, g.hasColor ? drawColor(g.color) : plain);
    }
}

void UILabel::Update() {
    UIWidget::Update();
    // Laying out here lets a label that resizes itself take its new size without waiting for Fill.
    ProcessText();
}

}  // namespace engine
