/*
 * Builds a disc, a traffic cone and a ball of few faces. Each method appends vertices through Add,
 * refers to them by index in the triangle list, and recalculates the bounds last, once every
 * vertex is in. Triangles run clockwise seen from outside, so the cross product of their edges
 * points outward. Segment counts need to be at least 3 for a shape with area.
 */
#include "content/world/world_meshes.hpp"

#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/math/mathf.hpp"

namespace content {

using namespace engine;

namespace {

// Returns the new vertex's index, which callers use to build triangles. Texture coordinates are
// the position seen from above.
std::uint32_t Add(Mesh& m, Vector3 p, Vector3 n) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.emplace_back(p.x, p.z);
    return std::uint32_t(m.vertices.size() - 1);
}

}  // namespace

std::shared_ptr<Mesh> WorldMeshes::Disc(float radius, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Disc";
    std::uint32_t centre = Add(*m, Vector3::zero(), Vector3::up());
    // One step past the last segment repeats the first rim point, so the last triangle needs no
    // wrap: 48 segments give 50 vertices, and the last triangle uses 0, 48 and 49.
    for (int i = 0; i <= segments; ++i) {
        float a = float(i) / float(segments) * 2.0f * Mathf::PI;
        Add(*m, {std::sin(a) * radius, 0.0f, std::cos(a) * radius}, Vector3::up());
    }
    // Clockwise from above: centre, then increasing angle (sin, cos) turns clockwise seen from +Y.
    for (int i = 0; i < segments; ++i)
        m->triangles.insert(m->triangles.end(),
                            {centre, centre + 1 + std::uint32_t(i), centre + 2 + std::uint32_t(i)});
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> WorldMeshes::Cone(float foot, float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cone";
    // The foot: a thin square slab.
    const float f = foot * 0.5f, t = 0.04f;
    Vector3 c[8] = {{-f, 0, -f}, {f, 0, -f}, {f, 0, f}, {-f, 0, f},
                    {-f, t, -f}, {f, t, -f}, {f, t, f}, {-f, t, f}};
    auto quad = [&](Vector3 a, Vector3 b, Vector3 cc, Vector3 d) {
        // Corners are not shared between faces, so each keeps its own flat normal and the slab's
        // edges stay sharp.
        Vector3 n = Vector3::Cross(b - a, cc - a).normalized();
        std::uint32_t i = Add(*m, a, n);
        Add(*m, b, n);
        Add(*m, cc, n);
        Add(*m, d, n);
        m->triangles.insert(m->triangles.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    };
    quad(c[4], c[7], c[6], c[5]);  // top
    quad(c[0], c[4], c[5], c[1]);  // -Z side
    quad(c[1], c[5], c[6], c[2]);  // +X
    quad(c[2], c[6], c[7], c[3]);  // +Z
    quad(c[3], c[7], c[4], c[0]);  // -X
    // The cone's side, one quad strip from the rim to a small top.
    const float topRadius = radius * 0.12f;
    // How far the side leans in per unit of height; added as the normal's upward part, it tilts
    // the normal by that lean. Radius 0.17 and height 0.72 give about 0.21.
    const float slope = (radius - topRadius) / height;
    for (int i = 0; i < segments; ++i) {
        float a0 = float(i) / float(segments) * 2.0f * Mathf::PI;
        float a1 = float(i + 1) / float(segments) * 2.0f * Mathf::PI;
        Vector3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
        Vector3 n0 = (d0 + Vector3(0, slope, 0)).normalized(), n1 = (d1 + Vector3(0, slope, 0)).normalized();
        // Neighbouring strips repeat their shared edge with the same normals, so the side shades
        // as round.
        std::uint32_t b0 = Add(*m, d0 * radius + Vector3(0, t, 0), n0);
        std::uint32_t b1 = Add(*m, d1 * radius + Vector3(0, t, 0), n1);
        std::uint32_t t0 = Add(*m, d0 * topRadius + Vector3(0, height, 0), n0);
        std::uint32_t t1 = Add(*m, d1 * topRadius + Vector3(0, height, 0), n1);
        m->triangles.insert(m->triangles.end(), {b0, t1, t0, b0, b1, t1});
    }
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> WorldMeshes::Ball(int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Ball";
    const std::uint32_t top = Add(*m, Vector3::up(), Vector3::up());
    const std::uint32_t bottom = Add(*m, Vector3::down(), Vector3::down());
    const std::uint32_t rings = std::uint32_t(m->vertices.size());
    for (float lat : {30.0f, -30.0f}) {
        const float y = std::sin(lat * Mathf::Deg2Rad), r = std::cos(lat * Mathf::Deg2Rad);
        for (int i = 0; i < segments; ++i) {
            const float a = float(i) / float(segments) * 2.0f * Mathf::PI;
            const Vector3 p{std::sin(a) * r, y, std::cos(a) * r};
            Add(*m, p, p);
        }
    }
    // Each face turned to be clockwise seen from outside.
    auto face = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vector3 n = Vector3::Cross(m->vertices[b] - m->vertices[a], m->vertices[c] - m->vertices[a]);
        // The corner sum points from the ball's centre out through the face, so a negative dot
        // product means the face looks inward. This holds only while the ball is centred on the
        // origin.
        if (Vector3::Dot(n, m->vertices[a] + m->vertices[b] + m->vertices[c]) < 0.0f) std::swap(b, c);
        m->triangles.insert(m->triangles.end(), {a, b, c});
    };
    const auto n = std::uint32_t(segments);
    for (std::uint32_t i = 0; i < n; ++i) {
        // Wraps back to the first vertex, so unlike the disc's rim these rings repeat none.
        const std::uint32_t j = (i + 1) % n;
        const std::uint32_t u0 = rings + i, u1 = rings + j, l0 = rings + n + i, l1 = rings + n + j;
        face(top, u0, u1);
        face(u0, l0, l1);
        face(u0, l1, u1);
        face(bottom, l1, l0);
    }
    m->RecalculateBounds();
    return m;
}

}  // namespace content
