/*
 * Generates meshes for simple solids, planes, road ribbons and height fields. Each builder adds
 * vertices first and then joins them by index through AddQuad, which leaves the winding to
 * AddTriangle, so builders only say which way a face looks. Round shapes are profiles that Revolve
 * turns about the Y axis. Finish closes every path, also after bad input, so callers get a mesh
 * with current bounds that may be empty, not a null pointer.
 */
#include "engine/render/mesh_builder.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/math/mathf.hpp"

namespace engine {
namespace {

std::uint32_t AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// Orders the corners so the face's front points along `facing`; slivers are dropped.
void AddTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vector3 facing) {
    Vector3 n = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    // The cross product is twice the area, so this drops triangles smaller than about 5e-8. Quads
    // that collapse at a pole or a cap's centre rely on it to lose their empty half.
    if (n.sqrMagnitude() < 1e-14f) return;
    // For example a (0,0,0), b (1,0,0), c (0,0,1) gives n (0,-1,0); with `facing` up the dot
    // product is -1, and the order becomes a, c, b.
    if (Vector3::Dot(n, facing) < 0.0f) std::swap(b, c);
    m.triangles.insert(m.triangles.end(), {a, b, c});
}

// The corners must follow the outline in either direction, since the quad is split along the
// diagonal from a to c.
void AddQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, Vector3 facing) {
    AddTriangle(m, a, b, c, facing);
    AddTriangle(m, a, c, d, facing);
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, const char* name) {
    m->name = name;
    m->RecalculateBounds();
    m->MarkModified();
    return m;
}

// One point of a profile revolved about Y: distance from the axis, height,
// and the normal in the (radial, up) plane.
struct ProfilePoint {
    float radius;
    float y;
    float normalRadial;
    float normalUp;
    float v;
};

// Appends one ring of vertices per profile point and joins neighbouring rings. Vertices are not
// shared between calls, so separate calls on one mesh give hard edges where their surfaces meet.
void Revolve(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    // One vertex more than there are segments: the last lies on the first but has u = 1, so the
    // texture does not run backwards across the seam.
    const auto ring = static_cast<std::uint32_t>(segments + 1);
    for (const ProfilePoint& p : profile) {
        for (int j = 0; j <= segments; ++j) {
            float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
            float cx = std::cos(phi), cz = std::sin(phi);
            Vector3 n = Vector3(cx * p.normalRadial, p.normalUp, cz * p.normalRadial).normalized();
            AddVertex(m, {cx * p.radius, p.y, cz * p.radius}, n,
                      {static_cast<float>(j) / static_cast<float>(segments), p.v});
        }
    }
    for (std::uint32_t i = 0; i + 1 < profile.size(); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            // With base 0 and 4 segments a ring has 5 vertices, so i = 0, j = 3 joins a = 3, b =
            // 4, c = 9 and d = 8.
            std::uint32_t a = base + i * ring + j, b = a + 1, d = a + ring, c = d + 1;
            Vector3 facing = m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d];
            AddQuad(m, a, b, c, d, facing);
        }
    }
}

int ClampSegments(int segments) {
    // Fewer than 3 segments would enclose no volume.
    return std::clamp(segments, 3, 256);
}

// Rings from the top pole to the bottom one; the upper half is raised by
// `halfGap` and the lower half lowered by it (a capsule; 0 gives a sphere).
std::vector<ProfilePoint> RoundProfile(float radius, float halfGap, int segments) {
    // A quarter of the segments per half keeps the angular steps alike: 16 segments give 4 steps
    // of 22.5 degrees from pole to equator, and 22.5 degrees around.
    const int half = std::max(1, segments / 4);
    const float total = 2.0f * radius + 2.0f * halfGap;
    std::vector<ProfilePoint> rings;
    auto add = [&](float thetaDeg, float offset) {
        float t = thetaDeg * Mathf::Deg2Rad;
        float y = std::sin(t) * radius + offset;
        // v runs from 0 at the bottom pole to 1 at the top. With radius 0.5 and halfGap 0.5 the
        // total is 2, and the upper equator at y = 0.5 gets v = 0.75.
        rings.push_back(
            {std::cos(t) * radius, y, std::cos(t), std::sin(t), total > 0 ? (y + total / 2) / total : 0});
    };
    for (int i = 0; i <= half; ++i) add(90.0f - 90.0f * i / half, halfGap);
    // A sphere skips the equator here because the upper half already added it. A capsule adds it
    // again, lowered, and the span between the two rings becomes its straight side.
    for (int i = halfGap > 0.0f ? 0 : 1; i <= half; ++i) add(-90.0f * i / half, -halfGap);
    return rings;
}

}  // namespace

