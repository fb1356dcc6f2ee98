/*
 * Puts together a complete, awake game scene: one services object carrying the managers, then the
 * camera, the traffic, two maps with their surroundings, the vehicle roster and the interface.
 * GameScene gathers the pointers, and later steps read what earlier ones stored there, so the
 * order of calls in Build matters. AddMaps fills the map and spawn lists that AddSurroundings
 * indexes, the roster decides the interface's vehicle tiles, and WireInterface joins the finished
 * widgets to the managers. Waking the scene comes last, once those references are in place.
 */
#include "content/game/game_scene.hpp"

#include "content/game/game_sounds.hpp"
#include "content/input/input_manager_setup.hpp"
#include "content/input/touch_controls.hpp"
#include "content/platform/platform_services.hpp"
#include "content/traffic/traffic_maps.hpp"
#include "content/vehicles/car_builder.hpp"
#include "content/vehicles/motorbike_builder.hpp"
#include "content/vehicles/vehicle_tuning_reader.hpp"
#include "content/world/outdoor_view.hpp"
#include "content/world/props_on_level_start.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/platform/settings.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/shader.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "engine/ui/ui_tweener.hpp"
#include "game/ads/ias_manager.hpp"
#include "game/ads/personalisation_manager.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/camera/graphics_blit.hpp"
#include "game/camera/menu_orbit_view.hpp"
#include "game/camera/vehicle_highlight.hpp"
#include "game/camera/vehicle_stencil_mark.hpp"
#include "game/core/fuel_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/refueling_button.hpp"
#include "game/core/save_data_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/diagnostics/log_viewer.hpp"
#include "game/ui/display_camera_time_info.hpp"
#include "game/ui/game_settings.hpp"
#include "game/ui/ingame_label_manager.hpp"
#include "game/ui/ingame_message_manager.hpp"
#include "game/ui/message_popup_manager.hpp"
#include "game/vehicles/vehicle_manager.hpp"
#include "game/water/water_detection_handler.hpp"

