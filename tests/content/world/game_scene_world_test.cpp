// The game scene's world: each map's terrain and props come and go with its
// map root, and a map's props show once its level has started.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "content/game/game_scene.hpp"
#include "content/traffic/traffic_maps.hpp"
#include "engine/app/engine_loop.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/main_thread_dispatcher.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_manager.hpp"

namespace content {
namespace {

using namespace engine;

// Builds the complete game scene anew for a test and drives it with a fixed clock of 1/60 second
// per frame, so frame counts translate directly into game time.
class GameSceneWorld : public ::testing::Test {
protected:
    // The global state comes first: time, queued main-thread work, the data folder and the
    // in-memory preferences are all in place before Build runs, so the scene does not start on
    // leftovers or on a player's real data.
    void SetUp() override {
        Time::Reset();
        MainThreadDispatcher::Clear();
        // The process id in the name keeps test processes that run side by side out of one
        // another's folder, which TearDown deletes.
        dataDir = std::filesystem::temp_directory_path() / ("world-game-scene-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        Application::SetPersistentDataPath(dataDir.string());
        PlayerPrefs::OpenInMemory();
        game = GameScene::Build();
        loop = std::make_unique<EngineLoop>(std::make_unique<DeterministicClock>(1.0 / 60.0));
        loop->SetScene(game.World.get());
        // The first test expects map 0's terrain to be finished already, so this frame belongs to
        // the setup.
        loop->RunFrame();
    }
    // The loop goes first because it was given a plain pointer to the world. The preferences stay
    // open until the scene is gone.
    void TearDown() override {
        loop.reset();
        game.World.reset();
        PlayerPrefs::Close();
        std::filesystem::remove_all(dataDir);
        Time::Reset();
    }
    std::filesystem::path dataDir;
    GameScene game;
    std::unique_ptr<EngineLoop> loop;
};

TEST_F(GameSceneWorld, EachMapOwnsItsTerrainAndItsPropsShowWhenItsLevelStarts) {
    const WorldTerrain& terrain = game.Surroundings.Terrain;
    ASSERT_EQ(terrain.Areas.size(), 2u);
    EXPECT_FALSE(terrain.Generator->IsGenerating());
    // 16 * 16 is 256 tiles, one map's worth. More would mean that the hidden map had been
    // generated too.
    EXPECT_EQ(terrain.Generator->TilesDone(), 16 * 16) << "map 0, which the menu looks over";
    EXPECT_TRUE(terrain.Generator->IsDeferred(*terrain.Areas[1])) << "map 1 waits until it is shown";
    // With the terrain and the props manager both parented to the map's root, switching that root
    // on or off takes them along.
    for (int map = 0; map < 2; ++map) {
        GameObject* root = game.Game->MapObjects[std::size_t(map)].get();
        EXPECT_EQ(terrain.Areas[std::size_t(map)]->transform()->parent(), root->transform());
        EXPECT_EQ(game.Surroundings.Props[map].Manager->transform()->parent(), root->transform());
    }
    ASSERT_NE(terrain.Lake, nullptr);
    EXPECT_TRUE(terrain.Lake->activeInHierarchy()) << "the menu looks over map 0";

    game::UnfreezeManager* props = game.Surroundings.Props[0].Manager;
    // The list has to be filled and found non-empty first. With no props at all, the counts below
    // would compare 0 with 0 and prove nothing.
    props->PopulateList();
    ASSERT_FALSE(props->UnfreezeBodies.empty());
    // Counts the props whose renderer is on. An empty entry adds 0, so it would make the later
    // comparison with the full list size fail.
    auto shown = [&] {
        int n = 0;
        for (const auto& p : props->UnfreezeBodies) n += p && p->SelfRenderer->enabled();
        return n;
    };
    EXPECT_EQ(shown(), 0) << "hidden in the menu";

    // The map is chosen before the game is entered, and the level then starts over a number of
    // frames.
    game.Game->SetMap(0);
    game.Game->EnterGame();
    auto inLevel = [&] {
        return game.Camera->CurrentCameraMode() == game::CameraManager::CameraMode::Ingame;
    };
    // Waits up to 600 frames, which is 10 seconds of game time, and stops as soon as the camera is
    // in its ingame mode.
    for (int i = 0; i < 600 && !inLevel(); ++i) loop->RunFrame();
    ASSERT_TRUE(inLevel());
    // Gives the props one more frame after the camera's change of mode before they are counted.
    loop->RunFrame();
    EXPECT_EQ(shown(), int(props->UnfreezeBodies.size())) << "shown once the level started";

    game.Game->CleanupLevel();
    loop->RunFrame();
    EXPECT_EQ(shown(), 0) << "hidden again in the menu";
}

// Drops a ray from each map's spawn point to find the road under it, then checks that the terrain
// lies evenly just below that road.
TEST_F(GameSceneWorld, EachMapsSpawnPointIsOnItsRoadsInsideTheWrappingWorld) {
    const float half = TrafficMaps::WorldSide * 0.5f;
    for (int map = 0; map < 2; ++map) {
        // Leaves just the map under test active, so the ray cannot meet the other map's ground or
        // roads.
        for (int m = 0; m < 2; ++m) game.Game->MapObjects[std::size_t(m)]->SetActive(m == map);
        for (int i = 0; i < 2; ++i) loop->RunFrame();  // the map's height fields join the physics world
        Transform* spawn = game.Game->SpawnPositions[std::size_t(map)].get();
        ASSERT_NE(spawn, nullptr);
        const Vector3 p = spawn->position();
        // The vehicles wrap around the origin on every map.
        EXPECT_LT(std::abs(p.x), half - 500.0f) << "map " << map;
        // The limit keeps the spawn point at least 500 units inside the edge at which positions
        // wrap around.
        EXPECT_LT(std::abs(p.z), half - 500.0f) << "map " << map;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(p, Vector3::down(), hit, 5.0f)) << "map " << map;
        EXPECT_EQ(hit.collider->gameObject()->layer, LayerMask::NameToLayer("Road")) << hit.collider->name();
        // The spawn point floats 0.85 above the road surface, give or take 0.05.
        EXPECT_NEAR(hit.point.y, p.y - 0.85f, 0.05f);
        // Below the road the terrain lies flat, not in a bank beside it.
        const sdk::TerrainArea& area = *game.Surroundings.Terrain.Areas[std::size_t(map)];
        // Turns the position into tile indices by measuring from the area's corner and cutting off
        // the fraction. With tiles 100 wide, a point 250 from the corner would be in column 2.
        const int column = int((p.x - area.Corner.x) / area.TileSize()),
                  row = int((p.z - area.Corner.z) / area.TileSize());
        // Samples below the spawn point and 6 units to either side along x. All three must lie 0.3
        // under the road, so a slope across it would fail at one end.
        for (float dx : {-6.0f, 0.0f, 6.0f})
            EXPECT_NEAR(area.TileAt(column, row)->SampleHeight({p.x + dx, 0, p.z}), hit.point.y - 0.3f, 0.1f)
                << "map " << map;
    }
}

}  // namespace
}  // namespace content
