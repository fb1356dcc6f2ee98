#pragma once
// A height field whose internal-edge table is built when something first
// touches it: the table costs about 2 ms and 50 KB a tile, and most tiles of
// a map are never touched by a body (wheels cast rays).
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

namespace engine {

class SeamedHeightField : public btHeightfieldTerrainShape {
public:
    using btHeightfieldTerrainShape::btHeightfieldTerrainShape;

    // Builds the table once; later contacts read it.
    void EnsureSeams();
    bool HasSeams() const { return getTriangleInfoMap() != nullptr; }

private:
    btTriangleInfoMap seams;
};

}  // namespace engine
