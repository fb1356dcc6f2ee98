/*
 * Stands in for a GPU by recording the screen size and bound targets and adding up draw
 * statistics. Draw calls, instances and triangles accumulate in stats, which nothing here resets.
 */
#include "engine/render/null_device.hpp"

#include "engine/core/debug.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

void NullDevice::BeginFrame(int width, int height, bool) {
    screenWidth = width;
    screenHeight = height;
    colourTarget = depthTarget = nullptr;
}

void NullDevice::SetRenderTarget(RenderTexture* colour, RenderTexture* depth) {
    colourTarget = colour;
    // A null depth falls back to the colour target; two nulls leave both unset, as BeginFrame
    // does.
    depthTarget = depth ? depth : colour;
}

// Meshes made on demand are built at their first draw here too, so the
// counts match a GPU device's.
void NullDevice::Draw(const Mesh& mesh, const Material&, const Matrix4x4&) {
    const_cast<Mesh&>(mesh).EnsureArrays();
    ++stats.drawCalls;
    ++stats.instances;
    stats.triangles += static_cast<int>(mesh.triangles.size() / 3);
}

void NullDevice::DrawInstanced(const Mesh& mesh, const Material&, const std::vector<Matrix4x4>& models) {
    // Must come before the triangles are counted, since a mesh made on demand may have no indices
    // yet.
    const_cast<Mesh&>(mesh).EnsureArrays();
    ++stats.drawCalls;
    stats.instances += static_cast<int>(models.size());
    // Three indices make a triangle: 36 indices drawn with 5 models add 12 * 5 = 60.
    stats.triangles += static_cast<int>(mesh.triangles.size() / 3 * models.size());
}

bool NullDevice::ReadPixels(int, int, int, int, std::vector<Color32>&) {
    Debug::LogError("ReadPixels: the headless renderer has no pixels");
    return false;
}

}  // namespace engine
