#pragma once
// A recorded list of rendering commands, run by a camera at one of its
// events (Camera::AddCommandBuffer) or at once (Graphics::ExecuteCommandBuffer).
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/math/color.hpp"
#include "engine/math/matrix4x4.hpp"

namespace engine {

class Material;
class Mesh;
class MeshRenderer;
class Texture;

enum class BuiltinRenderTextureType {
    CameraTarget,   // what the running camera draws into (the screen outside a camera)
    CurrentActive,  // whatever is bound when the command runs
};

// A texture or a built-in target. Holding the texture keeps it alive as long
// as a recorded buffer refers to it.
struct RenderTargetIdentifier {
    RenderTargetIdentifier(BuiltinRenderTextureType type) : builtin(type) {}
    RenderTargetIdentifier(std::shared_ptr<Texture> tex)
        : texture(std::move(tex)), builtin(BuiltinRenderTextureType::CurrentActive), isTexture(true) {}
    template <class T>
    RenderTargetIdentifier(std::shared_ptr<T> tex)
        : RenderTargetIdentifier(std::shared_ptr<Texture>(std::move(tex))) {}

    std::shared_ptr<Texture> texture;
    BuiltinRenderTextureType builtin;
    bool isTexture = false;
};

class CommandBuffer {
public:
    struct SetTarget {
        RenderTargetIdentifier colour;
        RenderTargetIdentifier depth;
        bool separateDepth;
    };
    struct ClearTarget {
        bool clearDepth;
        bool clearColor;
        Color color;
    };
    struct BlitCommand {
        RenderTargetIdentifier source;
        RenderTargetIdentifier dest;
        std::shared_ptr<Material> material;
        int pass;
    };
    struct GlobalTexture {
        std::string property;
        RenderTargetIdentifier texture;
    };
    struct DrawMeshCommand {
        std::shared_ptr<Mesh> mesh;
        Matrix4x4 matrix;
        std::shared_ptr<Material> material;
    };
    struct DrawRendererCommand {
        Ref<MeshRenderer> renderer;
        std::shared_ptr<Material> material;
    };
    using Command = std::variant<SetTarget, ClearTarget, BlitCommand, GlobalTexture, DrawMeshCommand,
                                 DrawRendererCommand>;

    std::string name;

    void SetRenderTarget(RenderTargetIdentifier target);
    // The colour of one target with the depth and stencil of another.
    void SetRenderTarget(RenderTargetIdentifier colour, RenderTargetIdentifier depth);
    void ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor);
    // `dest` CurrentActive draws into the bound colour and depth.
    void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest,
              std::shared_ptr<Material> material = nullptr, int pass = -1);
    void SetGlobalTexture(std::string property, RenderTargetIdentifier texture);
    void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material);
    // With the renderer's own materials when `material` is nullptr.
    void DrawRenderer(MeshRenderer* renderer, std::shared_ptr<Material> material = nullptr);
    void Clear() { commands.clear(); }

    const std::vector<Command>& Commands() const { return commands; }
    std::size_t sizeInBytes() const { return commands.size() * sizeof(Command); }

private:
    std::vector<Command> commands;
};

}  // namespace engine
