#pragma once
// The skid marks of a scene: a fixed number of quads laid on the ground,
// kept in a ring (the oldest is overwritten first) and drawn as one mesh in
// one call. Each quad fades with the slip that laid it and with its age.
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/color.hpp"
#include "engine/math/vector3.hpp"

namespace engine {
class Material;
class Mesh;
class Scene;
}  // namespace engine

namespace sdk {

class SkidmarkRing : public engine::Component {
public:
    static constexpr int Capacity = 1024;  // quads
    float FadeTime = 30.0f;                // seconds until a mark is gone
    engine::Color MarkColor{0.08f, 0.08f, 0.08f, 0.85f};

    // The scene's ring, made on first use.
    static SkidmarkRing* For(engine::Scene& scene);

    // Lays the quad from the last edge (left, right) to the new one. Returns the
    // slot it took. `intensity` 0 ... 1 is the slip share of the opacity.
    int Add(engine::Vector3 lastLeft, engine::Vector3 lastRight, engine::Vector3 left, engine::Vector3 right,
            float intensity);
    // Quads laid so far and still in the ring.
    int Count() const { return count; }
    // Opacity of a slot now (0 once faded).
    float Opacity(int slot) const;
    const engine::Mesh& mesh() const { return *markMesh; }

    void Awake() override;
    void LateUpdate() override;

private:
    struct Mark {
        float intensity = 0.0f;
        float laidAt = 0.0f;
    };
    void Refresh();

    std::shared_ptr<engine::Mesh> markMesh;
    std::shared_ptr<engine::Material> markMaterial;
    std::vector<Mark> marks;
    int next = 0;
    int count = 0;
};

}  // namespace sdk
