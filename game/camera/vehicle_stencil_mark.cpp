/*
 * Walks the mesh renderers under the object and swaps each material that does not yet write the
 * stencil for a marked copy. The list of copies is kept between runs, so renderers that shared a
 * material share its copy too.
 */
#include "game/camera/vehicle_stencil_mark.hpp"

#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace game {

using namespace engine;

bool VehicleStencilMark::WritesStencil(const Material& material) {
    const StencilState& s = material.stencil;
    // The write mask has to include the reference bits, or Replace could not set them: with
    // reference 1, mask 255 passes and 254 does not.
    return s.ref == StencilRef && s.comparison == CompareFunction::Always &&
           s.passOperation == StencilOp::Replace && (s.writeMask & StencilRef) == StencilRef;
}

void VehicleStencilMark::Mark() {
    for (MeshRenderer* renderer : gameObject()->GetComponentsInChildren<MeshRenderer>(true)) {
        for (std::shared_ptr<Material>& material : renderer->materials) {
            // Copies placed by an earlier run pass this test, so marking again on enable does not
            // copy a copy.
            if (!material || WritesStencil(*material)) continue;
            std::shared_ptr<Material> marked;
            for (const auto& [original, copy] : copies)
                if (original == material) marked = copy;
            if (!marked) {
                marked = std::make_shared<Material>(*material);
                marked->stencil.ref = StencilRef;
                marked->stencil.comparison = CompareFunction::Always;
                marked->stencil.passOperation = StencilOp::Replace;
                marked->stencil.writeMask = 255;
                copies.emplace_back(material, marked);
            }
            material = marked;
        }
    }
}

}  // namespace game
