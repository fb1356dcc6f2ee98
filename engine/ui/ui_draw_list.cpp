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
    camera.CollectWidgets(entries);
    for (const UIWidgetEntry& e : entries) {
        UIWidget* w = e.widget;
        if (!w->texture() || e.finalAlpha() <= 0.0f) continue;
        scratch.Clear();
        w->Fill(scratch);
        // Asked after Fill: laying text out may move the glyphs to a larger texture.
        const Texture* img = w->texture();
        if (scratch.vertices.empty()) continue;
        if (batches.empty() || batches.back().texture != img)
            batches.push_back(UIBatch{img, vertices.size(), 0});
        bool faded = e.inheritedAlpha < 1.0f;
        for (UIVertex v : scratch.vertices) {
            v.position = e.localToScreen.MultiplyPoint3x4(v.position);
            if (faded) v.color.a = static_cast<std::uint8_t>(v.color.a * e.inheritedAlpha + 0.5f);
            vertices.push_back(v);
        }
        batches.back().vertexCount += scratch.vertices.size();
    }
}

}  // namespace engine
