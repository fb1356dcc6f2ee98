#pragma once
// A particle emitter. Particles start at the object's position with the
// start colour, size, speed and lifetime, fly out in a cone around the
// object's emit direction, fall with gravity x gravityModifier and grow or
// shrink towards endSizeFactor x their start size as they age. The system is
// simulated in Update, in slices no longer than Time::maximumParticleDeltaTime,
// headless as well; when a renderer runs it is drawn as camera-facing quads,
// one instanced draw per start colour in use.
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/color.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/random.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

class Material;
class Mesh;

class ParticleSystem : public Component {
public:
    // Emission: particles per second while playing, and a burst at every Play.
    float emissionRate = 10.0f;
    bool emissionEnabled = true;  // gates the rate (bursts come regardless)
    int burstCount = 0;
    // Main module.
    float startLifetime = 1.0f;  // seconds
    float startSpeed = 1.0f;     // m/s
    float startSize = 0.3f;      // m, the quad's side
    Color startColor = Color::white();
    float gravityModifier = 0.0f;  // x Physics::gravity's 9.81 m/s^2, downwards
    float endSizeFactor = 0.0f;    // size at the end of the lifetime, x the start size
    float drag = 0.0f;             // 1/s
    int maxParticles = 1000;
    bool loop = true;
    float duration = 5.0f;  // seconds of emission for a system that does not loop
    bool playOnAwake = true;
    // Cone of start directions in the object's space.
    Vector3 emitDirection = Vector3::up();
    float spreadAngle = 25.0f;  // degrees from emitDirection
    // The look of the quads; its colour is multiplied by each particle's start colour.
    // Unset: a shared alpha-blended unlit material.
    std::shared_ptr<Material> material;
    int layer = 0;

    // Starts (or restarts) emission; a burst comes out at once.
    void Play(bool withChildren = true);
    // Stops emitting; live particles run out their lifetime.
    void Stop(bool withChildren = true);
    // Removes every live particle.
    void Clear(bool withChildren = true);
    // Emitting, here or (withChildren) in a child system.
    bool isPlaying(bool withChildren = true) const;
    // Emitting or with particles still alive.
    bool IsAlive(bool withChildren = true) const;
    void Emit(int count);
    int particleCount() const { return static_cast<int>(particles.size()); }
    // World position of a live particle (zero for an index outside 0 ... particleCount - 1).
    Vector3 particlePosition(int index) const;
    // Moves the system on by `seconds` now (in the same slices as a frame).
    void Simulate(float seconds);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    // Quads handed to the renderer in the last frame.
    int drawnLastFrame() const { return drawn; }

private:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age;
        float lifetime;
        float size;
        int colour;  // index into palette
    };

    void Step(float dt);
    int PaletteIndex(Color colour);
    void Draw();
    std::vector<ParticleSystem*> ChildSystems() const;

    std::vector<Particle> particles;
    std::vector<Color> palette;
    std::vector<std::shared_ptr<Material>> paletteMaterials;
    std::shared_ptr<Material> paletteBase;  // the material the palette was made from
    RandomSource random;
    float emitDebt = 0.0f;
    float playTime = 0.0f;
    bool playing = false;
    int drawn = 0;
};

}  // namespace engine
