/*
 * Keeps recent frame times in a ring and draws them as a bar graph, oldest on the left, with the
 * latest value below. Record() is meant to run once per frame; Draw() only reads the ring, so it
 * can be skipped or repeated freely. All shapes, digits included, are plain quads in the batch.
 */
#include "engine/render/frame_time_overlay.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/render/overlay_batch.hpp"

namespace engine {
namespace {

// 3×5 digits and a decimal point, one bit per cell, rows top first.
constexpr unsigned short kGlyphs[11] = {
    0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF, 0x0002,
};

void DrawText(OverlayBatch& batch, const char* text, float x, float y, float cell, Color color) {
    for (const char* c = text; *c; ++c) {
        // Characters without a glyph draw nothing but still advance the pen by a cell's full width
        // of four.
        int glyph = *c == '.' ? 10 : (*c >= '0' && *c <= '9' ? *c - '0' : -1);
        if (glyph >= 0) {
            for (int row = 0; row < 5; ++row) {
                for (int col = 0; col < 3; ++col) {
                    // Bit 14 is the top left cell and bit 0 the bottom right; row 1, column 2
                    // tests bit 14 - 5 = 9.
                    if (kGlyphs[glyph] & (1u << (14 - (row * 3 + col)))) {
                        batch.DrawQuad(Rect(x + col * cell, y + row * cell, cell, cell), nullptr, color);
                    }
                }
            }
        }
        x += 4 * cell;
    }
}

}  // namespace

void FrameTimeOverlay::Record(float ms) {
    times[static_cast<std::size_t>(next)] = ms;
    next = (next + 1) % kFrames;
    count = std::min(count + 1, kFrames);
}

void FrameTimeOverlay::Draw(OverlayBatch& batch) const {
    const float barWidth = 2.0f, graphHeight = 66.0f, scale = graphHeight / 50.0f;  // 50 ms fills the graph
    const float x0 = 8.0f, y0 = 8.0f, width = kFrames * barWidth;
    batch.DrawQuad(Rect(x0 - 4, y0 - 4, width + 8, graphHeight + 24), nullptr, Color(0, 0, 0, 0.55f));
    for (int i = 0; i < count; ++i) {
        // Starts at the oldest entry. With next 5 and a full ring, i = 0 reads slot 5; with three
        // entries and next 3, it reads slot 0. Adding kFrames keeps the index from going negative.
        float ms = times[static_cast<std::size_t>((next - count + i + kFrames) % kFrames)];
        // A 25 ms frame gives a bar 33 units high; anything over 50 ms is cut at the graph's top.
        float h = std::min(graphHeight, ms * scale);
        Color c = ms <= 1000.0f / 60.0f
                      ? Color(0.2f, 0.9f, 0.3f)
                      : (ms <= 1000.0f / 30.0f ? Color(1, 0.8f, 0.1f) : Color(1, 0.2f, 0.2f));
        batch.DrawQuad(Rect(x0 + i * barWidth, y0 + graphHeight - h, barWidth - 0.5f, h), nullptr, c);
    }
    // The 60 frames per second line.
    batch.DrawQuad(Rect(x0, y0 + graphHeight - (1000.0f / 60.0f) * scale, width, 1), nullptr,
                   Color(1, 1, 1, 0.7f));
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(latest()));
    DrawText(batch, text, x0, y0 + graphHeight + 4, 3.0f, Color::white());
}

}  // namespace engine
