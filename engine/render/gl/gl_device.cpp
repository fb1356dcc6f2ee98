/*
 * Turns the engine's draw requests into OpenGL calls and shows the finished picture in the window.
 * BeginFrame decides whether the frame goes straight into the window or into an off-screen
 * texture, and EndFrame copies the texture across. In between, a mesh draw picks a shader program
 * from its material and the stored camera, sets the fixed state, uploads uniforms and issues the
 * call, so SetCamera has to come before the draws it affects. A shadow pass fills a depth texture
 * that later draws sample, and must be closed by EndShadowPass before normal drawing resumes. GL
 * state persists between these methods: each sets what it depends on, while the scissor test and
 * polygon offset are switched off again after use.
 */
#include "engine/render/gl/gl_device.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <optional>

#include "engine/core/debug.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/overlay_batch.hpp"
#include "engine/render/shadow_projection.hpp"
#include "engine/render/texture.hpp"

namespace engine {
namespace {

GLenum ToGl(CompareFunction f) {
    switch (f) {
        case CompareFunction::Never:
            return GL_NEVER;
        case CompareFunction::Less:
            return GL_LESS;
        case CompareFunction::Equal:
            return GL_EQUAL;
        case CompareFunction::LessEqual:
            return GL_LEQUAL;
        case CompareFunction::Greater:
            return GL_GREATER;
        case CompareFunction::NotEqual:
            return GL_NOTEQUAL;
        case CompareFunction::GreaterEqual:
            return GL_GEQUAL;
        // For a depth test, Disabled means that every fragment passes. A stencil comparison of
        // Disabled does not get here, because ApplyState turns the whole stencil test off first.
        case CompareFunction::Disabled:
        case CompareFunction::Always:
            return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

// Bits of one attachment of the window's framebuffer (0: none).
GLint WindowBits(GLenum attachment, GLenum size) {
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    // The size may only be asked of an attachment that exists; for a missing one the query is
    // itself a GL error. The type also stays GL_NONE if the first query fails, so that case counts
    // as 0 bits too.
    if (type == GL_NONE) return 0;
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size, &bits);
    return bits;
}

GLenum ToGl(StencilOp op) {
    switch (op) {
        case StencilOp::Keep:
            return GL_KEEP;
        case StencilOp::Zero:
            return GL_ZERO;
        case StencilOp::Replace:
            return GL_REPLACE;
        // GL's plain INCR and DECR clamp at the ends of the range; the _WRAP forms roll over, so
        // with 8 bits 255 + 1 becomes 0.
        case StencilOp::IncrementSaturate:
            return GL_INCR;
        case StencilOp::DecrementSaturate:
            return GL_DECR;
        case StencilOp::Invert:
            return GL_INVERT;
        case StencilOp::IncrementWrap:
            return GL_INCR_WRAP;
        case StencilOp::DecrementWrap:
            return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

}  // namespace

std::unique_ptr<GlDevice> GlDevice::Create() {
    // The version is major * 10 + minor, so 3.2 gives 32 and is refused. OpenGL ES is refused
    // whatever its number, since its shaders and entry points differ from the desktop core
    // profile.
    if (epoxy_gl_version() < 33 || !epoxy_is_desktop_gl()) {
        Debug::LogError("OpenGL renderer: needs a current OpenGL 3.3 core context (have version " +
                        std::to_string(epoxy_gl_version()) + ")");
        return nullptr;
    }
    std::unique_ptr<GlDevice> device(new GlDevice());
    std::string error;
    // On failure the half-built device is destroyed here. Its destructor copes, because names not
    // yet generated are still 0 and GL ignores 0 in its delete calls.
    if (!device->Init(error)) {
        Debug::LogError("OpenGL renderer: " + error);
        return nullptr;
    }
    return device;
}

bool GlDevice::Init(std::string& error) {
    // Only the interface's programs are sure to draw; the rest are built when
    // first drawn with. Every program the driver keeps costs memory: the lit
    // and unlit ones draw through their variants, and the blit, stencil and
    // shadow ones only with an image effect or shadows.
    const auto ui = static_cast<std::size_t>(ShaderProgram::UI);
    programs[ui] = GlProgram::Build(GlShaderSources::For(ShaderProgram::UI), "", error);
    // Marked by hand because this build bypasses Plain, which would otherwise compile the same
    // program again on its first request.
    programTried[ui] = true;
    if (!programs[ui]) return false;
    plainOverlayProgram =
        GlProgram::Build(GlShaderSources::For(ShaderProgram::UI), "#define PLAIN 1\n", error);
    // DrawOverlay uses both interface programs without a null check, so a device must not come
    // into being without them.
    if (!plainOverlayProgram) return false;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The window has to match what the off-screen target offers, 24 bits of depth and 8 of
    // stencil; with less, frames are drawn off screen.
    windowHasDepthAndStencil = WindowBits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) >= 24 &&
                               WindowBits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE) >= 8;
    glGetError();  // a context without a window framebuffer answers with an error: none to draw into

    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &cache.instanceBuffer);
    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayBuffer);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
    // An overlay vertex is 8 floats (32 bytes): position at byte 0, texture coordinates at 8,
    // colour at 16. DrawOverlay must write its data in this order. The vertex array remembers the
    // buffer and layout, so later only the buffer's contents are replaced.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    // Near shadows only (the light's box is a few tens of metres): 1024 texels
    // keep them sharp, and a 2048 map cost a software rasteriser four times the fill.
    shadowSize = ShadowProjection::MapSize;
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Beyond the map reads the far depth: lit, with no test in the lit program.
    const float farDepth[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farDepth);
    // Sampling returns the result of a comparison instead of the depth: 1 where the fragment's
    // depth is at most the stored one (lit), 0 where something lies nearer to the light. With
    // linear filtering the results of neighbouring texels may be blended, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    // This framebuffer has depth only. Without a colour attachment, drawing and reading colour
    // must be set to none for it to count as complete; the setting belongs to the framebuffer, so
    // once is enough.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The error flag was cleared after the window queries, so an error seen here comes from the
    // buffer, texture or framebuffer setup above.
    if (glGetError() != GL_NO_ERROR) {
        error = "could not set up its buffers";
        return false;
    }
    return true;
}

