/*
 * Keeps one set of GL objects for each CPU mesh or texture id, building it when a draw first asks
 * and rebuilding it when the source's revision moves. A mesh is checked, given a layout, packed
 * into one interleaved buffer and recorded in a vertex array. Textures reach the GPU through
 * Upload, which both TextureFor and FramebufferFor call, so a target that was drawn to can be
 * sampled under the same texture name. The methods and the destructor need the GL context current,
 * and they change its bindings as they work.
 */
#include "engine/render/gl/gl_resource_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/debug.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/texture2d.hpp"

namespace engine {
namespace {

// Vertex attributes as the mesh shaders number them.
constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2, kColor = 3;

// A mesh's vertices in as few bytes as keep the look: positions and texture
// coordinates in floats, normals in 16-bit signed fractions, colours in 8 bits
// when they lie in 0..1 (floats otherwise). Arrays a mesh lacks are not stored:
// the shaders read the constant values set for them instead.
struct VertexLayout {
    bool normals = false, uv = false, colors = false, byteColors = false;
    // Byte offsets from the start of a vertex, meaningful only where the matching flag is set. The
    // stride starts at 12 because positions are stored for every mesh.
    std::size_t normalAt = 0, uvAt = 0, colorAt = 0, stride = 3 * sizeof(float);
};

// Each array present takes the current stride as its offset, then widens the stride. With normals,
// texture coordinates and byte colours the offsets are 12, 20 and 28 and the stride is 32; float
// colours make it 44.
VertexLayout LayoutFor(const Mesh& mesh) {
    VertexLayout l;
    if (!mesh.normals.empty()) {
        l.normals = true;
        l.normalAt = l.stride;
        l.stride += 4 * sizeof(std::int16_t);  // the fourth keeps the next attribute 4-byte aligned
    }
    if (!mesh.uv.empty()) {
        l.uv = true;
        l.uvAt = l.stride;
        l.stride += 2 * sizeof(float);
    }
    if (!mesh.colors.empty()) {
        l.colors = true;
        // A single component outside 0..1 moves the whole mesh to float colours, since one format
        // serves all its vertices.
        l.byteColors = std::all_of(mesh.colors.begin(), mesh.colors.end(), [](const Color& c) {
            return std::min({c.r, c.g, c.b, c.a}) >= 0.0f && std::max({c.r, c.g, c.b, c.a}) <= 1.0f;
        });
        l.colorAt = l.stride;
        l.stride += l.byteColors ? 4 : 4 * sizeof(float);
    }
    return l;
}

// Clamping comes first because a slightly overlong normal would not fit: 1.2 would become 39320,
// above the 32767 limit. 0.5 becomes 16384 and -1 becomes -32767.
std::int16_t Snorm16(float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// Has no clamp: LayoutFor picks byte colours only when every component lies in 0..1. 0.5 becomes
// 128.
std::uint8_t Unorm8(float v) {
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

// Type and count are deduced from the braced list, so its elements must all have one type. The
// copy goes through memcpy because the target is a plain byte buffer.
template <typename T, std::size_t N>
void Put(std::uint8_t* at, const T (&values)[N]) {
    std::memcpy(at, values, sizeof values);
}

// Reads the optional arrays by vertex number without a bounds check, so MeshFor must have
// validated the mesh first.
std::vector<std::uint8_t> PackVertices(const Mesh& mesh, const VertexLayout& l) {
    std::vector<std::uint8_t> data(mesh.vertices.size() * l.stride);
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        std::uint8_t* v = &data[i * l.stride];
        const Vector3 p = mesh.vertices[i];
        Put(v, {p.x, p.y, p.z});
        if (l.normals) {
            const Vector3 n = mesh.normals[i];
            Put(v + l.normalAt, {Snorm16(n.x), Snorm16(n.y), Snorm16(n.z), std::int16_t{0}});
        }
        if (l.uv) Put(v + l.uvAt, {mesh.uv[i].x, mesh.uv[i].y});
        if (l.colors) {
            const Color c = mesh.colors[i];
            if (l.byteColors)
                Put(v + l.colorAt, {Unorm8(c.r), Unorm8(c.g), Unorm8(c.b), Unorm8(c.a)});
            else
                Put(v + l.colorAt, {c.r, c.g, c.b, c.a});
        }
    }
    return data;
}

// For the bound vertex array: an array at `offset`, or the constant value when the mesh has none.
void Attribute(GLuint index, bool stored, GLint size, GLenum type, GLboolean normalised,
               const VertexLayout& l, std::size_t offset) {
    // A disabled attribute reads the context's current constant for that index, which MeshFor sets
    // after these calls.
    if (!stored) {
        glDisableVertexAttribArray(index);
        return;
    }
    // The pointer call also records the buffer bound to GL_ARRAY_BUFFER, so the mesh's vertex
    // buffer must be bound by now.
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalised, static_cast<GLsizei>(l.stride),
                          reinterpret_cast<void*>(offset));
}

// Acts on whichever texture is bound. The minifying filter is never a mipmapped one, as only level
// 0 is uploaded.
void SetSampling(const Texture& t) {
    GLint filter = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = t.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

// A mesh that never passed validation still has zero names here, which GL ignores when deleting.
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

// The returned pointer aims into the map. It survives later insertions but not a Release of this
// mesh's id.
const GlResourceCache::GpuMesh* GlResourceCache::MeshFor(const Mesh& mesh) {
    GpuMesh& g = meshes[mesh.id()];
    // Failures are remembered as well: a bad mesh gives null here, without another log line, until
    // its revision moves.
    if (g.revision == mesh.revision()) return g.valid ? &g : nullptr;
    // A mesh made on demand is built here, and released below if it asks:
    // the device is where its arrays are needed.
    Mesh& arrays = const_cast<Mesh&>(mesh);
    arrays.EnsureArrays();
    // Read after EnsureArrays, so that if building the arrays moves the revision, the new number
    // is the one kept.
    g.revision = mesh.revision();
    std::string problem = mesh.Validate();
    if (!problem.empty()) {
        Debug::LogError("Mesh '" + mesh.name + "' cannot be drawn: " + problem);
        g.valid = false;
        return nullptr;
    }
    // Names are made once and refilled by later revisions, so the vertex array's name stays the
    // same.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vertexBuffer);
        glGenBuffers(1, &g.indexBuffer);
    }
    const VertexLayout layout = LayoutFor(mesh);
    const std::vector<std::uint8_t> vertexData = PackVertices(mesh, layout);
    // Must be bound before the attribute and index buffer calls, which store their state in it.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexData.size()), vertexData.data(),
                 GL_STATIC_DRAW);
    Attribute(kPosition, true, 3, GL_FLOAT, GL_FALSE, layout, 0);
    Attribute(kNormal, layout.normals, 3, GL_SHORT, GL_TRUE, layout, layout.normalAt);
    Attribute(kUv, layout.uv, 2, GL_FLOAT, GL_FALSE, layout, layout.uvAt);
    // Byte colours are normalised so 255 reads as 1.0; float colours pass through unchanged.
    Attribute(kColor, layout.colors, 4, layout.byteColors ? GL_UNSIGNED_BYTE : GL_FLOAT, layout.byteColors,
              layout, layout.colorAt);
    // What a mesh without the array reads; nothing else writes these attributes' constants.
    glVertexAttrib3f(kNormal, 0.0f, 1.0f, 0.0f);
    glVertexAttrib2f(kUv, 0.0f, 0.0f);
    glVertexAttrib4f(kColor, 1.0f, 1.0f, 1.0f, 1.0f);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
    // 16-bit indices where every vertex can be named by one.
    if (mesh.vertices.size() <= 0x10000) {
        // 65536 vertices still fit, since their highest index is 65535.
        const std::vector<std::uint16_t> shortIndices(mesh.triangles.begin(), mesh.triangles.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(shortIndices.size() * sizeof(std::uint16_t)),
                     shortIndices.data(), GL_STATIC_DRAW);
        g.indexType = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(std::uint32_t)),
                     mesh.triangles.data(), GL_STATIC_DRAW);
        g.indexType = GL_UNSIGNED_INT;
    }
    // Unbound so that a later index buffer binding cannot replace this mesh's.
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh.triangles.size());
    g.valid = true;
    // Comes last because packing, the index upload and the count above all read the arrays.
    if (mesh.releaseArraysOnUpload) arrays.ReleaseArrays();
    return &g;
}

