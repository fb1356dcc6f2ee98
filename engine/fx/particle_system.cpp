/*
 * Simulates particles in world space and draws them as quads. Emit fixes position and velocity at
 * birth, so a later move of the object does not carry live particles along. Update hands the frame
 * time to Simulate, which cuts it into slices for Step; LateUpdate then draws what is left. A
 * particle holds an index into both palette and paletteMaterials, so the two must stay the same
 * length.
 */
#include "engine/fx/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/matrix4x4.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/shader.hpp"

namespace engine {
namespace {

constexpr float Gravity = 9.81f;
// More start colours than this share the last slot's draw.
constexpr std::size_t MaxTints = 8;

// A unit quad in the XY plane, its front towards -Z (the viewer of a camera-aligned rotation).
std::shared_ptr<Mesh> QuadMesh() {
    static std::shared_ptr<Mesh> quad = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "ParticleQuad";
        m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        m->normals.assign(4, Vector3(0, 0, -1));
        m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        m->triangles = {0, 1, 2, 0, 2, 3};
        m->RecalculateBounds();
        return m;
    }();
    return quad;
}

std::shared_ptr<Material> DefaultMaterial() {
    static std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Unlit/Transparent"));
        m->name = "Default-Particle";
        return m;
    }();
    return material;
}

}  // namespace

void ParticleSystem::Awake() {
    // Seeded before Play, whose burst already draws random directions. The arithmetic wraps at 32
    // bits, and as the multiplier is odd, different instance IDs give different seeds; ID 0 gives
    // seed 1.
    random.InitState(static_cast<std::uint32_t>(gameObject()->GetInstanceID()) * 2654435761u + 1u);
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Clear(false);
    playing = false;
}

std::vector<ParticleSystem*> ParticleSystem::ChildSystems() const {
    std::vector<ParticleSystem*> out;
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (p != this) out.push_back(p);
    return out;
}

// A restart resets the clock and the owed fraction of a particle but keeps live particles.
// Children are called with false, as a second walk from each of them could make a nested system
// burst twice.
void ParticleSystem::Play(bool withChildren) {
    playing = true;
    playTime = 0.0f;
    emitDebt = 0.0f;
    if (burstCount > 0) Emit(burstCount);
    if (withChildren)
        for (ParticleSystem* p : ChildSystems()) p->Play(false);
}

void ParticleSystem::Stop(bool withChildren) {
    playing = false;
    if (withChildren)
        for (ParticleSystem* p : ChildSystems()) p->Stop(false);
}

void ParticleSystem::Clear(bool withChildren) {
    particles.clear();
    if (withChildren)
        for (ParticleSystem* p : ChildSystems()) p->Clear(false);
}

bool ParticleSystem::isPlaying(bool withChildren) const {
    if (playing) return true;
    if (!withChildren) return false;
    for (ParticleSystem* p : ChildSystems())
        if (p->playing) return true;
    return false;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (playing || !particles.empty()) return true;
    if (!withChildren) return false;
    for (ParticleSystem* p : ChildSystems())
        if (p->playing || !p->particles.empty()) return true;
    return false;
}

// Finds or assigns the slot of a colour, compared exactly. When live particles use all 8 slots, a
// ninth colour gets index 7 and is drawn in that slot's tint.
int ParticleSystem::PaletteIndex(Color colour) {
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (palette[i] == colour) return static_cast<int>(i);
    if (palette.size() < MaxTints) {
        palette.push_back(colour);
        paletteMaterials.push_back(nullptr);
        return static_cast<int>(palette.size() - 1);
    }
    // Full: the oldest tint that no live particle uses takes the new colour.
    std::vector<bool> used(palette.size(), false);
    for (const Particle& p : particles) used[static_cast<std::size_t>(p.colour)] = true;
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (!used[i]) {
            palette[i] = colour;
            // The old material carries the old tint; null makes Draw build a new one.
            paletteMaterials[i] = nullptr;
            return static_cast<int>(i);
        }
    return static_cast<int>(palette.size() - 1);
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    Transform* t = transform();
    Vector3 origin = t->position();
    Quaternion rotation = t->rotation();
    Vector3 axis = emitDirection.normalized();
    if (axis == Vector3::zero()) axis = Vector3::up();
    int colour = PaletteIndex(startColor);
    // Longest random offset added to the unit axis: 25 degrees gives 2 x sin(12.5) = 0.43, 180
    // gives 2, enough to turn a direction right round.
    float spread = std::sin(Mathf::Clamp(spreadAngle, 0.0f, 180.0f) * 0.5f * Mathf::Deg2Rad) * 2.0f;
    for (int i = 0; i < count && static_cast<int>(particles.size()) < maxParticles; ++i) {
        Vector3 dir = (axis + random.insideUnitSphere() * spread).normalized();
        if (dir == Vector3::zero()) dir = axis;
        // The floor on the lifetime keeps Draw from dividing an age by zero.
        particles.push_back(
            {origin, rotation * dir * startSpeed, 0.0f, std::max(startLifetime, 1e-3f), startSize, colour});
    }
}

