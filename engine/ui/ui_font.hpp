#pragma once
// A TrueType face rendered with FreeType at the pixel sizes labels ask for.
// Glyphs are rasterised on first use into a shared glyph atlas. A font file
// that cannot be read is logged once; the font then lays text out with
// estimated metrics and draws nothing, so the interface still works.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ui/ui_packed_image.hpp"

namespace engine {

struct UIGlyph {
    float advance = 0.0f;  // pixels to the next pen position
    int left = 0;          // bitmap offset from the pen, x
    int top = 0;           // bitmap top above the baseline
    UIAtlasRect rect;      // place in the atlas; empty for blanks
};

struct UIFontMetrics {
    float ascender = 0.0f;   // above the baseline
    float descender = 0.0f;  // below it, positive
    float lineHeight = 0.0f;
};

class UIFont {
public:
    UIFont(const std::string& path, std::shared_ptr<UIPackedImage> atlas);
    ~UIFont();
    UIFont(const UIFont&) = delete;
    UIFont& operator=(const UIFont&) = delete;

    bool loaded() const { return face != nullptr; }
    const std::string& path() const { return filePath; }
    UIFontMetrics Metrics(int pixelSize);
    const UIGlyph& Glyph(char32_t codePoint, int pixelSize);
    const UIPackedImage& atlas() const { return *glyphs; }

private:
    bool SetSize(int pixelSize);

    std::string filePath;
    std::shared_ptr<UIPackedImage> glyphs;
    void* face = nullptr;  // FT_Face, kept out of this header
    int currentSize = 0;
    std::unordered_map<unsigned long long, UIGlyph> cache;
    std::unordered_map<int, UIFontMetrics> metrics;
};

// The interface's two faces, regular and bold, sharing one glyph atlas.
// Paths come from the settings "ui.font.regular" and "ui.font.bold", by
// default DejaVu Sans from the system's font folder.
class UIFontLibrary {
public:
    UIFontLibrary(const std::string& regularPath, const std::string& boldPath);

    UIFont& regular() { return *regularFont; }
    UIFont& bold() { return *boldFont; }
    const Texture2D& glyphTexture() const { return atlas->texture(); }

    // Loaded on first use.
    static UIFontLibrary& Default();
    static std::string DefaultRegularPath();
    static std::string DefaultBoldPath();

private:
    std::shared_ptr<UIPackedImage> atlas;
    std::unique_ptr<UIFont> regularFont;
    std::unique_ptr<UIFont> boldFont;
};

}  // namespace engine
