// The drawing statics of engine::Graphics (declared in engine/core), on the running renderer.
#include "engine/render/graphics.hpp"

#include "engine/core/debug.hpp"
#include "engine/render/renderer.hpp"

namespace engine {
namespace {

// Looks the renderer up anew for each call, so no pointer is kept here that could go stale. `call`
// completes the logged name, as in "Graphics.Blit: no renderer is running". The result may be null
// and has to be tested.
Renderer* Running(const char* call) {
    Renderer* r = Renderer::Current();
    if (!r) Debug::LogError(std::string("Graphics.") + call + ": no renderer is running");
    return r;
}

}  // namespace

void Graphics::Blit(Texture* source, RenderTexture* dest, Material* material, int pass) {
    if (Renderer* r = Running("Blit")) r->Blit(source, dest, material, pass);
}

// Overload resolution picks this one for a Material* second argument; a bare nullptr there fits
// both overloads and needs a cast to compile.
void Graphics::Blit(Texture* source, Material* material, int pass) {
    if (Renderer* r = Running("Blit")) r->BlitToActive(source, material, pass);
}

void Graphics::SetRenderTarget(RenderTexture* target) {
    // The same texture twice: it brings its own depth and stencil.
    if (Renderer* r = Running("SetRenderTarget")) r->SetRenderTarget(target, target);
}

void Graphics::SetRenderTarget(RenderTexture* colour, RenderTexture* depth) {
    if (Renderer* r = Running("SetRenderTarget")) r->SetRenderTarget(colour, depth);
}

void Graphics::ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor) {
    if (Renderer* r = Running("ClearRenderTarget"))
        r->ClearRenderTarget(clearDepth, clearColor, backgroundColor);
}

void Graphics::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    if (Renderer* r = Running("ExecuteCommandBuffer")) r->ExecuteCommandBuffer(buffer);
}

void Graphics::DrawMeshInstanced(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                                 std::vector<Matrix4x4> matrices, int layer) {
    // The arguments were taken by value, so they can be moved on; without a renderer they are
    // dropped on return.
    if (Renderer* r = Running("DrawMeshInstanced")) {
        r->QueueInstanced(std::move(mesh), std::move(material), std::move(matrices), layer);
    }
}

void Graphics::DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix,
                        std::shared_ptr<Material> material, int layer) {
    // A list of one matrix sends a single mesh down the instanced path.
    if (Renderer* r = Running("DrawMesh"))
        r->QueueInstanced(std::move(mesh), std::move(material), {matrix}, layer);
}

}  // namespace engine
