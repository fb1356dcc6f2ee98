/*
 * Draws a scene once per call: each enabled camera culls the shared renderer grid into draw items
 * and shadow casters, fills the light's shadow map, then draws opaque items, queued instances and
 * transparent items, with command buffers and image effects run around these steps. Overlays
 * follow on the screen, and last the objects whose visibility changed are told. The frame number
 * ties the steps together: culling stamps it on the renderers it keeps, and the visibility update
 * compares against it. Temporary textures and queued instances are shared by all cameras of a
 * frame and let go only after the overlays.
 */
#include "engine/render/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/debug.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/command_buffer.hpp"
#include "engine/render/command_buffer_runner.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/gpu_resource_queue.hpp"
#include "engine/render/image_effect.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/png_codec.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/renderer_grid.hpp"
#include "engine/render/shadow_projection.hpp"
#include "engine/render/world_bounds.hpp"

namespace engine {
namespace {

// Destroying an older renderer leaves this alone; destroying the one named here sets it to null.
Renderer* current = nullptr;

// Where distances are measured from: the camera's position, and its view
// axis unless distances are straight (spherical).
struct Eye {
    Vector3 position;
    Vector3 forward;
    bool spherical;
};

float DistanceTo(const Eye& eye, const Bounds& b) {
    if (eye.spherical) return Vector3::Distance(eye.position, b.ClosestPoint(eye.position));
    const Vector3 fwd = eye.forward;
    // How far the box reaches along the view axis; taking it off the centre's depth gives the
    // depth of the nearest point. With forward (0, 0, 1), a centre 10 ahead and extents of 2, the
    // result is 8. It turns negative when the box straddles the camera's plane.
    float reach =
        std::fabs(fwd.x) * b.extents.x + std::fabs(fwd.y) * b.extents.y + std::fabs(fwd.z) * b.extents.z;
    return Vector3::Dot(b.center - eye.position, fwd) - reach;
}

std::vector<ImageEffect*> ActiveImageEffects(const Camera& camera) {
    std::vector<ImageEffect*> effects;
    for (ImageEffect* e : camera.gameObject()->GetComponents<ImageEffect>()) {
        if (e->isActiveAndEnabled()) effects.push_back(e);
    }
    return effects;
}

void Notify(MeshRenderer& r, bool visible) {
    // Weak references are collected before anything is called, because a callback may remove or
    // destroy components of this object while the loop is running.
    std::vector<Ref<Component>> targets;
    for (const auto& c : r.gameObject()->Components()) targets.emplace_back(c.get());
    for (Ref<Component>& ref : targets) {
        Component* c = ref.get();
        if (!c || c->IsDestroyed()) continue;
        if (visible) {
            GuardedCall(*c, "OnBecameVisible", [c] { c->OnBecameVisible(); });
        } else {
            GuardedCall(*c, "OnBecameInvisible", [c] { c->OnBecameInvisible(); });
        }
    }
}

}  // namespace

Renderer::Renderer(std::unique_ptr<GraphicsDevice> d) : device(std::move(d)) {
    current = this;
    GraphicsDevice::SetCurrent(device.get());
    width = std::max(1, Screen::width);
    height = std::max(1, Screen::height);
    copyMaterial = std::make_shared<Material>(Shader::Find("Hidden/BlitCopy"));
}

Renderer::~Renderer() {
    // Both globals are cleared only if they still name this renderer and its device, so one made
    // later keeps its place.
    if (current == this) current = nullptr;
    if (GraphicsDevice::Current() == device.get()) GraphicsDevice::SetCurrent(nullptr);
}

Renderer* Renderer::Current() {
    return current;
}

void Renderer::Shutdown() {
    // Gives up the renderer's hold on queued meshes, materials and temporary textures while the
    // device still exists.
    queued.clear();
    temporaries.clear();
}

void Renderer::SetViewportSize(int w, int h) {
    if (w <= 0 || h <= 0) return;  // minimised: keep the last size
    width = w;
    height = h;
    // Render reads the size back from Screen at the start of each frame, so writing only the
    // members would not last.
    Screen::width = w;
    Screen::height = h;
}

void Renderer::Render(Scene& scene) {
    auto start = std::chrono::steady_clock::now();
    // The first frame has no earlier start to measure from, so recording begins with the second.
    if (frame > 0) {
        frameTimes.Record(std::chrono::duration<float, std::milli>(start - lastFrameStart).count());
    }
    lastFrameStart = start;
    // Raised before any culling: UpdateVisibility takes a stamp other than this number to mean
    // that no camera saw the renderer.
    ++frame;
    width = std::max(1, Screen::width);
    height = std::max(1, Screen::height);
    renderingScene = &scene;
    // A renderer constructed after this one will have made its own device current, so this is set
    // again each frame.
    GraphicsDevice::SetCurrent(device.get());
    device->stats = DeviceStats{};
    stats = RenderStats{};
    for (Temp& t : temporaries) t.usedThisFrame = false;

    device->ReleaseResources(GpuResourceQueue::TakeReleased());
    // Has to come before the cameras: renderers that Cull marked as moved last frame are filed
    // again here.
    RendererGrid::Shared().Refresh();
    const std::vector<Camera*> cameras = Camera::CamerasIn(&scene);
    device->BeginFrame(width, height, !FirstScreenCameraClearsItAll(cameras));
    for (Camera* camera : cameras) {
        Ref<Camera> alive(camera);
        if (!alive || !camera->isActiveAndEnabled()) continue;  // an earlier camera's effect switched it off
        ++stats.cameras;
        RenderCamera(*camera);
    }

    // The last camera may have left a texture or a partial viewport bound, and overlays belong on
    // the whole screen.
    device->SetRenderTarget(nullptr, nullptr);
    device->SetViewport(0, 0, width, height);
    overlay.Reset(width, height);
    Overlays::Run(overlay);
    if (showFrameTimes) frameTimes.Draw(overlay);
    // Flattening only saves a rasteriser's pixels: a null device draws none.
    if (!device->IsNull()) overlay.Flatten();
    device->DrawOverlay(overlay);
    device->EndFrame();

    // Each camera goes through the same queue, in its shadow pass and again in its opaque pass, so
    // it can be emptied only when all are done.
    queued.clear();
    // Temporaries nobody asked for this frame go; the rest wait for the next.
    temporaries.erase(std::remove_if(temporaries.begin(), temporaries.end(),
                                     [](const Temp& t) { return !t.usedThisFrame; }),
                      temporaries.end());
    // Until this point inUse stays set, so Temporary never hands the same texture out twice within
    // a frame.
    for (Temp& t : temporaries) t.inUse = false;

    // Comes after EndFrame, so visibility callbacks run when the picture is complete.
    UpdateVisibility(scene);
    stats.device = device->stats;
    renderingScene = nullptr;
}

void Renderer::FitViewport(RenderTexture* target) {
    // A null target stands for the screen, whose size is the renderer's own.
    device->SetViewport(0, 0, target ? target->width() : width, target ? target->height() : height);
}

RenderTexture* Renderer::Temporary(int w, int h) {
    for (Temp& t : temporaries) {
        if (!t.inUse && t.texture->width() == w && t.texture->height() == h) {
            t.inUse = t.usedThisFrame = true;
            return t.texture.get();
        }
    }
    // The raw pointer handed out survives growth of the vector, since the entry holds the texture
    // through a shared pointer.
    temporaries.push_back({std::make_shared<RenderTexture>(w, h, 24), true, true});
    return temporaries.back().texture.get();
}

// A clear of the whole screen costs the software rasteriser as much as a
// full-screen draw: skip the frame's own when the first camera on the screen
// clears all of it anyway.
bool Renderer::FirstScreenCameraClearsItAll(const std::vector<Camera*>& cameras) {
    for (Camera* camera : cameras) {
        // Cameras that are off or draw into a texture leave the screen alone. The first one past
        // this test decides the answer, and later cameras are not looked at.
        if (!camera->isActiveAndEnabled() || camera->targetTexture) continue;
        const bool clears = camera->clearFlags == CameraClearFlags::Skybox ||
                            camera->clearFlags == CameraClearFlags::SolidColor;
        const Rect& r = camera->rect;
        const bool whole = r.x <= 0.0f && r.y <= 0.0f && r.x + r.width >= 1.0f && r.y + r.height >= 1.0f;
        // With image effects the camera clears a temporary instead of the screen, so its clear
        // does not count. Nor does a partial one: x 0.5 with width 0.5 reaches the right edge but
        // leaves the left half as it was.
        return clears && whole && ActiveImageEffects(*camera).empty();
    }
    return false;
}

void Renderer::RenderCamera(Camera& camera) {
    const std::vector<ImageEffect*> effects = ActiveImageEffects(camera);
    RenderTexture* target = camera.targetTexture.get();
    RenderTexture* source = target;
    // Effects must be able to read what the camera drew, so a screen camera draws into a temporary
    // first. One with its own texture already has something readable.
    if (!effects.empty() && !target) source = Temporary(width, height);

    // Screen cameras measure their rectangle against the drawable size.
    Rect r = camera.pixelRect();
    device->SetRenderTarget(source, source);
    device->SetViewport(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                        static_cast<int>(r.height));
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            device->Clear(true, true, RenderSettings::skyColor);
            break;
        case CameraClearFlags::SolidColor:
            device->Clear(true, true, camera.backgroundColor);
            break;
        case CameraClearFlags::Depth:
            // Keeps the colours in the target but forgets their depth, so this camera draws on top
            // of what is there.
            device->Clear(false, true, Color::black());
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    // The light first: its shadow casters are gathered with what the camera sees.
    Light* light = Light::Brightest(renderingScene);
    bool shadows = light && light->shadows == LightShadows::Simple;
    Vector3 lightDirection = light ? light->transform()->forward().normalized() : Vector3::zero();
    // The identity is only a filler when there are no shadows: Cull and DrawItems are then given
    // null instead of anything built from it.
    Matrix4x4 lightViewProjection = shadows
                                        ? ShadowProjection::Fit(camera, lightDirection, light->shadowDistance)
                                        : Matrix4x4::identity();
    // Kept from frame to frame with their storage; a caster list left empty is skipped.
    std::vector<DrawItem>& items = cameraItems;
    Casters& casters = cameraCasters;
    items.clear();
    // The mesh keys stay in the map, so a key may be followed only once Cull has filled its list
    // again.
    for (auto& entry : casters) entry.second.clear();
    Cull(camera, shadows ? &lightViewProjection : nullptr, items, casters);

    CameraState state;
    state.view = camera.worldToCameraMatrix();
    state.projection = camera.projectionMatrix();
    state.position = camera.transform()->position();
    state.ambient = RenderSettings::ambientLight;
    state.fog = RenderSettings::fog;
    // Handed over as the enum's number: 1 for linear, 2 for exponential, 3 for exponential
    // squared.
    state.fogMode = static_cast<int>(RenderSettings::fogMode);
    state.fogColor = RenderSettings::fogColor;
    state.fogStart = RenderSettings::fogStartDistance;
    state.fogEnd = RenderSettings::fogEndDistance;
    state.fogDensity = RenderSettings::fogDensity;
    if (light) {
        state.lightDirection = lightDirection;
        state.lightColor = light->color * light->intensity;
        if (shadows) {
            DrawShadows(camera, *light, lightViewProjection, casters, state);
            // The shadow pass draws into the shadow map, so the camera's own target and viewport
            // have to be put back before anything else is drawn.
            device->SetRenderTarget(source, source);
            device->SetViewport(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                                static_cast<int>(r.height));
        }
    }
    // Must follow DrawShadows, which fills in the shadow fields of the state.
    device->SetCamera(state);

    RunBuffers(camera, static_cast<int>(CameraEvent::BeforeForwardOpaque), source);
    const Frustum lightBox(lightViewProjection);
    DrawItems(items, false, shadows ? &lightBox : nullptr);
    // Queued instances are checked against the camera's layers but not against its view, and their
    // material's queue is not consulted: they come between the opaque and the transparent items
    // whatever it says.
    for (const Queued& q : queued) {
        if (LayerMask(camera.cullingMask).Contains(q.layer) && q.mesh && q.material && !q.matrices.empty()) {
            device->DrawInstanced(*q.mesh, *q.material, q.matrices);
        }
    }
    RunBuffers(camera, static_cast<int>(CameraEvent::AfterForwardOpaque), source);
    DrawItems(items, true);
    RunBuffers(camera, static_cast<int>(CameraEvent::BeforeImageEffects), source);
    if (!effects.empty()) {
        Ref<Camera> alive(&camera);
        RunImageEffects(camera, source);
        if (!alive) return;  // an effect destroyed its own camera
    }
    RunBuffers(camera, static_cast<int>(CameraEvent::AfterImageEffects), source);
    RunBuffers(camera, static_cast<int>(CameraEvent::AfterEverything), source);
}

void Renderer::Cull(Camera& camera, const Matrix4x4* lightViewProjection, std::vector<DrawItem>& items,
                    Casters& casters) {
    const Matrix4x4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const Frustum frustum(viewProjection);
    // Without a light this merely repeats the camera's volume. No Shades bit is set in that case,
    // so it is not tested.
    const Frustum lightBox(lightViewProjection ? *lightViewProjection : viewProjection);
    Bounds area = Frustum::WorldBox(viewProjection);
    if (lightViewProjection) {
        Bounds lit = Frustum::WorldBox(*lightViewProjection);
        // One box around both volumes lets a single query serve both. If the view spans x 0 to 50
        // and the light's box -20 to 30, the area spans -20 to 50.
        area.SetMinMax(Vector3::Min(area.min(), lit.min()), Vector3::Max(area.max(), lit.max()));
    }
    // A cell inside a volume holds only renderers inside it, which need no test of their own.
    enum : unsigned { Seen = 1, Shades = 2, SeenInside = 4, ShadesInside = 8 };
    auto classify = [](const Frustum& f, const Bounds& cell, unsigned crossing, unsigned inside) {
        // For the camera, a crossing cell gives 1 (Seen) and an inside cell 5 (Seen and
        // SeenInside); for the light these are 2 and 10. A cell inside the view that crosses the
        // light's box therefore ends up as 7, and one outside both as 0.
        switch (f.Classify(cell)) {
            case Frustum::Overlap::Outside:
                return 0u;
            case Frustum::Overlap::Crossing:
                return crossing;
            case Frustum::Overlap::Inside:
                return crossing | inside;
        }
        return crossing;
    };
    const LayerMask mask(camera.cullingMask);
    RendererGrid& grid = RendererGrid::Shared();
    seenScratch.clear();
    castScratch.clear();
    // One walk over the grid for the camera and the shadow casters (every
    // opaque caster inside the light's box, seen or not: one behind the
    // camera can shade what it sees).
    grid.Query(
        area,
        [&](const Bounds& cell) {
            unsigned m = classify(frustum, cell, Seen, SeenInside);
            if (lightViewProjection) m |= classify(lightBox, cell, Shades, ShadesInside);
            return m;
        },
        [&](MeshRenderer* r, unsigned m) {
            // Active and enabled, read in place: this runs for every renderer near a view.
            const GameObject* go = r->gameObject();
            if (r->IsDestroyed() || !r->enabled() || !go || !go->activeInHierarchy()) return;
            // The grid is shared between scenes, so renderers of other scenes turn up here and
            // must be dropped.
            if (go->scene() != renderingScene || !mask.Contains(go->layer)) return;
            Mesh* mesh = r->mesh();
            if (!mesh) return;
            Bounds box = r->gridBounds;
            if (mesh != r->gridMesh) {
                // Another mesh since it was filed: measured now, filed again next frame.
                box = WorldBounds(mesh->bounds, r->transform()->localToWorldMatrix());
                grid.MarkMoved(r);
                m &= ~(SeenInside | ShadesInside);  // not where its cell says
            }
            if ((m & Seen) && ((m & SeenInside) || frustum.Intersects(box))) seenScratch.push_back(r);
            // One material at or below queue 2500 is enough for the renderer to cast. A mesh with
            // materials at 2450 and 3000 casts, while one with only 3000 does not.
            if ((m & Shades) && r->castShadows && ((m & ShadesInside) || lightBox.Intersects(box)) &&
                std::any_of(r->materials.begin(), r->materials.end(), [](const auto& mat) {
                    return mat && mat->renderQueue() <= RenderQueue::GeometryLast;
                }))
                castScratch.push_back(r);
        });
    // Creation order, as ties in the drawing order have always been broken.
    auto created = [](const MeshRenderer* a, const MeshRenderer* b) {
        return a->GetInstanceID() < b->GetInstanceID();
    };
    // The walk delivers renderers cell by cell; sorting makes the lists independent of how the
    // grid is laid out.
    std::sort(seenScratch.begin(), seenScratch.end(), created);
    std::sort(castScratch.begin(), castScratch.end(), created);
    const float far = camera.farClipPlane;
    const Transform* view = camera.transform();
    const Eye eye{view->position(), view->forward(), camera.layerCullSpherical};
    for (MeshRenderer* r : seenScratch) {
        Mesh* mesh = r->mesh();
        Matrix4x4 model = r->transform()->localToWorldMatrix();
        Bounds box = mesh == r->gridMesh ? r->gridBounds : WorldBounds(mesh->bounds, model);
        float distance = DistanceTo(eye, box);
        float limit = camera.CullDistance(r->gameObject()->layer);
        // A layer's limit matters only when it is shorter than the far plane, where the frustum
        // already cuts. Distance is to the near side of the box, so with a limit of 200 an object
        // centred at 210 and reaching 20 towards the camera stays. Casters are listed separately,
        // so one dropped here can still throw a shadow.
        if (limit < far && distance > limit) continue;
        // Several cameras may see the same renderer in a frame; the stamp lets it into the list
        // once.
        if (r->seenFrame != frame) seenThisFrame.emplace_back(r);
        r->seenFrame = frame;
        // Each non-null material gets its own item with the same mesh, so one renderer can have
        // items in both the opaque and the transparent pass.
        for (const auto& m : r->materials) {
            if (m) items.push_back({mesh, m.get(), model, m->renderQueue(), distance, box});
        }
    }
    // One model per renderer, however many materials it has, so a caster is not drawn twice into
    // the shadow map.
    for (MeshRenderer* r : castScratch) casters[r->mesh()].push_back(r->transform()->localToWorldMatrix());
}

void Renderer::DrawShadows(Camera& camera, const Light& light, const Matrix4x4& lightViewProjection,
                           const Casters& casters, CameraState& state) {
    device->BeginShadowPass(lightViewProjection);
    // Large meshes: one instanced draw each. Small ones (a rider's limbs, a
    // bike's parts, car bodies) are copied in world space into one mesh,
    // made again every frame: one draw for all of them.
    Frustum lightBox(lightViewProjection);
    // Needed for the queued instances only: Cull has already applied this mask to the casters.
    const LayerMask mask(camera.cullingMask);
    shadowBatch.vertices.clear();
    shadowBatch.triangles.clear();
    // The null device only counts the batch's draw: headless, nothing is copied.
    const bool copies = !device->IsNull();
    bool batched = false;
    for (const auto& [mesh, models] : casters) {
        if (models.empty()) continue;  // a mesh seen before, not this frame: it may be gone
        // A mesh without CPU arrays (released, or not built yet) casts from its own GPU copy.
        if (mesh->vertices.empty() || mesh->vertices.size() > kBatchedCasterVertices) {
            device->DrawShadowCasters(*mesh, models);
            continue;
        }
        // A mesh with vertices but no triangles adds nothing to draw, so it does not call for the
        // batch by itself.
        batched = batched || !mesh->triangles.empty();
        if (!copies) continue;
        for (const Matrix4x4& model : models) {
            // Indices are shifted past the vertices already copied. If the batch holds 8 vertices,
            // index 0 of the next copy becomes 8; unshifted, it would point into the first mesh.
            const auto base = static_cast<std::uint32_t>(shadowBatch.vertices.size());
            for (const Vector3& v : mesh->vertices) shadowBatch.vertices.push_back(model.MultiplyPoint3x4(v));
            for (std::uint32_t t : mesh->triangles) shadowBatch.triangles.push_back(base + t);
        }
    }
    if (batched) {
        // The same Mesh object is refilled for each shadow pass, so its new contents must be
        // flagged before the draw.
        if (copies) shadowBatch.MarkModified();
        // The copies are already in world space, so a single identity model draws them all.
        device->DrawShadowCasters(shadowBatch, {Matrix4x4::identity()});
    }
    std::vector<Matrix4x4> inside;
    for (const Queued& q : queued) {
        if (!q.mesh || !mask.Contains(q.layer)) continue;
        // Queued instances never went through Cull, so each is tested here. If 30 of 100 touch the
        // light's box, only those 30 matrices are drawn.
        inside.clear();
        for (const Matrix4x4& m : q.matrices) {
            if (lightBox.Intersects(WorldBounds(q.mesh->bounds, m))) inside.push_back(m);
        }
        device->DrawShadowCasters(*q.mesh, inside);
    }
    device->EndShadowPass();
    state.shadows = true;
    state.shadowStrength = light.shadowStrength;
    state.shadowMatrix = lightViewProjection;
}

void Renderer::DrawItems(std::vector<DrawItem>& items, bool transparent, const Frustum* lightBox) {
    std::vector<DrawItem*> pass;
    for (DrawItem& item : items) {
        // Queue 2500 still counts as opaque and 2501 as transparent, so an item belongs to exactly
        // one of the two passes.
        if ((item.queue > RenderQueue::GeometryLast) == transparent) pass.push_back(&item);
    }
    // Items that tie on every key keep the order in which Cull listed them, which is why the sort
    // has to be stable.
    std::stable_sort(pass.begin(), pass.end(), [transparent](const DrawItem* a, const DrawItem* b) {
        if (a->queue != b->queue) return a->queue < b->queue;
        if (transparent) return a->distance > b->distance;  // back to front
        // The order of the pointers has no meaning of its own. It puts equal materials and meshes
        // side by side so that the loop below can merge them; front to back therefore holds only
        // within such a group.
        if (a->material != b->material) return a->material < b->material;
        if (a->mesh != b->mesh) return a->mesh < b->mesh;
        return a->distance < b->distance;
    });
    if (transparent) {
        // Drawn one by one without merging, because blending depends on the back-to-front order.
        for (const DrawItem* item : pass) device->Draw(*item->mesh, *item->material, item->model);
        return;
    }
    // Opaque copies of one mesh with one material go in a single instanced draw.
    std::vector<Matrix4x4> models;
    for (std::size_t i = 0; i < pass.size();) {
        // Finds the run of items from i up to end that share mesh, material and queue. Sorted
        // meshes A A A B with one material give an instanced draw of three and then a single draw.
        std::size_t end = i + 1;
        while (end < pass.size() && pass[end]->mesh == pass[i]->mesh &&
               pass[end]->material == pass[i]->material && pass[end]->queue == pass[i]->queue) {
            ++end;
        }
        // Nothing outside the light's box is shaded: skip the shadow map reads there.
        device->SetShadowReceiver(
            !lightBox || std::any_of(pass.begin() + static_cast<std::ptrdiff_t>(i),
                                     pass.begin() + static_cast<std::ptrdiff_t>(end),
                                     [&](const DrawItem* d) { return lightBox->Intersects(d->bounds); }));
        if (end - i == 1) {
            device->Draw(*pass[i]->mesh, *pass[i]->material, pass[i]->model);
        } else {
            models.clear();
            for (std::size_t k = i; k < end; ++k) models.push_back(pass[k]->model);
            device->DrawInstanced(*pass[i]->mesh, *pass[i]->material, models);
        }
        i = end;
    }
    // Left on for what follows: queued instances and the transparent pass do not set it
    // themselves.
    device->SetShadowReceiver(true);
}

void Renderer::RunBuffers(Camera& camera, int event, RenderTexture* cameraTarget) {
    for (const auto& buffer : camera.GetCommandBuffers(static_cast<CameraEvent>(event))) {
        RunBuffer(*buffer, cameraTarget);
    }
}

void Renderer::RunBuffer(const CommandBuffer& buffer, RenderTexture* cameraTarget) {
    CommandBufferRunner(*device, *copyMaterial, width, height).Run(buffer, cameraTarget);
}

void Renderer::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    // Passes the same null target that a screen camera without image effects passes.
    RunBuffer(buffer, nullptr);
}