Vector3 ParticleSystem::particlePosition(int index) const {
    if (index < 0 || index >= particleCount()) return Vector3::zero();
    return particles[static_cast<std::size_t>(index)].position;
}

// Emission comes first, so a new particle is already aged and moved by dt in the step that emits
// it. Without loop, the step that reaches duration emits nothing.
void ParticleSystem::Step(float dt) {
    if (playing) {
        playTime += dt;
        if (!loop && playTime >= duration) {
            playing = false;
        } else if (emissionEnabled && emissionRate > 0.0f) {
            // Fractions carry over: at 10 per second and dt 0.03 the debt grows 0.3, 0.6, 0.9,
            // 1.2, then one particle comes out and 0.2 stays.
            emitDebt += emissionRate * dt;
            int n = static_cast<int>(emitDebt);
            emitDebt -= static_cast<float>(n);
            Emit(n);
        }
    }
    Vector3 fall(0.0f, -Gravity * gravityModifier * dt, 0.0f);
    // Floored at 0, as a large drag x dt would otherwise reverse the velocity.
    float keep = std::max(0.0f, 1.0f - drag * dt);
    for (std::size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so that one is stepped too. The
            // order changes, so an index given to particlePosition may mean another particle after
            // a step.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        p.velocity = (p.velocity + fall) * keep;
        p.position += p.velocity * dt;
        ++i;
    }
}

// With a 0.03 slice, 0.1 s runs as three steps of 0.03 and one of 0.01. A slice limit of 0 or less
// gives a single step; zero or negative seconds do nothing.
void ParticleSystem::Simulate(float seconds) {
    float slice = Time::maximumParticleDeltaTime();
    if (slice <= 0.0f) slice = seconds;
    while (seconds > 0.0f) {
        float dt = std::min(seconds, slice);
        Step(dt);
        seconds -= dt;
    }
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::LateUpdate() {
    // Cleared before the early return, so drawnLastFrame gives 0 when nothing is drawn.
    drawn = 0;
    if (particles.empty() || !Renderer::Current()) return;
    Draw();
}

void ParticleSystem::Draw() {
    std::shared_ptr<Material> base = material ? material : DefaultMaterial();
    if (base != paletteBase) {
        paletteBase = base;
        std::fill(paletteMaterials.begin(), paletteMaterials.end(), nullptr);
    }
    Camera* camera = Camera::main();
    Quaternion facing = camera ? camera->transform()->rotation() : Quaternion::identity();
    // One rotation for every quad: each matrix is that rotation scaled by the size, moved to the particle.
    const Matrix4x4 turn = Matrix4x4::TRS(Vector3::zero(), facing, Vector3::one());
    std::vector<std::vector<Matrix4x4>> byTint(palette.size());
    for (std::vector<Matrix4x4>& list : byTint) list.reserve(particles.size());
    for (const Particle& p : particles) {
        float t = p.age / p.lifetime;
        // Step removes a particle once its age reaches its lifetime, so t stays below 1. A size of
        // 0.3 with endSizeFactor 0 is 0.15 at half life.
        float size = p.size * Mathf::LerpUnclamped(1.0f, endSizeFactor, t);
        Matrix4x4 m = turn;
        // Elements 0 to 11 hold the rotated axes and 12 to 14 the translation, so the size never
        // scales the position.
        for (int i = 0; i < 12; ++i) m.m[i] *= size;
        m.m[12] = p.position.x;
        m.m[13] = p.position.y;
        m.m[14] = p.position.z;
        byTint[static_cast<std::size_t>(p.colour)].push_back(m);
    }
    for (std::size_t i = 0; i < byTint.size(); ++i) {
        if (byTint[i].empty()) continue;
        if (!paletteMaterials[i]) {
            // A copy, so the base that other systems may share keeps its colour. It serves later
            // frames until the slot's colour or the base changes.
            paletteMaterials[i] = std::make_shared<Material>(*base);
            paletteMaterials[i]->SetColor(base->color() * palette[i]);
        }
        drawn += static_cast<int>(byTint[i].size());
        Graphics::DrawMeshInstanced(QuadMesh(), paletteMaterials[i], std::move(byTint[i]), layer);
    }
}

}  // namespace engine