namespace content {

using namespace engine;

namespace {

// The motorbike's root rides this high over the road.
constexpr float SpawnHeight = 0.85f;
// Where the menu camera looks at the city from.
constexpr Vector3 MenuCameraPosition{-260.0f, 140.0f, -420.0f};

// The two map roots, each with its road network and spawn point (the ground is the world's terrain).
void AddMaps(GameScene& s, game::GameManager& gm) {
    // Needs the traffic world and the game manager, since the roads are looked up by name under
    // the traffic root and moved from there. For map 1 the name sought is "Map 1 Roads"; a map
    // without such a child simply gets no roads.
    Scene& scene = *s.World;
    for (int map = 0; map < 2; ++map) {
        GameObject* root = scene.CreateGameObject("Map " + std::to_string(map));
        // The roads belong to their map, so only the chosen map's surfaces exist.
        if (Transform* roads = s.Traffic.Root->transform()->Find("Map " + std::to_string(map) + " Roads"))
            roads->SetParent(root->transform(), true);
        GameObject* spawn = scene.CreateGameObject("Spawn Point", root->transform());
        const TrafficMaps::Pose pose = TrafficMaps::Spawn(map);
        // A pose at height 2 would put the spawn point at 2.85. AddSurroundings takes the same
        // offset off again to find the ground, so both places must use SpawnHeight.
        spawn->transform()->SetPositionAndRotation(pose.Position + Vector3(0.0f, SpawnHeight, 0.0f),
                                                   Quaternion::LookRotation(pose.Forward));
        root->SetActive(map == 0);  // the menu looks over map 0
        // Both lists grow by one entry per pass, so an index means the same map in each;
        // AddSurroundings relies on that.
        gm.MapObjects.push_back(root);
        gm.SpawnPositions.push_back(spawn->transform());
    }
}

// Runs after the camera manager has been created, because the main camera is stored in it.
void AddWorld(Scene& scene, GameScene& s) {
    auto* camera = OutdoorView::Add(scene);
    GameObject* cameraObject = camera->gameObject();
    // A small trigger body so the water detector hears the lakes' volumes.
    cameraObject->AddComponent<game::WaterDetectionHandler>();
    cameraObject->AddComponent<SphereCollider>()->radius = 0.2f;
    cameraObject->GetComponent<SphereCollider>()->isTrigger = true;
    // Kinematic, so gravity and collisions don't move the camera along with its trigger sphere.
    cameraObject->AddComponent<Rigidbody>()->isKinematic = true;
    // The direction is target minus position, here (260, -140, 360), so the camera starts out
    // looking down at the same point that the menu orbit below takes as its centre.
    cameraObject->transform()->SetPositionAndRotation(
        MenuCameraPosition, Quaternion::LookRotation(Vector3{0.0f, 0.0f, -60.0f} - MenuCameraPosition));
    s.Camera->MainCamera = camera;
    // "Highlight vehicle": the player's vehicle in colour on a grey world.
    auto* highlight = cameraObject->AddComponent<game::GraphicsBlit>();
    highlight->stencil_is_on = std::make_shared<Material>(Shader::Find("Hidden/StencilComposite"));
    // Holds a pointer to the blit on the same camera object, so the blit has to be added first.
    cameraObject->AddComponent<game::VehicleHighlight>()->Effect = highlight;
    cameraObject->AddComponent<game::MenuOrbitView>()->Center = Vector3{0.0f, 0.0f, -60.0f};
    WorldContent::AddRenderLimits(*cameraObject);
}

// Each map's terrain and props under its root, so they come and go with it;
// the props show when a level starts.
void AddSurroundings(GameScene& s) {
    game::GameManager& gm = *s.Game;
    // The ground lies flat where the level places the vehicle.
    std::vector<Vector3> spawns[2];
    // The bound of 2 matches the size of the spawns array, and the second test covers a shorter
    // list. An empty spawn reference leaves that map's list of flat spots empty.
    for (int map = 0; map < 2 && map < int(gm.SpawnPositions.size()); ++map)
        if (Transform* spawn = gm.SpawnPositions[std::size_t(map)].get())
            spawns[map].push_back(spawn->position() - Vector3(0.0f, SpawnHeight, 0.0f));
    // The flat spots are an input to the terrain, so the spawn points have to be collected before
    // this call.
    s.Surroundings = WorldContent::Add(*s.World, s.Traffic, spawns, true);
    auto* showProps = s.Services->AddComponent<PropsOnLevelStart>();
    for (int map = 0; map < 2 && map < int(gm.MapObjects.size()); ++map) {
        Transform* root = gm.MapObjects[std::size_t(map)]->transform();
        // Terrain is expected for each map in the list, while scenery and props may be absent and
        // are tested for null.
        s.Surroundings.Terrain.Areas[std::size_t(map)]->transform()->SetParent(root, true);
        if (GameObject* scenery = s.Surroundings.Scenery[map].Root)
            scenery->transform()->SetParent(root, true);
        if (game::UnfreezeManager* props = s.Surroundings.Props[map].Manager) {
            props->transform()->SetParent(root, true);
            // Only managers that exist are appended, so a position in this list need not equal a
            // map number.
            showProps->Managers.emplace_back(props);
        }
    }
}

// Expects the managers and the finished interface in the GameScene, and adds the last components
// that need widgets. It has to run before the scene wakes.
void WireInterface(GameScene& s) {
    GameInterface& ui = s.Interface;
    game::GameManager& gm = *s.Game;
    gm.ButtonControlsContainer = ui.ButtonControls;
    gm.TiltControlsContainer = ui.TiltControls;
    gm.InterfaceRoot = ui.Root;
    gm.InterfaceCamera = ui.Camera;
    // The first two containers are also set singly above; here they are grouped with the touch
    // buttons so that one list covers all three.
    gm.ControllerInputToggleObjects = {ui.ButtonControls, ui.TiltControls, ui.TouchButtons};
    gm.HandedModeLabel = ui.HandedModeLabel;
    // The touch controls are built under the interface's own root and containers, then sorted into
    // the right-handed and left-handed lists of the game manager.
    TouchControls touch = TouchControls::Build(*s.World, ui.Root->transform(), ui.ButtonControls->transform(),
                                               ui.TiltControls->transform());
    for (GameObject* o : touch.RightHandedObjects) gm.RightHandedObjects.push_back(o);
    for (GameObject* o : touch.LeftHandedObjects) gm.LeftHandedObjects.push_back(o);
    gm.BikeSelectFlash = ui.BikeSelectFlash;
    // Order is kept, so a screen's index in the manager stays its ScreenType value, with the
    // settings panel at 11.
    for (GameObject* screen : ui.Screens) s.Screens->ScreenObj.push_back(screen);
    s.Fuel->FuelbarForeground = ui.FuelbarForeground;

    auto* refuel = ui.RefuelButton->AddComponent<game::RefuelingButton>();
    refuel->FuelingLabel = ui.FuelingLabel;
    refuel->FuelingSprite = ui.FuelingSprite;
    refuel->RefuelMeter = ui.RefuelMeter;
    refuel->LabelWaitColor = Color{0.8f, 0.82f, 0.86f, 1.0f};
    refuel->LabelReadyColor = Color::white();

    // The consent manager is looked up on the services object, not added here; if there is none,
    // the consent screen is left unwired.
    if (auto* consent = s.Services->GetComponent<game::PersonalisationManager>()) ui.Consent.WireTo(*consent);

    auto* messages = s.Services->AddComponent<game::IngameMessageManager>();
    messages->MessageContainer = Ref<UIRect>(ui.MessageStrip);
    messages->MessageLabel = ui.MessageLabel;
    ui.DateTimeLabel->gameObject()->AddComponent<game::DisplayCameraTimeInfo>();
    s.Services->AddComponent<game::GameSettings>();
    auto* labels = s.Services->AddComponent<game::IngameLabelManager>();
    labels->SpeedLabel = ui.SpeedLabel;
    labels->SirenLabel = ui.SirenLabel;
    // Read every frame too, so the readout follows the siren however it changes.
    labels->SirenLabelManualUpdate = false;
    s.Roster->IngameTotalDriveDistanceLabel = ui.DistanceLabel;

    game::MessagePopupManager& popups = *s.Popups;
    popups.Container = ui.PopupContainer;
    popups.TitleLabel = ui.PopupTitle;
    popups.BodyLabel = ui.PopupBody;
    popups.YesContainer = ui.PopupYes;
    popups.NoContainer = ui.PopupNo;
    popups.OkContainer = ui.PopupOk;
    popups.YesLabel = ui.PopupYesLabel;
    popups.NoLabel = ui.PopupNoLabel;
    popups.OkLabel = ui.PopupOkLabel;

    s.Camera->UnderwaterUIOverlay = ui.UnderwaterOverlay;
}

}  // namespace

GameScene GameScene::Build() {
    GameScene s;
    // The scene lives on the heap, so its address, and the raw pointers to it, stay good when the
    // GameScene is returned by move.
    s.World = std::make_unique<Scene>("Game");
    Scene& scene = *s.World;

    s.Services = AddPlatformServices(scene);
    s.Save = s.Services->AddComponent<game::SaveDataManager>();
    s.Game = s.Services->AddComponent<game::GameManager>();
    s.Game->MainAudioMixer = &AudioMixer::Main();
    s.Game->IsAndroidTVBuild = Settings::GetBool("game.android_tv", false);
    s.Screens = s.Services->AddComponent<game::ScreenManager>();
    s.Fuel = s.Services->AddComponent<game::FuelManager>();
    s.Sound = s.Services->AddComponent<game::SoundManager>();
    s.Sound->MainAudioMixer = &AudioMixer::Main();
    // Fills the sound manager's source list, so it follows the creation of that manager.
    GameSounds::AddSources(scene, s.Services, *s.Sound);
    s.Popups = s.Services->AddComponent<game::MessagePopupManager>();
    s.Camera = s.Services->AddComponent<game::CameraManager>();
    s.Roster = s.Services->AddComponent<game::VehicleManager>();
    s.Services->AddComponent<game::IAS_Manager>();
    // With the tilt reader beside it.
    s.Input = InputManagerSetup::Add(scene, s.Services);

    AddWorld(scene, s);
    // The layers found here feed the camera's wall mask below and both vehicle builders. A
    // negative layer is skipped in the mask, because shifting by a negative count is undefined;
    // layer 9, for example, would clear bit 512.
    s.Traffic = TrafficWorld::Add(scene);
    // Vehicles are not walls: the chase camera is pulled in only by the world.
    for (int layer : {s.Traffic.Layers.Player, s.Traffic.Layers.Bike, s.Traffic.Layers.Traffic})
        if (layer >= 0) s.Camera->WallLayers &= ~(1 << layer);
    // Must come before AddSurroundings, which finds no maps or spawn points to work on while the
    // lists are empty.
    AddMaps(s, *s.Game);
    AddSurroundings(s);
    // The roster: the street bike from the start, the police bike after a few miles,
    const VehicleTuning tuning = VehicleTuningReader::Load();
    s.Fuel->MaxFuel = tuning.MaxFuel;
    for (MotorbikeBuilder::Kind kind : {MotorbikeBuilder::Kind::Street, MotorbikeBuilder::Kind::Police}) {
        game::VehicleData entry =
            MotorbikeBuilder::Build(scene, kind, s.Traffic.Layers, MotorbikeBuilder::TuningOf(tuning, kind));
        entry.Container->AddComponent<game::VehicleStencilMark>();  // for "highlight vehicle"
        // Each vehicle starts switched off, so the roster can hold them all without any standing
        // in the world yet.
        entry.Container->SetActive(false);
        // Insertion order is the roster index: street bike 0, police bike 1, and then the cars
        // below, hatchback 2 and police car 3. Reordering changes the tiles and the starting
        // player too.
        s.Roster->Vehicles.push_back(entry);
    }
    // Then the cars, unlocked by further miles.
    for (CarBuilder::Kind kind : {CarBuilder::Kind::Hatchback, CarBuilder::Kind::Police}) {
        game::VehicleData entry =
            CarBuilder::Build(scene, kind, s.Traffic.Layers, CarBuilder::TuningOf(tuning, kind));
        entry.Container->AddComponent<game::VehicleStencilMark>();
        entry.Container->SetActive(false);
        s.Roster->Vehicles.push_back(entry);
    }
    // The list can't be empty here, as four entries were just added; the front one is the street
    // bike.
    s.Player = s.Roster->Vehicles.front().Container.get();
    std::vector<VehicleTile> tiles;
    // Tile order follows the roster, and an entry counts as a car when its CarScript is set.
    for (const game::VehicleData& entry : s.Roster->Vehicles)
        tiles.push_back({entry.BikeName, static_cast<bool>(entry.CarScript)});
    // The interface takes at most four tiles and the roster fills all four, so a fifth vehicle
    // needs a change there as well.
    s.Interface = GameInterface::Build(scene, tiles);
    WireInterface(s);
    game::LogViewer::AddTo(scene);
    // Nothing may be wired after this point if a component reads it on waking.
    scene.Awaken();
    return s;
}

}  // namespace content