// The GL context must still be current here, both for these calls and for the programs, which
// delete themselves when the members are destroyed afterwards.
GlDevice::~GlDevice() {
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &overlayVao);
    glDeleteBuffers(1, &overlayBuffer);
    glDeleteTextures(1, &shadowMap);
    glDeleteFramebuffers(1, &shadowFbo);
}

bool GlDevice::WindowFits(int width, int height) const {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window || !windowHasDepthAndStencil) return false;
    // Mesa's software driver holds on to what is drawn into a window that is
    // not on the screen (hundreds of megabytes in a few hundred frames).
    const Uint32 flags = SDL_GetWindowFlags(window);
    if (!(flags & SDL_WINDOW_SHOWN) || (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) return false;
    int w = 0, h = 0;
    // The drawable size is in pixels. On a high-density display it can be larger than the window
    // size in screen units, and the frame's size has to equal the pixels exactly.
    SDL_GL_GetDrawableSize(window, &w, &h);
    return w == width && h == height;
}

void GlDevice::BeginFrame(int width, int height, bool clearScreen) {
    // Straight into the window when it fits: a second colour and depth buffer
    // of the window's size (7.5 MB at 1280x720) and a copy a frame are saved.
    const bool window = WindowFits(width, height);
    if (window != onWindow) {
        // What was drawn before is in the other target, so ReadScreen must refuse until a frame
        // has ended in the new one.
        screenDrawn = false;
        Debug::Log(window ? "OpenGL renderer: drawing straight into the window"
                          : "OpenGL renderer: drawing off screen, then copying to the window");
    }
    onWindow = window;
    if (onWindow) {
        screen.reset();
    } else if (!screen || screen->width() != width || screen->height() != height) {
        screen = std::make_unique<RenderTexture>(width, height, 24);
        screenDrawn = false;
    }
    screenWidth = width;
    screenHeight = height;
    // Order matters: the target is bound first, then the viewport is set, because Clear limits
    // itself to the viewport and would otherwise clear the area left by the last camera.
    SetRenderTarget(nullptr, nullptr);
    SetViewport(0, 0, width, height);
    // No camera drawing to the screen leaves it black, not last frame's picture.
    if (clearScreen) Clear(true, true, Color(0, 0, 0, 1));
    glFrontFace(GL_CW);  // the world is left-handed: front faces are clockwise
}

