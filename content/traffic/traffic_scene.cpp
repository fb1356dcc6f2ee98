/*
 * Assembles a scene to watch: an outdoor camera, platform services, the traffic demo, and terrain
 * and props around its roads. The scene is awakened before the demo is added, since the demo
 * refuses one that is not awake. The marker the demo returns then supplies the spawn position, the
 * camera's target and the engine sound.
 */
#include "content/traffic/traffic_scene.hpp"

#include "content/platform/platform_services.hpp"
#include "content/traffic/follow_camera.hpp"
#include "content/world/outdoor_view.hpp"
#include "content/world/world_content.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/render_settings.hpp"

namespace content {

using namespace engine;

TrafficScene TrafficScene::Build(int cars) {
    TrafficScene s;
    s.World = std::make_unique<Scene>("Traffic");
    Scene& scene = *s.World;
    auto* camera = OutdoorView::Add(scene);
    GameObject* cameraObject = camera->gameObject();
    camera->fieldOfView = 60.0f;
    auto* follow = cameraObject->AddComponent<FollowCamera>();
    WorldContent::AddRenderLimits(*cameraObject);
    AddPlatformServices(scene);
    scene.Awaken();

    s.Demo = TrafficDemo::Add(scene, cars);
    std::vector<Vector3> spawns[2];
    // Just map 0 gets a spawn position, and spawns[1] stays empty. Without a marker both lists are
    // empty.
    if (s.Demo.Marker) spawns[0].push_back(s.Demo.Marker->transform()->position());
    s.Surroundings = WorldContent::Add(scene, s.Demo.World, spawns, true);
    s.Surroundings.ShowMap(0);
    // No level starts in this scene: the props show from the first frame.
    for (WorldProps& props : s.Surroundings.Props)
        if (props.Manager) props.Manager->ShowAllPhysicalObjects();
    // A demo that could not be added leaves Marker null, and the camera is then given no target.
    if (s.Demo.Marker) {
        follow->Target = s.Demo.Marker->transform();
        follow->Snap();
        // The marker's engine, so the scene is heard as well as seen.
        auto* engineNote = s.Demo.Marker->gameObject()->AddComponent<AudioSource>();
        engineNote->clip = AudioSynth::EngineNote(70.0f, 6, 1.0f, 0.3f);
        engineNote->loop = true;
        engineNote->spatialBlend = 1.0f;
        engineNote->minDistance = 8.0f;
        engineNote->Play();
    }
    return s;
}

}  // namespace content
