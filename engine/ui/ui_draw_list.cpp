#include "engine/ui/ui_draw_list.hpp"

#include "engine/math/matrix4x4.hpp"
#include "engine/ui/ui_camera.hpp"

namespace engine {

void UIDrawList::Clear() {
    vertices.clear();
    batches.clear();
}

void UIDrawList::Build(const UICamera& camera) {
    Clear();
    for (UIWidget* w : camera.WidgetsInDrawOrder()) {
        const UIImage* img = w->image();
        if (!img || w->finalAlpha() <= 0.0f) continue;
        scratch.Clear();
        w->Fill(scratch);
        if (scratch.vertices.empty()) continue;
        Matrix4x4 toWorld = w->transform()->localToWorldMatrix();
        if (batches.empty() || batches.back().image != img) batches.push_back(UIBatch{img, vertices.size(), 0});
        for (UIVertex v : scratch.vertices) {
            v.position = camera.WorldToScreenPoint(toWorld.MultiplyPoint3x4(v.position));
            vertices.push_back(v);
        }
        batches.back().vertexCount += scratch.vertices.size();
    }
}

}  // namespace engine
