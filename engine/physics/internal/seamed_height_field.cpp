/*
 * Generates the height field's internal-edge table on the first call; later calls find it and do
 * nothing.
 */
#include "engine/physics/internal/seamed_height_field.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

namespace engine {

void SeamedHeightField::EnsureSeams() {
    if (!HasSeams()) btGenerateInternalEdgeInfo(this, &seams);
}

}  // namespace engine
