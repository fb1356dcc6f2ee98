/*
 * Moves the main camera along a horizontal circle above Center while the menu is showing, turned
 * towards the centre. Only the angle carries over between frames; the position is worked out
 * afresh from it.
 */
#include "game/camera/menu_orbit_view.hpp"

#include <cmath>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/render/camera.hpp"
#include "game/camera/camera_manager.hpp"

namespace game {

using namespace engine;

void MenuOrbitView::LateUpdate() {
    CameraManager* manager = CameraManager::Instance;
    if (!manager || !manager->MainCamera || manager->CurrentCameraMode() != CameraManager::CameraMode::Menu)
        return;
    // Real time, so the view keeps turning while the game is paused behind a menu.
    AngleDegrees = std::fmod(AngleDegrees + DegreesPerSecond * Time::unscaledDeltaTime(), 360.0f);
    const float a = AngleDegrees * 0.017453292f;
    // The starting 216 degrees with radius 445 and height 140 give an offset of about (-262, 140,
    // -360).
    const Vector3 place = Center + Vector3{std::sin(a) * Radius, Height, std::cos(a) * Radius};
    Transform* t = manager->MainCamera->transform();
    t->SetPositionAndRotation(place, Quaternion::LookRotation(Center - place, Vector3::up()));
}

}  // namespace game
