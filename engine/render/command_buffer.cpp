/*
 * Each method appends one command to a list and touches no graphics state; the work happens when
 * CommandBufferRunner visits the list in order. Commands own their textures, meshes and materials
 * through shared pointers, so these outlive the caller's own references until the list is cleared.
 */
#include "engine/render/command_buffer.hpp"

#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// The target fills both fields, but with the flag false the runner reads only the colour one.
void CommandBuffer::SetRenderTarget(RenderTargetIdentifier target) {
    commands.emplace_back(SetTarget{target, target, false});
}

void CommandBuffer::SetRenderTarget(RenderTargetIdentifier colour, RenderTargetIdentifier depth) {
    commands.emplace_back(SetTarget{std::move(colour), std::move(depth), true});
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor) {
    commands.emplace_back(ClearTarget{clearDepth, clearColor, backgroundColor});
}

void CommandBuffer::Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest,
                         std::shared_ptr<Material> material, int pass) {
    commands.emplace_back(BlitCommand{std::move(source), std::move(dest), std::move(material), pass});
}

void CommandBuffer::SetGlobalTexture(std::string property, RenderTargetIdentifier texture) {
    commands.emplace_back(GlobalTexture{std::move(property), std::move(texture)});
}

void CommandBuffer::DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix,
                             std::shared_ptr<Material> material) {
    commands.emplace_back(DrawMeshCommand{std::move(mesh), matrix, std::move(material)});
}

// Kept as a Ref, not a raw pointer, because the renderer may be gone at playback; the runner
// checks for that.
void CommandBuffer::DrawRenderer(MeshRenderer* renderer, std::shared_ptr<Material> material) {
    commands.emplace_back(DrawRendererCommand{Ref<MeshRenderer>(renderer), std::move(material)});
}

}  // namespace engine