void GlDevice::EndFrame() {
    // Needs a BeginFrame before it: that call creates the off-screen target whenever the window is
    // not drawn into directly.
    if (!onWindow) {
        GLuint fbo = cache.FramebufferFor(*screen, screen.get());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Source and destination have the same size, so pixels are copied one to one and nearest
        // filtering loses nothing. The scissor test would clip this copy, which is one reason why
        // the methods that enable it also disable it.
        glBlitFramebuffer(0, 0, screenWidth, screenHeight, 0, 0, screenWidth, screenHeight,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    screenDrawn = true;
    // Drawing between frames (Graphics calls in Update) still goes to the bound target.
    BindTarget();
}

void GlDevice::BindTarget() {
    // The window's framebuffer keeps its own depth: a texture's depth cannot go with it.
    if (!colourTarget && onWindow) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    RenderTexture* colour = colourTarget ? colourTarget : screen.get();
    // The screen's depth is used only along with the screen's colour. A texture target gets the
    // depth that SetRenderTarget recorded, so the two are not mixed.
    RenderTexture* depth = depthTarget ? depthTarget : (colourTarget ? nullptr : screen.get());
    // Before the first frame there may be neither a target nor a screen; the current binding is
    // then left as it is.
    if (!colour) return;
    glBindFramebuffer(GL_FRAMEBUFFER, cache.FramebufferFor(*colour, depth));
}

// The pointers are kept, not owned: EndFrame and EndShadowPass bind them again, so a target has to
// outlive its use here or be replaced first. Null for both selects the screen. The viewport is not
// changed and has to be set separately.
void GlDevice::SetRenderTarget(RenderTexture* colour, RenderTexture* depth) {
    colourTarget = colour;
    // The screen keeps its own depth; a texture without a named depth uses its own.
    depthTarget = depth ? depth : colour;
    BindTarget();
}

void GlDevice::SetViewport(int x, int y, int width, int height) {
    viewport[0] = x;
    viewport[1] = y;
    // A zero or negative size becomes 1: GL rejects negative sizes, and Clear uses the same
    // numbers for its scissor box.
    viewport[2] = std::max(1, width);
    viewport[3] = std::max(1, height);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void GlDevice::Clear(bool colour, bool depth, Color value) {
    GLbitfield bits = 0;
    if (colour) {
        // glClear obeys the write masks, and earlier draws may have left them off (DrawOverlay
        // turns depth writes off, a material may narrow the stencil mask). Without opening them
        // first, parts of the buffers would keep their old contents.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(value.r, value.g, value.b, value.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClearDepth(1.0);
        glClearStencil(0);
        bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (!bits) return;
    // glClear ignores the viewport and would wipe the whole target. The scissor box confines it to
    // the current viewport, so a camera covering half the screen leaves the other half alone.
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

void GlDevice::SetCamera(const CameraState& state) {
    camera = state;
    // A new number marks the uniforms held by the programs as out of date; SetCameraUniforms
    // compares it and uploads again on a program's next use.
    ++cameraSerial;
}

GlProgram* GlDevice::Plain(ShaderProgram kind) {
    // The kind indexes arrays of 7 entries, so a shader kind with a value of 7 or more needs
    // larger arrays in the header.
    const auto i = static_cast<std::size_t>(kind);
    if (!programTried[i]) {
        // Set before building, so that a failure is remembered too: the slot stays null and later
        // draws return at once instead of compiling and logging every frame.
        programTried[i] = true;
        std::string error;
        programs[i] = GlProgram::Build(GlShaderSources::For(kind), "", error);
        // What a failed program would draw is left out; the rest of the frame goes on.
        if (!programs[i]) Debug::LogError("OpenGL renderer: a shader program failed: " + error);
    }
    return programs[i].get();
}

GlProgram* GlDevice::ProgramFor(const Material& material, bool sourceTexture) {
    const ShaderProgram kind = material.shader()->program;
    if (kind != ShaderProgram::Lit && kind != ShaderProgram::Unlit) return Plain(kind);
    GlShaderVariant variant;
    // The variant depends on the camera as well as the material, so the same material can use
    // several programs in a frame. Fog that is off counts as mode 0 whatever mode the camera
    // holds, which keeps such cameras on one variant.
    variant.fogMode = camera.fog ? camera.fogMode : 0;
    // Only lit programs vary with shadows; an unlit material therefore does not get a second,
    // identical program when shadows are switched on.
    variant.shadows = camera.shadows && shadowReceiver && kind == ShaderProgram::Lit;
    variant.textured = sourceTexture || material.GetTexture("_MainTex") != nullptr;
    variant.twoSided = kind == ShaderProgram::Lit && material.shader()->cull == CullMode::Off;
    auto key = std::make_pair(static_cast<int>(kind), variant.key());
    auto it = variants.find(key);
    if (it == variants.end()) {
        std::string error;
        auto built = GlProgram::Build(GlShaderSources::For(kind), variant.Defines(), error);
        // A variant that fails is logged once and drawn with the plain program from then on.
        if (!built) Debug::LogError("OpenGL renderer: shader variant failed: " + error);
        it = variants.emplace(key, std::move(built)).first;
    }
    return it->second ? it->second.get() : Plain(kind);
}

void GlDevice::ApplyState(const Material& material) {
    const Shader& s = *material.shader();
    switch (s.blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that the target's coverage builds up: 0.5 drawn over
            // 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. With the colour factors it would be 0.25 + 0.25 =
            // 0.5, and the target would stay too transparent.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
    }
    // The test stays enabled even for materials that always pass, because GL also stops writing
    // depth when the test is disabled. zTest Always with zWrite on depends on this.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(ToGl(s.zTest));
    glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
    if (s.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    const StencilState& st = material.stencil;
    if (st.comparison == CompareFunction::Disabled) {
        glDisable(GL_STENCIL_TEST);
    } else {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(ToGl(st.comparison), st.ref, static_cast<GLuint>(st.readMask));
        glStencilOp(ToGl(st.failOperation), ToGl(st.zFailOperation), ToGl(st.passOperation));
        // The mask stays in force after this draw; Clear resets it to all bits before it clears
        // the stencil.
        glStencilMask(static_cast<GLuint>(st.writeMask));
    }
}

void GlDevice::BindMaterial(GlProgram& program, const Material& material, const Texture* mainOverride) {
    glUseProgram(program.id());
    for (const GlProgram::MaterialUniform& u : program.materialUniforms()) {
        switch (u.kind) {
            case GlProgram::UniformKind::Color: {
                Color c = material.GetColor(u.name);
                glUniform4f(u.location, c.r, c.g, c.b, c.a);
                break;
            }
            case GlProgram::UniformKind::Float:
                glUniform1f(u.location, material.GetFloat(u.name));
                break;
            case GlProgram::UniformKind::Texture: {
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
                bool main = mainOverride && u.name == "_MainTex";
                // Holding the shared pointer until the end of the case keeps the texture alive
                // while its raw pointer is in use. A blit's source replaces only "_MainTex"; other
                // textures still come from the material.
                std::shared_ptr<Texture> owned = main ? nullptr : material.GetTexture(u.name);
                glBindTexture(GL_TEXTURE_2D, cache.TextureFor(main ? mainOverride : owned.get()));
                break;
            }
        }
    }
    // Back to unit 0, so that a later texture bind elsewhere does not replace a texture on one of
    // the material's units.
    glActiveTexture(GL_TEXTURE0);
}

void GlDevice::SetCameraUniforms(GlProgram& p) {
    // Texture bindings belong to the context, not to the program, so the shadow map is bound on
    // every call, ahead of the early return below.
    glActiveTexture(GL_TEXTURE0 + GlProgram::ShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glActiveTexture(GL_TEXTURE0);
    // Uniforms stay with their program: set them once per camera.
    if (p.cameraSerial == cameraSerial) return;
    p.cameraSerial = cameraSerial;
    // A program that lacks one of these uniforms has location -1, which GL ignores without an
    // error, so one list serves all variants.
    glUniformMatrix4fv(p.view, 1, GL_FALSE, camera.view.m);
    glUniformMatrix4fv(p.projection, 1, GL_FALSE, camera.projection.m);
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, camera.shadowMatrix.m);
    glUniform3f(p.lightDir, camera.lightDirection.x, camera.lightDirection.y, camera.lightDirection.z);
    glUniform3f(p.lightColor, camera.lightColor.r, camera.lightColor.g, camera.lightColor.b);
    glUniform3f(p.ambient, camera.ambient.r, camera.ambient.g, camera.ambient.b);
    glUniform3f(p.cameraPos, camera.position.x, camera.position.y, camera.position.z);
    glUniform1i(p.fogMode, camera.fog ? camera.fogMode : 0);
    glUniform4f(p.fogColor, camera.fogColor.r, camera.fogColor.g, camera.fogColor.b, camera.fogColor.a);
    glUniform3f(p.fogParams, camera.fogStart, camera.fogEnd, camera.fogDensity);
    glUniform1i(p.shadows, camera.shadows ? 1 : 0);
    glUniform1f(p.shadowStrength, camera.shadowStrength);
}

// Gives all vertices one model matrix through attributes 4 to 7, one column each, so the same
// shader serves single and instanced draws. Switching the arrays off changes the bound vertex
// array, so the mesh's must be bound already; an earlier instanced draw may have left them on.
void GlDevice::SetModelConstant(const Matrix4x4& model) {
    for (GLuint i = 0; i < 4; ++i) {
        glDisableVertexAttribArray(4 + i);
        glVertexAttrib4fv(4 + i, &model.m[i * 4]);
    }
}

void GlDevice::BindInstances(const std::vector<Matrix4x4>& models) {
    glBindBuffer(GL_ARRAY_BUFFER, cache.instanceBuffer);
    // New storage for each batch lets the driver keep the old contents for draws still in progress
    // instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size() * sizeof(Matrix4x4)), models.data(),
                 GL_STREAM_DRAW);
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(4 + i);
        // Column i starts i * 16 bytes into the matrix (column 2 at byte 32), and the stride steps
        // to the next matrix. A divisor of 1 advances once per instance instead of once per
        // vertex. All this is recorded in the bound vertex array, so the mesh's must be bound
        // first.
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                              reinterpret_cast<void*>(static_cast<std::size_t>(i) * 4 * sizeof(float)));
        glVertexAttribDivisor(4 + i, 1);
    }
}

const GlResourceCache::GpuMesh* GlDevice::PrepareMeshDraw(const Mesh& mesh, const Material& material) {
    const GlResourceCache::GpuMesh* gpu = cache.MeshFor(mesh);
    if (!gpu || gpu->indexCount == 0) return nullptr;
    GlProgram* program = ProgramFor(material);
    if (!program) return nullptr;
    ApplyState(material);
    BindMaterial(*program, material, nullptr);
    SetCameraUniforms(*program);
    // Left bound for the caller, which still has to supply the model matrices in attributes 4 to 7
    // and unbind it after drawing.
    glBindVertexArray(gpu->vao);
    return gpu;
}

void GlDevice::UnbindInstances() {
    // Only the divisors are reset; the arrays stay enabled until SetModelConstant turns them off
    // for a single draw.
    for (GLuint i = 0; i < 4; ++i) glVertexAttribDivisor(4 + i, 0);
}

void GlDevice::Draw(const Mesh& mesh, const Material& material, const Matrix4x4& model) {
    const GlResourceCache::GpuMesh* gpu = PrepareMeshDraw(mesh, material);
    if (!gpu) return;
    SetModelConstant(model);
    glDrawElements(GL_TRIANGLES, gpu->indexCount, gpu->indexType, nullptr);
    glBindVertexArray(0);
    ++stats.drawCalls;
    ++stats.instances;
    stats.triangles += gpu->indexCount / 3;
}

void GlDevice::DrawInstanced(const Mesh& mesh, const Material& material,
                             const std::vector<Matrix4x4>& models) {
    if (models.empty()) return;
    const GlResourceCache::GpuMesh* gpu = PrepareMeshDraw(mesh, material);
    if (!gpu) return;
    BindInstances(models);
    glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, gpu->indexType, nullptr,
                            static_cast<GLsizei>(models.size()));
    UnbindInstances();
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.instances += static_cast<int>(models.size());
    // The count is per mesh times copies: 36 indices and 10 models add 12 * 10 = 120 triangles,
    // though only one draw call.
    stats.triangles += gpu->indexCount / 3 * static_cast<int>(models.size());
}

void GlDevice::BeginShadowPass(const Matrix4x4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    // Set directly, not through SetViewport, so the stored viewport survives for EndShadowPass to
    // restore.
    glViewport(0, 0, shadowSize, shadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    // Both faces cast: open meshes (planes, road strips) have only one.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep slopes. Without it,
    // rounding would let surfaces shadow themselves in stripes.
    glPolygonOffset(1.5f, 2.0f);
    if (!shadowProgramTried) {
        shadowProgramTried = true;
        std::string error;
        shadowProgram = GlProgram::Build(GlShaderSources::ShadowCaster(), "", error);
        // Without it the map stays clear: everything is lit.
        if (!shadowProgram) Debug::LogError("OpenGL renderer: the shadow program failed: " + error);
    }
    if (!shadowProgram) return;
    glUseProgram(shadowProgram->id());
    glUniformMatrix4fv(shadowProgram->lightViewProjection, 1, GL_FALSE, lightViewProjection.m);
}

void GlDevice::DrawShadowCasters(const Mesh& mesh, const std::vector<Matrix4x4>& models) {
    // BeginShadowPass has already cleared the map and logged the failure; the pass can still be
    // run through and ended normally.
    if (!shadowProgram) return;
    const GlResourceCache::GpuMesh* gpu = cache.MeshFor(mesh);
    if (!gpu || gpu->indexCount == 0 || models.empty()) return;
    glBindVertexArray(gpu->vao);
    BindInstances(models);
    glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, gpu->indexType, nullptr,
                            static_cast<GLsizei>(models.size()));
    UnbindInstances();
    ++stats.drawCalls;
}

// Needed even if nothing was cast: it takes drawing back from the shadow map to the current target
// and its viewport, and stops the depth offset from shifting ordinary meshes.
void GlDevice::EndShadowPass() {
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    BindTarget();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void GlDevice::Blit(Texture* source, const Material& material) {
    const ShaderProgram kind = material.shader()->program;
    if (kind == ShaderProgram::Lit || kind == ShaderProgram::Unlit) {
        BlitWithMeshProgram(source, material);
        return;
    }
    GlProgram* program = ProgramFor(material);
    if (!program) return;
    ApplyState(material);
    BindMaterial(*program, material, source);
    // The core profile refuses to draw without a vertex array, so an empty one is bound. No vertex
    // data is supplied; the vertex shader has to place the three corners itself.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats.drawCalls;
}

void GlDevice::BlitWithMeshProgram(Texture* source, const Material& material) {
    // Mesh shaders read vertex data: a quad in clip space through identity matrices.
    if (!screenQuad) {
        screenQuad = std::make_unique<Mesh>();
        screenQuad->name = "Blit quad";
        screenQuad->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        screenQuad->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        screenQuad->triangles = {0, 1, 2, 0, 2, 3};
    }
    const GlResourceCache::GpuMesh* gpu = cache.MeshFor(*screenQuad);
    if (!gpu) return;
    CameraState saved = camera;
    // The default camera replaces the scene's for this draw, so that the quad's clip-space corners
    // are not moved by its view. It must be set before ProgramFor, which chooses the variant from
    // it, and the saved one is put back on both ways out.
    SetCamera(CameraState{});
    camera.ambient = Color::white();  // a lit material shows its own colour
    GlProgram* program = ProgramFor(material, source != nullptr);
    if (!program) {
        SetCamera(saved);
        return;
    }
    ApplyState(material);
    // After ApplyState, which enables both according to the material: the quad has to cover the
    // target whatever depth is there and whichever way it faces. With the test off, depth is not
    // written either.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    BindMaterial(*program, material, source);
    SetCameraUniforms(*program);
    glBindVertexArray(gpu->vao);
    SetModelConstant(Matrix4x4::identity());
    glDrawElements(GL_TRIANGLES, gpu->indexCount, gpu->indexType, nullptr);
    glBindVertexArray(0);
    SetCamera(saved);
    ++stats.drawCalls;
}

void GlDevice::DrawOverlay(const OverlayBatch& batch) {
    const auto& quads = batch.Quads();
    if (quads.empty()) return;
    // Quads without a texture (OverlayBatch::Flatten takes it from those of
    // one colour) are drawn without reading one: a software rasteriser pays
    // for the read on every pixel.
    std::vector<float> data;
    std::vector<bool> plain(quads.size(), false);
    // A quad becomes two triangles, 6 vertices of 8 floats, so 48 floats. Corners 0 and 2 are
    // repeated along the shared diagonal.
    data.reserve(quads.size() * 6 * 8);
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const OverlayQuad& q = quads[i];
        const Color colour = q.color;
        plain[i] = !q.texture;
        for (int corner : {0, 1, 2, 0, 2, 3}) {
            const Vector2 p = q.corners[static_cast<std::size_t>(corner)];
            const Vector2 uv = q.uvs[static_cast<std::size_t>(corner)];
            data.insert(data.end(), {p.x, p.y, uv.x, uv.y, colour.r, colour.g, colour.b, colour.a});
        }
    }
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    GlProgram* bound = nullptr;
    // One draw per run of quads sharing a texture (or being plain) and a scissor.
    std::size_t start = 0;
    while (start < quads.size()) {
        std::size_t end = start + 1;
        const OverlayQuad& first = quads[start];
        auto sameRun = [&](std::size_t i) {
            const OverlayQuad& q = quads[i];
            // Only neighbouring quads are joined, never reordered, because blending depends on the
            // order. With equal scissors, the sequence plain, plain, A, A, B takes three draws,
            // starting at quads 0, 2 and 4. The rectangle is compared only when scissoring is on.
            return plain[i] == plain[start] && (plain[i] || q.texture == first.texture) &&
                   q.scissored == first.scissored &&
                   (!q.scissored ||
                    (q.scissor.x == first.scissor.x && q.scissor.y == first.scissor.y &&
                     q.scissor.width == first.scissor.width && q.scissor.height == first.scissor.height));
        };
        while (end < quads.size() && sameRun(end)) ++end;
        GlProgram* program = plain[start] ? plainOverlayProgram.get()
                                          : programs[static_cast<std::size_t>(ShaderProgram::UI)].get();
        // Uniforms are set only when the program changes, so runs that differ just in texture or
        // scissor skip this.
        if (program != bound) {
            bound = program;
            glUseProgram(program->id());
            glUniform2f(program->screenSize, static_cast<float>(batch.width()),
                        static_cast<float>(batch.height()));
        }
        if (first.scissored) {
            glEnable(GL_SCISSOR_TEST);
            // GL measures the scissor from the bottom edge, the overlay from the top. In a batch
            // 720 high, a rectangle from y 100 to 150 starts at 720 - 150 = 570. Negative sizes
            // are raised to 0, since GL would reject them and keep the previous box.
            glScissor(static_cast<GLint>(first.scissor.x),
                      static_cast<GLint>(static_cast<float>(batch.height()) - first.scissor.yMax()),
                      static_cast<GLsizei>(std::max(0.0f, first.scissor.width)),
                      static_cast<GLsizei>(std::max(0.0f, first.scissor.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (!plain[start]) glBindTexture(GL_TEXTURE_2D, cache.TextureFor(first.texture));
        // Positions in the buffer follow the quads: the run of quads 2 and 3 starts at vertex 12
        // and has 12 vertices.
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6), static_cast<GLsizei>((end - start) * 6));
        ++stats.drawCalls;
        start = end;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

// Reads from the framebuffer bound at the moment, with rows from the bottom up as GL stores them.
// The pixels are written straight into `out`, so Color32 has to be four bytes in the order red,
// green, blue, alpha.
bool GlDevice::ReadPixels(int x, int y, int width, int height, std::vector<Color32>& out) {
    out.resize(static_cast<std::size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return glGetError() == GL_NO_ERROR;
}

bool GlDevice::ReadScreen(int& width, int& height, std::vector<Color32>& out) {
    if (!screenDrawn || (!onWindow && !screen)) return false;
    width = screenWidth;
    height = screenHeight;
    // The caller's target is remembered and bound again afterwards, whether or not the read
    // succeeded, so a screenshot does not redirect later drawing.
    RenderTexture* colour = colourTarget;
    RenderTexture* depth = depthTarget;
    SetRenderTarget(nullptr, nullptr);
    bool ok = ReadPixels(0, 0, width, height, out);
    SetRenderTarget(colour, depth);
    return ok;
}

}  // namespace engine