std::shared_ptr<Mesh> MeshBuilder::Box(Vector3 size) {
    auto m = std::make_shared<Mesh>();
    Vector3 h = size * 0.5f;
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (int axis = 0; axis < 3; ++axis) {
        // The other two axes in cyclic order. Every face has its own four vertices, so normals
        // stay flat across the edges: 24 vertices in all.
        Vector3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
        for (float sign : {1.0f, -1.0f}) {
            Vector3 n = axes[axis] * sign;
            // For size (2,4,6) the face with normal (0,-1,0) is centred at (0,-2,0), with du
            // (0,0,3) and dv (1,0,0).
            Vector3 centre = Vector3::Scale(n, h);
            Vector3 du = Vector3::Scale(u, h), dv = Vector3::Scale(v, h);
            std::uint32_t a = AddVertex(*m, centre - du - dv, n, {0, 0});
            std::uint32_t b = AddVertex(*m, centre + du - dv, n, {1, 0});
            std::uint32_t c = AddVertex(*m, centre + du + dv, n, {1, 1});
            std::uint32_t d = AddVertex(*m, centre - du + dv, n, {0, 1});
            AddQuad(*m, a, b, c, d, n);
        }
    }
    return Finish(m, "Box");
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    segments = ClampSegments(segments);
    float h = height * 0.5f;
    // Top cap, side and bottom cap are revolved separately, so the rim vertices exist twice, once
    // with the cap's normal and once with the radial one.
    Revolve(*m, {{0, h, 0, 1, 1}, {radius, h, 0, 1, 1}}, segments);
    Revolve(*m, {{radius, h, 1, 0, 1}, {radius, -h, 1, 0, 0}}, segments);
    Revolve(*m, {{radius, -h, 0, -1, 0}, {0, -h, 0, -1, 0}}, segments);
    return Finish(m, "Cylinder");
}

std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int segments) {
    auto m = std::make_shared<Mesh>();
    segments = ClampSegments(segments);
    Revolve(*m, RoundProfile(radius, 0.0f, segments), segments);
    return Finish(m, "Sphere");
}

std::shared_ptr<Mesh> MeshBuilder::Capsule(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    segments = ClampSegments(segments);
    // `height` includes both round ends: height 2 with radius 0.5 leaves a halfGap of 0.5. A
    // height below twice the radius gives a sphere of that radius.
    float halfGap = std::max(0.0f, height * 0.5f - radius);
    Revolve(*m, RoundProfile(radius, halfGap, segments), segments);
    return Finish(m, "Capsule");
}

std::shared_ptr<Mesh> MeshBuilder::Plane(float width, float depth, int subdivisions) {
    auto m = std::make_shared<Mesh>();
    const int s = std::clamp(subdivisions, 1, 1024);
    const auto row = static_cast<std::uint32_t>(s + 1);
    for (int z = 0; z <= s; ++z) {
        for (int x = 0; x <= s; ++x) {
            float u = static_cast<float>(x) / s, v = static_cast<float>(z) / s;
            AddVertex(*m, {(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vector3::up(), {u, v});
        }
    }
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(s); ++z) {
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(s); ++x) {
            // With s = 2 a row has 3 vertices, so x = 1, z = 1 joins 4, 5, 8 and 7.
            std::uint32_t a = z * row + x;
            AddQuad(*m, a, a + 1, a + row + 1, a + row, Vector3::up());
        }
    }
    return Finish(m, "Plane");
}

