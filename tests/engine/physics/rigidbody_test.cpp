#include <gtest/gtest.h>

#include "physics_test_scene.hpp"

namespace physics_test {
namespace {

using RigidbodyTest = PhysicsScene;

TEST_F(RigidbodyTest, DroppedBoxComesToRestOnTheGround) {
    Ground();
    Rigidbody* box = Box("Box", {0, 3, 0});
    Start();
    Steps(StepsFor(4.0f));
    EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
    EXPECT_LT(box->velocity().magnitude(), 0.05f);
    EXPECT_NEAR(box->transform()->position().y, box->position().y, 1e-5f);
}

}  // namespace
}  // namespace physics_test
