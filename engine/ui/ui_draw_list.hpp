#pragma once
// Everything an interface draws this frame, in screen pixels (y up), back
// to front, cut into batches that share one picture so a renderer needs one
// draw call per run of widgets on the same atlas or font page.
//
// The lists are kept from frame to frame: the widgets are gathered again
// only after a layout change (UIRect::layoutVersion, a reparenting, a widget
// that moved, the camera or the screen), and a widget is filled again only
// when what it draws changed, so a still interface costs a check per widget.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/matrix4x4.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_geometry.hpp"

namespace engine {

class Texture;

struct UIBatch {
    const Texture* texture = nullptr;
    std::size_t firstVertex = 0;
    std::size_t vertexCount = 0;  // four per quad
};

class UIDrawList {
public:
    std::vector<UIVertex> vertices;
    std::vector<UIBatch> batches;

    // Brings the lists up to what the camera shows now. Widgets with nothing
    // to draw or fully transparent are skipped. True when the lists changed.
    bool Build(const UICamera& camera);
    // Empties the lists and forgets what they were built from.
    void Clear();
    std::size_t quadCount() const { return vertices.size() / 4; }
    // Goes up every time the lists change.
    std::uint64_t revision() const { return changes; }

private:
    // One widget's share: its quads in screen pixels and what they were made from.
    struct Piece {
        UIWidget* widget = nullptr;
        float inheritedAlpha = 1.0f;
        Matrix4x4 localToScreen;
        Matrix4x4 world;  // its transform's, to tell a move from a position set again
        std::uint64_t moves = 0;
        std::uint64_t version = 0;
        const Texture* texture = nullptr;
        int textureWidth = 0;
        int textureHeight = 0;
        std::vector<UIVertex> vertices;
    };
    struct Key {
        const UICamera* camera = nullptr;
        std::uint64_t layout = 0;
        std::uint64_t hierarchy = 0;
        std::uint64_t cameraChanges = 0;
        float orthographicSize = 0.0f;
        int screenWidth = 0;
        int screenHeight = 0;
        bool operator==(const Key&) const = default;
    };

    static Key KeyFor(const UICamera& camera);
    // Its widget is somewhere else on the screen now.
    static bool Moved(Piece& piece);
    // What its widget draws changed.
    static bool Stale(const Piece& piece);
    void Gather(const UICamera& camera);
    void Fill(Piece& piece);
    void Join();

    Key builtFor;
    std::vector<Piece> pieces;  // kept with their storage; the first `pieceCount` are in use
    std::size_t pieceCount = 0;
    std::uint64_t changes = 0;
    UIGeometry scratch;
    std::vector<UIWidgetEntry> entries;
};

}  // namespace engine