std::shared_ptr<Mesh> MeshBuilder::RoadRibbon(const std::vector<Vector3>& centre, float width) {
    auto m = std::make_shared<Mesh>();
    std::vector<Vector3> points;
    for (const Vector3& p : centre) {
        // Points within 1e-6 of the last kept one are dropped, as they would give no usable
        // direction.
        if (points.empty() || (p - points.back()).sqrMagnitude() > 1e-12f) points.push_back(p);
    }
    // Written as a negation so that a NaN width is refused too.
    if (points.size() < 2 || !(width > 0.0f)) {
        Debug::LogError("MeshBuilder.RoadRibbon needs two distinct points and a positive width");
        return Finish(m, "RoadRibbon");
    }
    Vector3 lastRight = Vector3::right();
    float along = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The tangent spans both neighbours, which turns the cross-section halfway at a bend; the
        // end points use their single neighbour.
        Vector3 next = points[std::min(i + 1, points.size() - 1)];
        Vector3 prev = points[i == 0 ? 0 : i - 1];
        Vector3 tangent = (next - prev).normalized();
        Vector3 right = Vector3::Cross(Vector3::up(), tangent);
        // A vertical step keeps the previous cross direction.
        right = right.sqrMagnitude() > 1e-8f ? right.normalized() : lastRight;
        lastRight = right;
        if (i > 0) along += Vector3::Distance(points[i], points[i - 1]);
        Vector3 normal = Vector3::Cross(tangent, right).normalized();
        // A unit normal has a squared length near 1, so less than 0.5 means there was no
        // direction, as when the path doubles back and next equals prev.
        if (normal.sqrMagnitude() < 0.5f) normal = Vector3::up();
        // The texture repeats once per road width: 10 units along a road 4 wide give v = 2.5.
        float v = along / width;
        AddVertex(*m, points[i] - right * (width * 0.5f), normal, {0, v});
        AddVertex(*m, points[i] + right * (width * 0.5f), normal, {1, v});
    }
    for (std::uint32_t i = 0; i + 1 < points.size(); ++i) {
        std::uint32_t a = i * 2;
        AddQuad(*m, a, a + 1, a + 3, a + 2, m->normals[a] + m->normals[a + 2]);
    }
    return Finish(m, "RoadRibbon");
}

std::shared_ptr<Mesh> MeshBuilder::HeightField(int resolution, Vector3 size,
                                               const std::vector<float>& heights) {
    auto m = std::make_shared<Mesh>();
    // The range is tested first, so a negative resolution never reaches the casts.
    if (resolution < 2 || resolution > 4097 ||
        heights.size() != static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution)) {
        Debug::LogError("MeshBuilder.HeightField: " + std::to_string(heights.size()) +
                        " heights for resolution " + std::to_string(resolution));
        return Finish(m, "HeightField");
    }
    const auto res = static_cast<std::uint32_t>(resolution);
    const float step = 1.0f / static_cast<float>(resolution - 1);
    for (std::uint32_t z = 0; z < res; ++z) {
        for (std::uint32_t x = 0; x < res; ++x) {
            // Heights lie row by row along z. At resolution 3 and size (10,2,10), index 5 is x =
            // 2, z = 1 and lands at (10, 2h, 5); the field starts at the origin and is not
            // centred.
            float h = heights[z * res + x];
            // One NaN or infinite height would otherwise spread into the neighbouring normals and
            // the bounds.
            if (!std::isfinite(h)) h = 0.0f;
            AddVertex(*m, {x * step * size.x, h * size.y, z * step * size.z}, Vector3::up(),
                      {x * step, z * step});
        }
    }
    for (std::uint32_t z = 0; z + 1 < res; ++z) {
        for (std::uint32_t x = 0; x + 1 < res; ++x) {
            std::uint32_t a = z * res + x;
            AddQuad(*m, a, a + 1, a + res + 1, a + res, Vector3::up());
        }
    }
    // Replaces the upward placeholder normals, and needs the triangles to be complete.
    m->RecalculateNormals();
    return Finish(m, "HeightField");
}

}  // namespace engine
