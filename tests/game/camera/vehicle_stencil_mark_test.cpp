// The stencil mark of the player's vehicle: every mesh below it writes
// stencil 1, a material shared with the rest of the world is copied rather
// than changed, and parts added later are marked when it is enabled again.
#include "game/camera/vehicle_stencil_mark.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"
#include "support/scene_fixture.hpp"

namespace {

using namespace engine;
using namespace game;

class VehicleStencilMarkTest : public testing_support::SceneFixture {
protected:
    MeshRenderer* Part(GameObject* parent, const char* name, std::shared_ptr<Material> material) {
        GameObject* go = scene->CreateGameObject(name, parent ? parent->transform() : nullptr);
        auto* renderer = go->AddComponent<MeshRenderer>();
        renderer->SetMaterial(std::move(material));
        return renderer;
    }
};

TEST_F(VehicleStencilMarkTest, MarksItsOwnMeshesAndLeavesSharedMaterialsAlone) {
    auto paint = std::make_shared<Material>(Shader::Find("Standard"));
    paint->SetColor(Color(0.8f, 0.1f, 0.1f));
    GameObject* vehicle = scene->CreateGameObject("Vehicle");
    MeshRenderer* body = Part(vehicle, "Body", paint);
    MeshRenderer* tank = Part(vehicle, "Tank", paint);
    MeshRenderer* hidden = Part(vehicle, "Hidden", paint);
    hidden->gameObject()->SetActive(false);
    MeshRenderer* world = Part(nullptr, "Traffic car", paint);
    vehicle->AddComponent<VehicleStencilMark>();
    scene->Awaken();

    for (MeshRenderer* part : {body, tank, hidden}) {
        EXPECT_TRUE(VehicleStencilMark::WritesStencil(*part->material())) << part->gameObject()->name;
        EXPECT_EQ(part->material()->color(), paint->color());
    }
    EXPECT_EQ(body->material(), tank->material()) << "one copy for the vehicle";
    EXPECT_EQ(world->material(), paint);
    EXPECT_FALSE(VehicleStencilMark::WritesStencil(*paint));

    // A part added while the vehicle was away is marked when it comes back.
    vehicle->SetActive(false);
    MeshRenderer* rider = Part(vehicle, "Rider", paint);
    vehicle->SetActive(true);
    EXPECT_TRUE(VehicleStencilMark::WritesStencil(*rider->material()));
    EXPECT_EQ(rider->material(), body->material());
}

}  // namespace
