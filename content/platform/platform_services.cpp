#include "content/platform/platform_services.hpp"

#include "content/platform/game_icon.hpp"
#include "game/platform/firebase_manager.hpp"
#include "game/platform/jar_loader.hpp"
#include "game/platform/share_manager.hpp"
#include "sdk/share/package_manager.hpp"

namespace content {

engine::GameObject* AddPlatformServices(engine::Scene& scene) {
    sdk::AppResources::SetIcon(GameIcon::Png());
    engine::GameObject* services = scene.CreateGameObject("PlatformServices");
    auto* firebase = services->AddComponent<game::FirebaseManager>();
    firebase->uniqueGameIdentifier = "drive_game";
    services->AddComponent<game::JarLoader>();
    services->AddComponent<game::ShareManager>();
    return services;
}

}  // namespace content
