#pragma once
// GPU copies of meshes and textures, made on first use and refreshed when
// their revision moves, and the framebuffers for pairs of render targets.
// Everything is keyed by the never-reused ids of the CPU objects.
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Mesh;
class RenderTexture;
class Texture;

class GlResourceCache {
public:
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLsizei indexCount = 0;
        GLenum indexType = GL_UNSIGNED_INT;
        std::uint64_t revision = 0;
        bool valid = false;
    };

    ~GlResourceCache();

    // Null for a mesh whose arrays do not fit together (logged once per revision).
    const GpuMesh* MeshFor(const Mesh& mesh);
    // The texture to sample; white for nullptr.
    GLuint TextureFor(const Texture* texture);
    // A framebuffer with `colour`'s colour and `depth`'s depth (and stencil) buffer.
    GLuint FramebufferFor(RenderTexture& colour, RenderTexture* depth);

    void Release(const std::vector<std::uint64_t>& ids);
    // The shared buffer instanced draws stream their matrices through.
    GLuint instanceBuffer = 0;

private:
    struct GpuTexture {
        GLuint texture = 0;
        GLuint depthBuffer = 0;  // render textures
        std::uint64_t revision = 0;
        int width = 0, height = 0;
    };
    const GpuTexture& Upload(const Texture& texture);
    void Delete(GpuTexture& t);

    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    std::map<std::pair<std::uint64_t, std::uint64_t>, GLuint> framebuffers;
    GLuint white = 0;
};

}  // namespace engine
