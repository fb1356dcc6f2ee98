#pragma once
// Everything an interface draws this frame, in screen pixels (y up), back
// to front, cut into batches that share one picture so a renderer needs one
// draw call per run of widgets on the same atlas or font page.
#include <cstddef>
#include <vector>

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

    // Collects the widgets the camera shows. Widgets with nothing to draw or
    // fully transparent are skipped.
    void Build(const UICamera& camera);
    void Clear();
    std::size_t quadCount() const { return vertices.size() / 4; }

private:
    UIGeometry scratch;
    std::vector<UIWidgetEntry> entries;
};

}  // namespace engine
