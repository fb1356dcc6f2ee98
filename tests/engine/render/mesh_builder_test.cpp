/*
 * Checks generated meshes for outward winding, unit normals, matching array sizes and expected
 * bounds. One parameterized test runs the same checks over a table of shapes, each built by a
 * stored function. Separate tests pin down the road strip's layout, the result of bad input, and
 * how Mesh recalculates normals, validates indices and counts revisions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/render/mesh_builder.hpp"

namespace engine {
namespace {

// One row of the shape table. The mesh is built inside the test body by calling build, not while
// the table is being set up.
struct BuilderCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> build;
    Vector3 size;  // expected bounds size
};

class MeshBuilderShapes : public ::testing::TestWithParam<BuilderCase> {};

// Every face must be clockwise seen from outside: its normal cross(b - a, c - a)
// agrees with the normals of its corners, and the arrays fit together.
TEST_P(MeshBuilderShapes, FacesPointOutwardAndBoundsFit) {
    auto mesh = GetParam().build();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->Validate(), "");
    // Without this an empty mesh would pass the face loop unchecked.
    ASSERT_FALSE(mesh->triangles.empty());
    EXPECT_EQ(mesh->normals.size(), mesh->vertices.size());
    EXPECT_EQ(mesh->uv.size(), mesh->vertices.size());
    for (std::size_t i = 0; i < mesh->triangles.size(); i += 3) {
        auto a = mesh->triangles[i], b = mesh->triangles[i + 1], c = mesh->triangles[i + 2];
        Vector3 face =
            Vector3::Cross(mesh->vertices[b] - mesh->vertices[a], mesh->vertices[c] - mesh->vertices[a]);
        Vector3 corners = mesh->normals[a] + mesh->normals[b] + mesh->normals[c];
        // Only the sign matters, so the summed corner normals need no scaling. The strict
        // comparison also rejects a triangle with no area, whose cross product is zero.
        ASSERT_GT(Vector3::Dot(face, corners), 0.0f) << "triangle " << i / 3;
    }
    for (const Vector3& n : mesh->normals) ASSERT_NEAR(n.magnitude(), 1.0f, 1e-3f);
    Vector3 size = mesh->bounds.size();
    EXPECT_NEAR(size.x, GetParam().size.x, 1e-3f);
    EXPECT_NEAR(size.y, GetParam().size.y, 1e-3f);
    EXPECT_NEAR(size.z, GetParam().size.z, 1e-3f);
}

// The last argument names each test after its case, so the names must be unique and made of
// characters valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    All, MeshBuilderShapes,
    ::testing::Values(BuilderCase{"Box",
                                  [] {
                                      return MeshBuilder::Box({2, 3, 4});
                                  },
                                  {2, 3, 4}},
                      BuilderCase{"Cylinder", [] { return MeshBuilder::Cylinder(0.5f, 2, 12); }, {1, 2, 1}},
                      BuilderCase{"Sphere", [] { return MeshBuilder::Sphere(1.5f, 16); }, {3, 3, 3}},
                      BuilderCase{"Capsule", [] { return MeshBuilder::Capsule(0.5f, 2, 16); }, {1, 2, 1}},
                      BuilderCase{"Plane", [] { return MeshBuilder::Plane(10, 6, 4); }, {10, 0, 6}},
                      BuilderCase{"RoadRibbon",
                                  [] {
                                      // Half the width is 2, so the start reaches x = -2. The end
                                      // runs diagonally, so its edges lie sqrt(2) off the centre
                                      // in x and z: x spans -2 to 10 + sqrt(2), z spans 0 to 20 +
                                      // sqrt(2).
                                      return MeshBuilder::RoadRibbon({{0, 0, 0}, {0, 0, 10}, {10, 0, 20}}, 4);
                                  },
                                  {12.0f + std::sqrt(2.0f), 0, 20.0f + std::sqrt(2.0f)}},
                      BuilderCase{
                          "HeightField",
                          [] {
                              // Three samples a side make nine heights; the peak of 1 is scaled by
                              // the y size, giving a height of 2.
                              return MeshBuilder::HeightField(3, {8, 2, 8}, {0, 0, 0, 0, 1, 0, 0, 0.5f, 0});
                          },
                          {8, 2, 8}}),
    [](const auto& info) { return info.param.name; });

TEST(MeshBuilder, RoadRibbonFollowsTheCentreLineAtItsWidth) {
    auto road = MeshBuilder::RoadRibbon({{0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {0, 1, 20}}, 4);
    // The repeated point is dropped: three cross sections, two vertices each.
    ASSERT_EQ(road->vertices.size(), 6u);
    EXPECT_NEAR(Vector3::Distance(road->vertices[0], road->vertices[1]), 4.0f, 1e-4f);
    EXPECT_NEAR(road->vertices[0].x, -2.0f, 1e-4f);  // left edge first, right edge at +X
    EXPECT_NEAR(road->vertices[1].x, 2.0f, 1e-4f);
    // Vertex 2 is the left edge of the second cross section, 10 units along a strip 4 wide, so v
    // is 2.5.
    EXPECT_NEAR(road->uv[2].y, 10.0f / 4.0f, 1e-4f);  // v counts widths along the strip
}

TEST(MeshBuilder, BadInputGivesAnEmptyMeshAndAnError) {
    Debug::ClearCapture();
    // Both calls still return a mesh object that can be dereferenced. One point makes no strip,
    // and three heights are too few for a grid of side 4; each logs one error.
    EXPECT_TRUE(MeshBuilder::RoadRibbon({{1, 0, 1}}, 3)->triangles.empty());
    EXPECT_TRUE(MeshBuilder::HeightField(4, {1, 1, 1}, {0, 1, 2})->triangles.empty());
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 2u);
}

TEST(Mesh, RecalculateNormalsAndValidate) {
    Mesh m;
    // The edges from the first corner are (0, 1, 0) and (1, 1, 0); their cross product is (0, 0,
    // -1).
    m.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    m.triangles = {0, 1, 2};
    m.RecalculateNormals();
    // Clockwise as seen from -Z, so the face looks towards -Z.
    EXPECT_NEAR(m.normals[0].z, -1.0f, 1e-5f);
    // Index 3 is one past the last of the three vertices, so Validate must return a message.
    m.triangles = {0, 1, 3};
    EXPECT_NE(m.Validate(), "");
    auto before = m.revision();
    m.MarkModified();
    EXPECT_GT(m.revision(), before);
}

}  // namespace
}  // namespace engine
