/*
 * Lays styled runs out as positioned glyph quads. It measures each character, breaks the list into
 * lines, trims trailing spaces, then aligns and places the glyphs line by line. All of this
 * happens in raster pixels, the size glyphs are rasterised at, with results scaled to UI units on
 * output. The origin is the block's top left and y grows upwards, so lines run into negative y.
 */
#include "engine/ui/ui_text_layout.hpp"

#include <algorithm>

#include "engine/math/mathf.hpp"

namespace engine {
namespace {

// `run` points into the caller's list, which must stay unchanged during Layout.
struct StyledChar {
    char32_t cp;
    const UITextRun* run;
    float advance;  // in raster pixels
};

struct Line {
    std::size_t begin, end;  // [begin, end) into the character list
    float width;
};

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t';
}

}  // namespace

UITextBlock UITextLayout::Layout(const std::vector<UITextRun>& runs, const UITextSettings& s,
                                 UIFontLibrary& fonts) {
    UITextBlock block;
    float upp = s.unitsPerPixel > 0.0f ? s.unitsPerPixel : 1.0f;
    // Rounded to whole pixels; `scale` makes up for the rounding. Font size 20 at 0.75 units per
    // pixel gives 27 pixels and a scale of 20/27, so the text still measures 20 units.
    int pixelSize = std::max(1, Mathf::RoundToInt(static_cast<float>(s.fontSize) / upp));
    int supSize = std::max(1, Mathf::RoundToInt(pixelSize * SuperscriptScale));
    // Positions come out in raster pixels and are scaled to UI units at the end.
    float scale = static_cast<float>(std::max(1, s.fontSize)) / static_cast<float>(pixelSize);
    // Zero means no wrapping.
    float maxWidth = s.maxWidth > 0.0f ? s.maxWidth / scale : 0.0f;

    auto fontOf = [&](const UITextRun& r) -> UIFont& { return r.bold ? fonts.bold() : fonts.regular(); };
    auto sizeOf = [&](const UITextRun& r) { return r.superscript ? supSize : pixelSize; };

    std::vector<StyledChar> chars;
    for (const UITextRun& r : runs) {
        for (char32_t cp : r.text) {
            float adv = cp == '\n' ? 0.0f : fontOf(r).Glyph(cp, sizeOf(r)).advance;
            chars.push_back({cp, &r, adv});
        }
    }

    // Break into lines.
    std::vector<Line> lines;
    std::size_t lineStart = 0;
    float x = 0.0f;
    std::size_t lastSpace = std::string::npos;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        char32_t cp = chars[i].cp;
        if (cp == '\n') {
            lines.push_back({lineStart, i, x});
            lineStart = i + 1;
            x = 0.0f;
            lastSpace = std::string::npos;
            continue;
        }
        // Spaces don't trigger a break, so they may hang over the edge and are trimmed later. The
        // test on lineStart gives each line at least one character, even one wider than the line;
        // the 0.01 absorbs rounding in the summed advances.
        if (maxWidth > 0.0f && !IsSpace(cp) && x + chars[i].advance > maxWidth + 0.01f && i > lineStart) {
            if (lastSpace != std::string::npos) {
                // Break at the last space; the space itself is not drawn.
                float w = 0.0f;
                for (std::size_t k = lineStart; k < lastSpace; ++k) w += chars[k].advance;
                lines.push_back({lineStart, lastSpace, w});
                lineStart = lastSpace + 1;
            } else {
                // One word longer than the line: cut it.
                lines.push_back({lineStart, i, x});
                lineStart = i;
                block.overflowsWidth = true;
            }
            // Measures what has already moved to the new line. With advances of 10 and a limit of
            // 50, "aaa bbb" breaks at the second b: the first line is 30 wide and x restarts at 10
            // for the first b.
            x = 0.0f;
            for (std::size_t k = lineStart; k < i; ++k) x += chars[k].advance;
            lastSpace = std::string::npos;
        }
        if (IsSpace(cp)) lastSpace = i;
        x += chars[i].advance;
    }
    // Closes the last line, which is empty after a final newline yet still counts; text with no
    // characters has no lines at all.
    lines.push_back({lineStart, chars.size(), x});
    if (chars.empty()) lines.clear();

    // Trailing spaces do not count towards a line's width.
    for (Line& l : lines) {
        while (l.end > l.begin && IsSpace(chars[l.end - 1].cp)) {
            l.width -= chars[l.end - 1].advance;
            --l.end;
        }
    }

    // Every line uses the regular font's full-size metrics, so bold or superscript text doesn't
    // change the line spacing.
    UIFontMetrics m = fonts.regular().Metrics(pixelSize);
    float lineStep = m.lineHeight + s.lineSpacing / scale;
    float blockWidth = 0.0f;
    for (const Line& l : lines) blockWidth = std::max(blockWidth, l.width);
    // Wrapped text is aligned within maxWidth, or within its widest line if that sticks out;
    // unwrapped text within its widest line. A 40-pixel line centred in 100 starts at 30.
    float alignWidth = maxWidth > 0.0f ? std::max(maxWidth, blockWidth) : blockWidth;

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float pen = 0.0f;
        if (s.alignment == UITextAlignment::Center) pen = (alignWidth - l.width) * 0.5f;
        if (s.alignment == UITextAlignment::Right) pen = alignWidth - l.width;
        // Puts the first line's ascender at y = 0.
        float baseline = -(m.ascender + static_cast<float>(li) * lineStep);
        for (std::size_t i = l.begin; i < l.end; ++i) {
            const StyledChar& c = chars[i];
            const UITextRun& r = *c.run;
            const UIGlyph& g = fontOf(r).Glyph(c.cp, sizeOf(r));
            // A glyph without pixels gets no quad, but the pen still advances below.
            if (g.rect.width > 0 && g.rect.height > 0) {
                float raise = r.superscript ? pixelSize * SuperscriptRaise : 0.0f;
                float top = baseline + raise + static_cast<float>(g.top);
                float left = pen + static_cast<float>(g.left);
                UIPlacedGlyph pg;
                pg.min = Vector2{left, top - static_cast<float>(g.rect.height)} * scale;
                pg.max = Vector2{left + static_cast<float>(g.rect.width), top} * scale;
                pg.rect = g.rect;
                pg.hasColor = r.hasColor;
                pg.color = r.color;
                block.glyphs.push_back(pg);
            }
            pen += c.advance;
        }
    }
    block.lineCount = static_cast<int>(lines.size());
    // Line spacing counts between lines only: three lines add two steps to one line's ascender and
    // descender.
    float height =
        lines.empty() ? 0.0f : m.ascender + m.descender + static_cast<float>(lines.size() - 1) * lineStep;
    block.size = Vector2{blockWidth, height} * scale;
    return block;
}

}  // namespace engine
