/*
 * Makes the pieces of a vehicle's object tree. Part builds on Node: it takes the empty object Node
 * returns and adds what is needed to draw it. Positions and Euler angles are in the parent's local
 * space, so a piece follows whatever it hangs from.
 */
#include "content/vehicles/vehicle_parts.hpp"

#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"

namespace content::VehicleParts {

using namespace engine;

std::shared_ptr<Material> Paint(Color c, float gloss, Color emission) {
    auto m = std::make_shared<Material>(Shader::Find("Standard"));
    m->SetColor(c);
    m->SetFloat("_Glossiness", gloss);
    m->SetColor("_EmissionColor", emission);
    return m;
}

GameObject* Node(Transform* parent, const char* name, Vector3 at, Vector3 euler) {
    GameObject* go = parent->gameObject()->scene()->CreateGameObject(name, parent);
    // Read from the parent once, here: set a parent's layer before hanging pieces under it.
    go->layer = parent->gameObject()->layer;
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalRotation(Quaternion::Euler(euler));
    return go;
}

GameObject* Part(Transform* parent, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m,
                 Vector3 at, Vector3 euler) {
    GameObject* go = Node(parent, name, at, euler);
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    // The material is shared, not cloned here: parts given one paint can all point at it.
    go->AddComponent<MeshRenderer>()->SetMaterial(std::move(m));
    return go;
}

}  // namespace content::VehicleParts
