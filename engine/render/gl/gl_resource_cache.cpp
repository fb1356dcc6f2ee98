#include "engine/render/gl/gl_resource_cache.hpp"

#include <algorithm>

#include "engine/core/debug.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/texture2d.hpp"

namespace engine {
namespace {

// Interleaved position, normal, uv, colour: missing arrays get their defaults here.
constexpr int kFloatsPerVertex = 12;

void SetSampling(const Texture& t) {
    GLint filter = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = t.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

GlResourceCache::~GlResourceCache() {
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
    }
    for (auto& [id, t] : textures) Delete(t);
    for (auto& [key, fbo] : framebuffers) glDeleteFramebuffers(1, &fbo);
    if (white) glDeleteTextures(1, &white);
    if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
}

const GlResourceCache::GpuMesh* GlResourceCache::MeshFor(const Mesh& mesh) {
    GpuMesh& g = meshes[mesh.id()];
    if (g.revision == mesh.revision()) return g.valid ? &g : nullptr;
    g.revision = mesh.revision();
    std::string problem = mesh.Validate();
    if (!problem.empty()) {
        Debug::LogError("Mesh '" + mesh.name + "' cannot be drawn: " + problem);
        g.valid = false;
        return nullptr;
    }
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vertexBuffer);
        glGenBuffers(1, &g.indexBuffer);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
        const GLsizei stride = kFloatsPerVertex * sizeof(float);
        const GLint sizes[4] = {3, 3, 2, 4};
        std::size_t offset = 0;
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
            offset += static_cast<std::size_t>(sizes[a]) * sizeof(float);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
    }
    std::vector<float> data(mesh.vertices.size() * kFloatsPerVertex);
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        float* v = &data[i * kFloatsPerVertex];
        Vector3 p = mesh.vertices[i];
        Vector3 n = mesh.normals.empty() ? Vector3::up() : mesh.normals[i];
        Vector2 uv = mesh.uv.empty() ? Vector2::zero() : mesh.uv[i];
        Color c = mesh.colors.empty() ? Color::white() : mesh.colors[i];
        const float values[kFloatsPerVertex] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
        std::copy(values, values + kFloatsPerVertex, v);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(std::uint32_t)),
                 mesh.triangles.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh.triangles.size());
    g.valid = true;
    // The mesh asked for this: its owner reads nothing back from the arrays.
    if (mesh.releaseArraysOnUpload) const_cast<Mesh&>(mesh).ReleaseArrays();
    return &g;
}

const GlResourceCache::GpuTexture& GlResourceCache::Upload(const Texture& texture) {
    GpuTexture& g = textures[texture.id()];
    if (g.texture && g.revision == texture.revision() && g.width == texture.width() &&
        g.height == texture.height()) {
        return g;
    }
    if (!g.texture) glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    SetSampling(texture);
    const void* pixels = nullptr;
    if (!texture.IsRenderTexture()) pixels = static_cast<const Texture2D&>(texture).GetPixels32().data();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels);
    if (texture.IsRenderTexture() && !g.depthBuffer) {
        const auto& rt = static_cast<const RenderTexture&>(texture);
        if (rt.depth() > 0) {
            glGenRenderbuffers(1, &g.depthBuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, g.depthBuffer);
            glRenderbufferStorage(GL_RENDERBUFFER,
                                  rt.hasStencil() ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16, rt.width(),
                                  rt.height());
        }
    }
    g.revision = texture.revision();
    g.width = texture.width();
    g.height = texture.height();
    return g;
}

GLuint GlResourceCache::TextureFor(const Texture* texture) {
    if (!texture) {
        if (!white) {
            const std::uint8_t pixel[4] = {255, 255, 255, 255};
            glGenTextures(1, &white);
            glBindTexture(GL_TEXTURE_2D, white);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        return white;
    }
    GLuint id = Upload(*texture).texture;
    glBindTexture(GL_TEXTURE_2D, id);
    SetSampling(*texture);
    return id;
}

GLuint GlResourceCache::FramebufferFor(RenderTexture& colour, RenderTexture* depth) {
    const GpuTexture& c = Upload(colour);
    const GpuTexture* d = depth ? &Upload(*depth) : nullptr;
    auto key = std::make_pair(colour.id(), depth ? depth->id() : 0);
    auto it = framebuffers.find(key);
    if (it != framebuffers.end()) return it->second;
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c.texture, 0);
    if (d && d->depthBuffer) {
        GLenum attachment = depth->hasStencil() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, d->depthBuffer);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogError("Render target " + std::to_string(colour.width()) + "x" +
                        std::to_string(colour.height()) + " is incomplete on this GPU");
    }
    framebuffers[key] = fbo;
    return fbo;
}

void GlResourceCache::Delete(GpuTexture& t) {
    if (t.texture) glDeleteTextures(1, &t.texture);
    if (t.depthBuffer) glDeleteRenderbuffers(1, &t.depthBuffer);
    t = GpuTexture{};
}

void GlResourceCache::Release(const std::vector<std::uint64_t>& ids) {
    for (std::uint64_t id : ids) {
        if (auto m = meshes.find(id); m != meshes.end()) {
            glDeleteVertexArrays(1, &m->second.vao);
            glDeleteBuffers(1, &m->second.vertexBuffer);
            glDeleteBuffers(1, &m->second.indexBuffer);
            meshes.erase(m);
        }
        if (auto t = textures.find(id); t != textures.end()) {
            Delete(t->second);
            textures.erase(t);
        }
        for (auto it = framebuffers.begin(); it != framebuffers.end();) {
            if (it->first.first == id || it->first.second == id) {
                glDeleteFramebuffers(1, &it->second);
                it = framebuffers.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace engine
