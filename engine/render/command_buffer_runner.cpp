/*
 * Plays recorded commands in order, with std::visit choosing the Run overload for each command
 * type. Target identifiers are turned into render textures only at playback, since the built-in
 * ones depend on the running camera and on what is bound at that moment. Binding persists on the
 * device between commands, so a clear or draw lands in whatever an earlier command bound. A
 * command that cannot be carried out is skipped and the rest still run.
 */
#include "engine/render/command_buffer_runner.hpp"

#include <string>

#include "engine/core/debug.hpp"
#include "engine/render/graphics_device.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/shader.hpp"

namespace engine {

void CommandBufferRunner::Run(const CommandBuffer& buffer, RenderTexture* target) {
    // Both members must be set before the loop, as the overloads read them. The name is borrowed
    // from the buffer, not copied.
    cameraTarget = target;
    bufferName = buffer.name.c_str();
    for (const CommandBuffer::Command& command : buffer.Commands()) {
        std::visit([this](const auto& c) { Run(c); }, command);
    }
}

// A true result may still leave `out` null, which stands for the screen; only false means the
// command should be dropped.
bool CommandBufferRunner::Resolve(const RenderTargetIdentifier& id, RenderTexture*& out) const {
    if (!id.isTexture) {
        out = id.builtin == BuiltinRenderTextureType::CameraTarget ? cameraTarget : device.activeColour();
        return true;
    }
    if (!id.texture || !id.texture->IsRenderTexture()) {
        Debug::LogError(std::string("CommandBuffer '") + bufferName +
                        "': a render target must be a render texture");
        return false;
    }
    out = static_cast<RenderTexture*>(id.texture.get());
    return true;
}

void CommandBufferRunner::Bind(RenderTexture* colour, RenderTexture* depth) {
    device.SetRenderTarget(colour, depth);
    // The viewport follows the target's size on each bind; otherwise a draw into a 256 pixel
    // texture would keep the previous target's area.
    device.SetViewport(0, 0, colour ? colour->width() : screenWidth,
                       colour ? colour->height() : screenHeight);
}

void CommandBufferRunner::Run(const CommandBuffer::SetTarget& c) {
    RenderTexture* colour = nullptr;
    RenderTexture* depth = nullptr;
    if (!Resolve(c.colour, colour)) return;
    if (c.separateDepth) {
        // Both identifiers are resolved before binding, so a bad one leaves the earlier target in
        // place.
        if (!Resolve(c.depth, depth)) return;
    } else {
        depth = colour;
    }
    Bind(colour, depth);
}

void CommandBufferRunner::Run(const CommandBuffer::ClearTarget& c) {
    device.Clear(c.clearColor, c.clearDepth, c.color);
}

void CommandBufferRunner::Run(const CommandBuffer::BlitCommand& c) {
    Texture* source = c.source.texture.get();
    // A built-in source must be resolved before the destination is bound, or CurrentActive would
    // name the destination itself.
    if (!c.source.isTexture) {
        RenderTexture* rt = nullptr;
        Resolve(c.source, rt);
        source = rt;
    }
    if (c.dest.isTexture || c.dest.builtin == BuiltinRenderTextureType::CameraTarget) {
        RenderTexture* dest = nullptr;
        if (!Resolve(c.dest, dest)) return;
        Bind(dest, dest);
    }
    // There is only one pass to draw, so the default -1 and 0 mean the same.
    if (c.pass > 0) {
        Debug::LogError(std::string("CommandBuffer '") + bufferName + "': blit pass " +
                        std::to_string(c.pass) + " does not exist");
        return;
    }
    device.Blit(source, c.material ? *c.material : copy);
}

void CommandBufferRunner::Run(const CommandBuffer::GlobalTexture& c) {
    if (!c.texture.isTexture) {
        Debug::LogError(std::string("CommandBuffer '") + bufferName + "': SetGlobalTexture '" + c.property +
                        "' needs a texture, not a built-in target");
        return;
    }
    Shader::SetGlobalTexture(c.property, c.texture.texture);
}

void CommandBufferRunner::Run(const CommandBuffer::DrawMeshCommand& c) {
    if (c.mesh && c.material) device.Draw(*c.mesh, *c.material, c.matrix);
}

void CommandBufferRunner::Run(const CommandBuffer::DrawRendererCommand& c) {
    MeshRenderer* r = c.renderer.get();
    if (!r || r->IsDestroyed() || !r->mesh()) return;
    Matrix4x4 model = r->transform()->localToWorldMatrix();
    if (c.material) {
        device.Draw(*r->mesh(), *c.material, model);
        return;
    }
    // Without an override the whole mesh is drawn once for each material that is set; empty slots
    // are skipped.
    for (const auto& m : r->materials) {
        if (m) device.Draw(*r->mesh(), *m, model);
    }
}

}  // namespace engine