const GlResourceCache::GpuTexture& GlResourceCache::Upload(const Texture& texture) {
    GpuTexture& g = textures[texture.id()];
    // The size is compared as well as the revision, so a resized texture gets new storage.
    if (g.texture && g.revision == texture.revision() && g.width == texture.width() &&
        g.height == texture.height()) {
        return g;
    }
    if (!g.texture) glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    SetSampling(texture);
    // Render textures keep null here: GL allocates the storage and leaves its contents undefined
    // until something is drawn.
    const void* pixels = nullptr;
    if (!texture.IsRenderTexture()) pixels = static_cast<const Texture2D&>(texture).GetPixels32().data();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels);
    if (texture.IsRenderTexture() && !g.depthBuffer) {
        const auto& rt = static_cast<const RenderTexture&>(texture);
        // With a depth of 0 no buffer is made, and FramebufferFor then finds none to attach.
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

// The white pixel leaves a shader's colour unchanged when multiplied in, so untextured materials
// need no special case.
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
    // Upload returns early for an unchanged revision, so setting this on each call lets a new
    // filter or wrap mode take effect anyway.
    SetSampling(*texture);
    return id;
}

GLuint GlResourceCache::FramebufferFor(RenderTexture& colour, RenderTexture* depth) {
    // This reference stays valid while the next line may insert another entry, because
    // unordered_map does not move its elements.
    const GpuTexture& c = Upload(colour);
    const GpuTexture* d = depth ? &Upload(*depth) : nullptr;
    // Colour 7 without depth is (7, 0), and with its own depth (7, 7), so the two get separate
    // framebuffers.
    auto key = std::make_pair(colour.id(), depth ? depth->id() : 0);
    auto it = framebuffers.find(key);
    // A hit leaves the current binding alone, while building below leaves the new framebuffer
    // bound; callers should bind the result themselves.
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
    // An incomplete framebuffer is stored too, so its error is logged once per pair.
    framebuffers[key] = fbo;
    return fbo;
}

void GlResourceCache::Delete(GpuTexture& t) {
    if (t.texture) glDeleteTextures(1, &t.texture);
    if (t.depthBuffer) glDeleteRenderbuffers(1, &t.depthBuffer);
    t = GpuTexture{};
}

// One list serves meshes and textures, so each id is tried in every map.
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
        // The whole map is walked because one target can be in several pairs: releasing 5 drops
        // (5, 0) and (3, 5) but keeps (3, 0).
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