void Renderer::RunImageEffects(Camera& camera, RenderTexture* source) {
    // Weak handles: an effect may destroy another of the chain.
    std::vector<Ref<ImageEffect>> chain;
    for (ImageEffect* e : ActiveImageEffects(camera)) chain.emplace_back(e);
    RenderTexture* src = source;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        ImageEffect* effect = chain[i].get();
        // Skipping a destroyed effect leaves src alone, so the next one reads the last picture
        // that was finished.
        if (!effect) continue;
        // Three effects on a screen camera go like this: the first writes temporary T1, the second
        // reads T1 and writes T2, the third reads T2 and draws to the screen. Temporaries take the
        // size of the picture being read.
        RenderTexture* dst = i + 1 == chain.size() ? nullptr : Temporary(src->width(), src->height());
        // Bound before the call, so an effect that draws to the active target lands in its
        // destination.
        device->SetRenderTarget(dst, dst);
        FitViewport(dst);
        GuardedCall(*effect, "OnRenderImage", [effect, src, dst] { effect->OnRenderImage(src, dst); });
        if (dst) src = dst;
    }
}

void Renderer::UpdateVisibility(Scene& scene) {
    // Only the renderers seen last time or this time can change. The lists keep their storage.
    std::vector<Ref<MeshRenderer>>& changed = visibilityChanged;
    std::vector<Ref<MeshRenderer>>& stillShown = visibilityKept;
    changed.clear();
    stillShown.clear();
    // A renderer of this scene that was seen again matches neither branch and drops out of the
    // list here. The loop over seenThisFrame puts it back, so it is held only once.
    for (Ref<MeshRenderer>& ref : shown) {
        MeshRenderer* r = ref.get();
        if (!r || r->IsDestroyed()) continue;
        if (r->gameObject()->scene() != &scene) {
            stillShown.push_back(std::move(ref));  // another scene's: left as it is
        } else if (r->seenFrame != frame && r->visible) {
            r->visible = false;
            changed.push_back(std::move(ref));
        }
    }
    for (Ref<MeshRenderer>& ref : seenThisFrame) {
        MeshRenderer* r = ref.get();
        if (!r || r->IsDestroyed()) continue;
        ++stats.visibleRenderers;
        if (!r->visible) {
            r->visible = true;
            // Copied, not moved, because the same reference is still needed for stillShown below.
            changed.push_back(ref);
        }
        stillShown.push_back(std::move(ref));
    }
    seenThisFrame.clear();
    shown.swap(stillShown);
    // In creation order, as the calls have always come.
    std::sort(changed.begin(), changed.end(), [](const Ref<MeshRenderer>& a, const Ref<MeshRenderer>& b) {
        // No callback has run since these references were checked, so none of them is null here.
        return a.get()->GetInstanceID() < b.get()->GetInstanceID();
    });
    // Notified from a copy: a callback may render (and so come back here) or destroy renderers.
    std::vector<Ref<MeshRenderer>> notify;
    if (!changed.empty()) notify.swap(changed);
    for (Ref<MeshRenderer>& ref : notify) {
        if (MeshRenderer* r = ref.get(); r && !r->IsDestroyed()) Notify(*r, r->visible);
    }
}

