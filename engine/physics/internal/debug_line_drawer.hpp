/*
 * Hands Bullet's debug lines and contact normals to a callback supplied by the caller, converted
 * to engine types.
 */
#pragma once
// Forwards Bullet's wireframe lines to the engine's debug hook.
#include <LinearMath/btIDebugDraw.h>

#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/physics.hpp"

namespace engine {

class DebugLineDrawer : public btIDebugDraw {
public:
    explicit DebugLineDrawer(const Physics::DebugLine& line) : draw(line) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        draw(FromBt(from), FromBt(to), Color(color.x(), color.y(), color.z()));
    }
    // A normal of (0, 1, 0) becomes a line from p to 0.2 above it.
    void drawContactPoint(const btVector3& p, const btVector3& normal, btScalar, int,
                          const btVector3& color) override {
        drawLine(p, p + normal * 0.2f, color);
    }
    // Pure virtual in Bullet, so it needs a body even with nothing to draw.
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { debugMode = mode; }
    int getDebugMode() const override { return debugMode; }

private:
    // Held by reference: the callback must outlive the drawer.
    const Physics::DebugLine& draw;
    int debugMode = DBG_DrawWireframe | DBG_DrawContactPoints;
};

}  // namespace engine
