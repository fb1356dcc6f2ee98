/*
 * Keeps the interface as screen-space vertices grouped by texture and redoes only what changed.
 * Build compares a key of global state with the last one: if it differs, or a widget has moved,
 * Gather collects everything again; otherwise Fill redoes just the stale pieces. After either,
 * Join strings the pieces together into the final lists.
 */
#include "engine/ui/ui_draw_list.hpp"

#include "engine/core/transform.hpp"
#include "engine/platform/screen.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_rect.hpp"

namespace engine {
namespace {

bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

}  // namespace

void UIDrawList::Clear() {
    vertices.clear();
    batches.clear();
    pieceCount = 0;
    // Dropping the key makes the next Build gather anew.
    builtFor = Key{};
    ++changes;
}

UIDrawList::Key UIDrawList::KeyFor(const UICamera& camera) {
    Key key;
    key.camera = &camera;
    key.layout = UIRect::layoutVersion();
    key.hierarchy = Transform::hierarchyVersion();
    key.cameraChanges = camera.transform()->changeCount();
    key.orthographicSize = camera.orthographicSize;
    key.screenWidth = Screen::width;
    key.screenHeight = Screen::height;
    return key;
}

// The move count is a cheap first test and the matrix decides. A widget moved and put back takes
// the new count, so later frames skip the comparison.
bool UIDrawList::Moved(Piece& p) {
    if (p.widget->moveCount() == p.moves) return false;
    if (!SameMatrix(p.widget->transform()->localToWorldMatrix(), p.world)) return true;
    p.moves = p.widget->moveCount();  // set again where it was
    return false;
}

// The size is compared as well as the pointer, since the same texture object may change size.
bool UIDrawList::Stale(const Piece& p) {
    const Texture* img = p.widget->texture();
    return p.version != p.widget->geometryVersion() || img != p.texture ||
           (img && (img->width() != p.textureWidth || img->height() != p.textureHeight));
}

void UIDrawList::Fill(Piece& p) {
    UIWidget* w = p.widget;
    p.vertices.clear();
    // A widget without a texture or wholly faded gets no vertices, but the version and texture
    // below are still stored, so it does not count as stale again next frame.
    if (w->texture() && p.inheritedAlpha * w->alpha() > 0.0f) {
        scratch.Clear();
        w->Fill(scratch);
        const bool faded = p.inheritedAlpha < 1.0f;
        for (UIVertex v : scratch.vertices) {
            v.position = p.localToScreen.MultiplyPoint3x4(v.position);
            // Rounds to nearest: 255 at 0.5 gives 128.
            if (faded) v.color.a = static_cast<std::uint8_t>(v.color.a * p.inheritedAlpha + 0.5f);
            p.vertices.push_back(v);
        }
    }
    // Asked after Fill: laying text out may resize the widget or move the
    // glyphs to a larger texture.
    p.version = w->geometryVersion();
    p.texture = w->texture();
    p.textureWidth = p.texture ? p.texture->width() : 0;
    p.textureHeight = p.texture ? p.texture->height() : 0;
}

void UIDrawList::Join() {
    vertices.clear();
    batches.clear();
    for (std::size_t i = 0; i < pieceCount; ++i) {
        const Piece& p = pieces[i];
        if (p.vertices.empty()) continue;
        // Only neighbours share a batch, since merging across another texture would change the
        // draw order: textures A, A, B, A make three batches.
        if (batches.empty() || batches.back().texture != p.texture)
            batches.push_back(UIBatch{p.texture, vertices.size(), 0});
        vertices.insert(vertices.end(), p.vertices.begin(), p.vertices.end());
        batches.back().vertexCount += p.vertices.size();
    }
    ++changes;
}

void UIDrawList::Gather(const UICamera& camera) {
    camera.CollectWidgets(entries);
    // Grows but does not shrink, so the pieces keep their vertex storage; pieceCount says how many
    // are in use.
    if (pieces.size() < entries.size()) pieces.resize(entries.size());
    pieceCount = entries.size();
    for (std::size_t i = 0; i < pieceCount; ++i) {
        Piece& p = pieces[i];
        p.widget = entries[i].widget;
        p.inheritedAlpha = entries[i].inheritedAlpha;
        p.localToScreen = entries[i].localToScreen;
        p.world = p.widget->transform()->localToWorldMatrix();
        p.moves = p.widget->moveCount();
        Fill(p);
    }
    Join();
}

bool UIDrawList::Build(const UICamera& camera) {
    // The key from before filling: a change that filling makes is seen next frame.
    const Key key = KeyFor(camera);
    bool moved = false;
    if (key == builtFor) {
        // Pieces hold raw widget pointers, so they are followed only while the key still matches.
        for (std::size_t i = 0; i < pieceCount && !moved; ++i) moved = Moved(pieces[i]);
    }
    if (key != builtFor || moved) {
        builtFor = key;
        Gather(camera);
        return true;
    }
    bool refilled = false;
    for (std::size_t i = 0; i < pieceCount; ++i) {
        if (!Stale(pieces[i])) continue;
        Fill(pieces[i]);
        refilled = true;
    }
    if (refilled) Join();
    return refilled;
}

}  // namespace engine