const Material& Renderer::BlitMaterial(Material* material) {
    // A null material means a plain copy.
    return material ? *material : *copyMaterial;
}

void Renderer::Blit(Texture* source, RenderTexture* dest, Material* material, int pass) {
    // The target and viewport stay on dest afterwards; a caller that wants the earlier ones must
    // set them again.
    device->SetRenderTarget(dest, dest);
    FitViewport(dest);
    BlitToActive(source, material, pass);
}

void Renderer::BlitToActive(Texture* source, Material* material, int pass) {
    // Zero and negative numbers both go through and draw with the one pass there is.
    if (pass > 0) {
        Debug::LogError("Graphics.Blit: pass " + std::to_string(pass) +
                        " does not exist; shaders have one pass");
        return;
    }
    device->Blit(source, BlitMaterial(material));
}

void Renderer::SetRenderTarget(RenderTexture* colour, RenderTexture* depth) {
    device->SetRenderTarget(colour, depth);
    FitViewport(colour);
}

void Renderer::ClearRenderTarget(bool clearDepth, bool clearColor, Color colour) {
    // The device takes the colour flag before the depth flag, the reverse of this method's own
    // order.
    device->Clear(clearColor, clearDepth, colour);
}

void Renderer::QueueInstanced(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                              std::vector<Matrix4x4> matrices, int layer) {
    if (!mesh || !material) {
        Debug::LogError("Graphics.DrawMeshInstanced needs a mesh and a material");
        return;
    }
    // The shared pointers keep the mesh and material alive until the queue is emptied at the end
    // of Render, even if the caller drops them straight away.
    queued.push_back({std::move(mesh), std::move(material), std::move(matrices), layer});
}

bool Renderer::SaveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    std::vector<Color32> pixels;
    if (!device->ReadScreen(w, h, pixels)) {
        Debug::LogError("SaveScreenshot: no frame to save" +
                        std::string(device->IsNull() ? " (headless)" : ""));
        return false;
    }
    std::vector<Color32> rows(pixels.size());
    for (int y = 0; y < h; ++y) {
        // The screen is read bottom row first and PNG wants the top row first: with h of 3, row 0
        // goes to 2, row 1 stays and row 2 goes to 0. The cast widens y before multiplying, so the
        // offset is not worked out in int.
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * w, w,
                    rows.begin() + static_cast<std::ptrdiff_t>(h - 1 - y) * w);
    }
    // The window shows the screen opaque whatever alpha the clear colour left.
    for (Color32& p : rows) p.a = 255;
    if (!PngCodec::WriteFile(path, w, h, rows)) {
        Debug::LogError("SaveScreenshot: could not write '" + path + "'");
        return false;
    }
    Debug::Log("Screenshot saved to '" + path + "'");
    return true;
}

}  // namespace engine
