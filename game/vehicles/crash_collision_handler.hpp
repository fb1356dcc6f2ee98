#pragma once
// The trigger volume around the motorbike's body: reports every world
// collider that enters it to the rider as an impact (terrain tagged "Sand"
// flagged as such) and tells the controller whether the body touches the
// world. The motorbike's and rider's own layers, "Player" and "Bike", do not
// count.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace game {

class BikeAnimation;
class BikeControl;

class CrashCollisionHandler : public engine::Component {
public:
    engine::Ref<BikeControl> SelfBikeControl;
    engine::Ref<BikeAnimation> SelfBikeAnimation;
    int TotalWorldCollisions = 0;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void Update() override;

private:
    static bool IsWorld(const engine::Collider* other);
};

}  // namespace game
