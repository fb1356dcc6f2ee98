/*
 * Opens font files through FreeType and answers metric and glyph requests, caching each answer by
 * pixel size. A face holds one current size, so SetSize has to succeed before anything is read
 * from it. If FreeType or the file fails, the face stays null and both requests return estimates,
 * so callers need no check of their own.
 */
#include "engine/ui/ui_font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "engine/core/debug.hpp"
#include "engine/platform/settings.hpp"

namespace engine {
namespace {

// One FreeType instance is shared by all fonts and created on first use. A failure is kept too, so
// it is logged once and not tried again. Nothing here shuts it down, so fonts destroyed at program
// exit can still release their faces.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Debug::LogError("UIFont: FreeType could not start; text will not be drawn");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

FT_Face Face(void* f) {
    return static_cast<FT_Face>(f);
}

// Larger requests are clamped: size 300 gives the same metrics and glyphs as 256.
constexpr int MaxPixelSize = 256;

}  // namespace

UIFont::UIFont(const std::string& path, std::shared_ptr<UIPackedImage> atlas)
    : filePath(path), glyphs(std::move(atlas)) {
    FT_Library lib = Library();
    if (!lib) return;
    FT_Face f = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &f) != 0) {
        Debug::LogError("UIFont: cannot read the font file '" + path + "'; text will not be drawn");
        return;
    }
    face = f;
}

UIFont::~UIFont() {
    if (face) FT_Done_Face(Face(face));
}

bool UIFont::SetSize(int pixelSize) {
    if (!face) return false;
    if (currentSize == pixelSize) return true;
    if (FT_Set_Pixel_Sizes(Face(face), 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    currentSize = pixelSize;
    return true;
}

UIFontMetrics UIFont::Metrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    if (auto it = metrics.find(pixelSize); it != metrics.end()) return it->second;
    UIFontMetrics m;
    if (SetSize(pixelSize)) {
        // FreeType reports these in 64ths of a pixel, so 1216 means 19 pixels. Its descender is
        // negative below the baseline, hence the sign change.
        const FT_Size_Metrics& sm = Face(face)->size->metrics;
        m.ascender = static_cast<float>(sm.ascender) / 64.0f;
        m.descender = -static_cast<float>(sm.descender) / 64.0f;
        m.lineHeight = static_cast<float>(sm.height) / 64.0f;
    } else {
        m.ascender = pixelSize * 0.76f;
        m.descender = pixelSize * 0.24f;
        m.lineHeight = pixelSize * 1.17f;
    }
    metrics[pixelSize] = m;
    return m;
}

const UIGlyph& UIFont::Glyph(char32_t codePoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    // The size fills the upper 32 bits and the code point the lower 32, so no two pairs share a
    // key.
    unsigned long long key = (static_cast<unsigned long long>(pixelSize) << 32) | codePoint;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    UIGlyph g;
    if (!SetSize(pixelSize) || FT_Load_Char(Face(face), codePoint, FT_LOAD_RENDER) != 0) {
        g.advance = pixelSize * 0.55f;
        // Failures are cached as well, with an empty rectangle. The returned reference survives
        // later insertions, because an unordered_map does not move its elements when it grows.
        return cache[key] = g;
    }
    FT_GlyphSlot slot = Face(face)->glyph;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    const FT_Bitmap& bm = slot->bitmap;
    int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    // Blanks such as the space have no bitmap; they keep their advance and an empty rectangle.
    if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        UIAtlasRect r;
        if (glyphs->Allocate(w, h, r)) {
            // FreeType rows run top-down; the atlas is bottom-up.
            for (int y = 0; y < h; ++y) {
                // Rows are stepped by pitch, not width, because FreeType may pad them. Coverage
                // goes into alpha over white, which leaves the colour to the vertices.
                const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                for (int x = 0; x < w; ++x)
                    glyphs->SetPixel(r.x + x, r.y + (h - 1 - y), Color32{255, 255, 255, row[x]});
            }
            glyphs->Apply();
            g.rect = r;
        } else {
            // The glyph is still cached with its advance, so it leaves a gap in the text and warns
            // once per size.
            Debug::LogWarning("UIFont: the glyph atlas is full; a glyph is left out");
        }
    }
    return cache[key] = g;
}

// The atlas is declared before the fonts and so is built first, as both need it.
UIFontLibrary::UIFontLibrary(const std::string& regularPath, const std::string& boldPath)
    : atlas(std::make_shared<UIPackedImage>()),
      regularFont(std::make_unique<UIFont>(regularPath, atlas)),
      boldFont(std::make_unique<UIFont>(boldPath, atlas)) {}

std::string UIFontLibrary::DefaultRegularPath() {
    return Settings::GetString("ui.font.regular", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

std::string UIFontLibrary::DefaultBoldPath() {
    return Settings::GetString("ui.font.bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
}

// The font paths are read only at the first call; later changes to the settings have no effect on
// this library.
UIFontLibrary& UIFontLibrary::Default() {
    static UIFontLibrary library(DefaultRegularPath(), DefaultBoldPath());
    return library;
}

}  // namespace engine
