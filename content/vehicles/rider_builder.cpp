/*
 * Builds a seated rider under the motorbike's body, ready both to be posed and to fall as a
 * ragdoll. Joint positions in rider space define a chain of bones from the pelvis outwards, and
 * meshes are hung on those bones. The ragdoll bodies and joints come next, taking limb lengths
 * from the bones as placed, so the bones must be in the seated pose by then. Finally the skeleton
 * and animator receive the same bones, and goals for hands and feet are placed on the bike itself,
 * outside the rider's hierarchy.
 */
#include "content/vehicles/rider_builder.hpp"

#include <memory>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/anim/ragdoll.hpp"
#include "engine/anim/rider_skeleton.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace content {

using namespace engine;
using Bone = RiderSkeleton::Bone;

namespace {

GameObject* Node(Transform* parent, const char* name, int layer) {
    GameObject* go = parent->gameObject()->scene()->CreateGameObject(name, parent);
    go->layer = layer;
    return go;
}

void Visual(Transform* bone, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m,
            Vector3 at, Vector3 euler = Vector3::zero()) {
    // The mesh gets its own child object, so shifting or tilting it leaves the bone's pivot on the
    // joint.
    GameObject* go = Node(bone, name, bone->gameObject()->layer);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalRotation(Quaternion::Euler(euler));
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->SetMaterial(std::move(m));
}

// A bone from `from` to `to` (rider space), its Y along the segment.
Transform* MakeBone(Transform* rider, Transform* parent, const char* name, Vector3 from, Vector3 to,
                    int layer) {
    Transform* t = Node(parent, name, layer)->transform();
    // World position and rotation are set after parenting, so callers can give rider-space points
    // however deep the bone sits in the chain. The two points must differ, or there is no
    // direction to turn the Y axis to.
    t->SetPositionAndRotation(rider->TransformPoint(from),
                              rider->rotation() * Quaternion::FromToRotation(Vector3::up(), to - from));
    return t;
}

// An end point (hand, foot) at `at` in rider space, turned as the rider.
Transform* EndPoint(Transform* rider, Transform* parent, const char* name, Vector3 at, int layer) {
    Transform* t = Node(parent, name, layer)->transform();
    t->SetPositionAndRotation(rider->TransformPoint(at), rider->rotation());
    return t;
}

Transform* Goal(Transform* parent, Transform* rider, const char* name, Vector3 at) {
    // Takes the layer of the bike part it hangs on, not the rider's. Being a child of that part,
    // the goal stays with the bike when the rider comes off.
    Transform* t = Node(parent, name, parent->gameObject()->layer)->transform();
    t->SetPositionAndRotation(rider->TransformPoint(at), rider->rotation());
    return t;
}

}  // namespace

RiderBuilder::Built RiderBuilder::Build(Transform* mainBody, Transform* handlebar, const RiderLook& l,
                                        int layer) {
    Built out;
    // The node gets no offset of its own, so rider coordinates can be compared directly with the
    // motorbike's body parts: the hip at y 0.74 is just above the seat's top at 0.64 + 0.05 =
    // 0.69.
    Transform* r = Node(mainBody, "Rider", layer)->transform();
    out.Root = r;

    // Joint positions in the rider's (the motorbike body's) space: seated, leaning a little forward.
    const Vector3 hip{0, 0.74f, 0.48f}, chest{0, 0.84f, 0.5f}, neck{0, 1.2f, 0.76f}, crown{0, 1.5f, 0.86f};
    std::array<Ref<Transform>, RiderSkeleton::BoneCount> bones;
    Transform* pelvis = MakeBone(r, r, "Pelvis", hip, chest, layer);
    Transform* spine = MakeBone(r, pelvis, "Spine", chest, neck, layer);
    Transform* head = MakeBone(r, spine, "Head", neck, crown, layer);
    bones[Bone::Pelvis] = pelvis;
    bones[Bone::Spine] = spine;
    bones[Bone::Head] = head;
    Visual(pelvis, "Hips", MeshBuilder::Box({0.34f, 0.2f, 0.26f}), l.suit, {0, 0.05f, -0.02f});
    // The bone starts at the chest but the box is centred on its own origin, so it is moved up by
    // half its length. From chest to neck is sqrt(0.36² + 0.26²), about 0.444, which gives a shift
    // of 0.222.
    const float spineLength = (neck - chest).magnitude();
    Visual(spine, "Torso", MeshBuilder::Box({0.38f, spineLength, 0.24f}), l.suit, {0, spineLength * 0.5f, 0});
    Visual(head, "Helmet", MeshBuilder::Sphere(0.15f, 16), l.helmet, {0, 0.14f, 0});
    Visual(head, "Visor", MeshBuilder::Box({0.22f, 0.08f, 0.05f}), l.visor, {0, 0.13f, 0.13f}, {-10, 0, 0});

    struct Limb {
        Vector3 root, middle, end;
    };
    Transform* hands[2] = {};
    Transform* feet[2] = {};
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? -1.0f : 1.0f;  // left, right
        // The hand and foot ends equal the goals set at the bottom, so the seated pose already
        // meets them; change both together. The arm is nearly straight: its segments add up to
        // about 0.581 and the shoulder is about 0.569 from the hand, so a grip moved much further
        // away would be out of reach.
        const Limb arm{{0.2f * s, 1.13f, 0.72f}, {0.26f * s, 1.0f, 0.98f}, {0.3f * s, 0.98f, 1.26f}};
        const Limb leg{{0.12f * s, 0.72f, 0.5f}, {0.19f * s, 0.64f, 0.92f}, {0.22f * s, 0.12f, 0.66f}};
        Transform* upperArm =
            MakeBone(r, spine, s < 0 ? "UpperArmLeft" : "UpperArmRight", arm.root, arm.middle, layer);
        Transform* lowerArm =
            MakeBone(r, upperArm, s < 0 ? "LowerArmLeft" : "LowerArmRight", arm.middle, arm.end, layer);
        Transform* upperLeg =
            MakeBone(r, pelvis, s < 0 ? "UpperLegLeft" : "UpperLegRight", leg.root, leg.middle, layer);
        Transform* lowerLeg =
            MakeBone(r, upperLeg, s < 0 ? "LowerLegLeft" : "LowerLegRight", leg.middle, leg.end, layer);
        hands[side] = EndPoint(r, lowerArm, s < 0 ? "HandLeft" : "HandRight", arm.end, layer);
        feet[side] = EndPoint(r, lowerLeg, s < 0 ? "FootLeft" : "FootRight", leg.end, layer);
        const float upperArmLength = (arm.middle - arm.root).magnitude();
        const float lowerArmLength = (arm.end - arm.middle).magnitude();
        const float upperLegLength = (leg.middle - leg.root).magnitude();
        const float lowerLegLength = (leg.end - leg.middle).magnitude();
        // Limb capsules are longer than their bones, here by 0.08 or 0.04 past each joint, so that
        // neighbours overlap and no gap opens at a bent elbow or knee.
        Visual(upperArm, "UpperArm", MeshBuilder::Capsule(0.055f, upperArmLength + 0.08f), l.suit,
               {0, upperArmLength * 0.5f, 0});
        Visual(lowerArm, "Forearm", MeshBuilder::Capsule(0.05f, lowerArmLength + 0.06f), l.suit,
               {0, lowerArmLength * 0.5f, 0});
        Visual(hands[side], "Glove", MeshBuilder::Sphere(0.055f, 10), l.gloves, {});
        Visual(upperLeg, "Thigh", MeshBuilder::Capsule(0.08f, upperLegLength + 0.1f), l.suit,
               {0, upperLegLength * 0.5f, 0});
        Visual(lowerLeg, "Shin", MeshBuilder::Capsule(0.065f, lowerLegLength + 0.06f), l.suit,
               {0, lowerLegLength * 0.5f, 0});
        Visual(feet[side], "Boot", MeshBuilder::Box({0.1f, 0.1f, 0.24f}), l.gloves, {0, 0.02f, 0.05f});
        // Relies on the Bone order: each right-hand bone has to come two places after its
        // left-hand twin. The animator setup below reads the right side by name and would get
        // wrong bones if that order changed.
        const int offset = side == 0 ? 0 : 2;
        bones[Bone::UpperArmLeft + offset] = upperArm;
        bones[Bone::LowerArmLeft + offset] = lowerArm;
        bones[Bone::UpperLegLeft + offset] = upperLeg;
        bones[Bone::LowerLegLeft + offset] = lowerLeg;
    }

    // The ragdoll: about 70 kg, bodies along the bones, limits a body can take.
    Rigidbody* pelvisBody = Ragdoll::AddBody(*pelvis, 0.16f, 0.14f, 12.0f);
    Rigidbody* spineBody = Ragdoll::AddBody(*spine, spineLength, 0.12f, 18.0f);
    Rigidbody* headBody = Ragdoll::AddBody(*head, 0.3f, 0.13f, 5.0f);
    // Joints tie a bone to the body nearer the pelvis, so that body has to exist first. Spine and
    // legs hang on the pelvis, head and arms on the spine.
    Ragdoll::AddBallJoint(*spine, *pelvisBody, -20.0f, 20.0f, 25.0f, 25.0f);
    Ragdoll::AddBallJoint(*head, *spineBody, -40.0f, 40.0f, 30.0f, 30.0f);
    (void)headBody;
    for (int side = 0; side < 2; ++side) {
        const int offset = side == 0 ? 0 : 2;
        Transform* upperArm = bones[Bone::UpperArmLeft + offset].get();
        Transform* lowerArm = bones[Bone::LowerArmLeft + offset].get();
        Transform* upperLeg = bones[Bone::UpperLegLeft + offset].get();
        Transform* lowerLeg = bones[Bone::LowerLegLeft + offset].get();
        // Length is measured from this joint to the next one in world space, so the body follows
        // the bone positions above without a second set of numbers. The lower segments use the
        // hand and foot end points, as no further bone follows.
        Rigidbody* ua = Ragdoll::AddBody(*upperArm, (lowerArm->position() - upperArm->position()).magnitude(),
                                         0.07f, 4.0f);
        Rigidbody* la = Ragdoll::AddBody(
            *lowerArm, (hands[side]->position() - lowerArm->position()).magnitude(), 0.065f, 3.0f);
        Rigidbody* ul = Ragdoll::AddBody(*upperLeg, (lowerLeg->position() - upperLeg->position()).magnitude(),
                                         0.08f, 8.0f);
        Rigidbody* ll = Ragdoll::AddBody(
            *lowerLeg, (feet[side]->position() - lowerLeg->position()).magnitude(), 0.065f, 4.5f);
        Ragdoll::AddBallJoint(*upperArm, *spineBody, -45.0f, 45.0f, 60.0f, 60.0f);
        // Elbows and knees are hinges that bend about one axis, while shoulders and hips are ball
        // joints that can also swing and twist.
        Ragdoll::AddHinge(*lowerArm, *ua, -70.0f, 30.0f);
        Ragdoll::AddBallJoint(*upperLeg, *pelvisBody, -20.0f, 20.0f, 40.0f, 40.0f);
        Ragdoll::AddHinge(*lowerLeg, *ul, -40.0f, 60.0f);
        (void)la;
        (void)ll;
    }
    // Limits keep the limbs apart; the bones do not collide with one another.
    std::vector<Collider*> colliders = r->gameObject()->GetComponentsInChildren<Collider>(true);
    // Starting j at i + 1 visits each pair once; 11 colliders would give 55 pairs. This has to
    // stay after the last AddBody, because a collider added later would miss out and could push
    // against its neighbours.
    for (std::size_t i = 0; i < colliders.size(); ++i)
        for (std::size_t j = i + 1; j < colliders.size(); ++j)
            Physics::IgnoreCollision(colliders[i], colliders[j]);

    auto* skeleton = r->gameObject()->AddComponent<RiderSkeleton>();
    // Copied rather than moved, since the limb setup below still reads the array.
    skeleton->Bones = bones;
    auto* animator = r->gameObject()->AddComponent<Animator>();
    animator->Pose = skeleton;
    const auto limb = [&](AvatarIKGoal goal, Bone upper, Bone lower, Transform* end, Vector3 hint) {
        animator->Limbs[static_cast<std::size_t>(goal)] = {bones[upper], bones[lower], end, hint};
    };
    // The last vector points the way the joint already bends in the seated pose: elbows down and
    // slightly back, knees forward. A reversed one would ask the limb to fold the wrong way.
    limb(AvatarIKGoal::LeftHand, Bone::UpperArmLeft, Bone::LowerArmLeft, hands[0], {0, -1, -0.3f});
    limb(AvatarIKGoal::RightHand, Bone::UpperArmRight, Bone::LowerArmRight, hands[1], {0, -1, -0.3f});
    limb(AvatarIKGoal::LeftFoot, Bone::UpperLegLeft, Bone::LowerLegLeft, feet[0], {0, 0, 1});
    limb(AvatarIKGoal::RightFoot, Bone::UpperLegRight, Bone::LowerLegRight, feet[1], {0, 0, 1});

    // Goals: the grips turn with the handlebar, the pegs sit on the body.
    out.IKPoints.LeftHand = Goal(handlebar, r, "LeftHandGoal", {-0.3f, 0.98f, 1.26f});
    out.IKPoints.RightHand = Goal(handlebar, r, "RightHandGoal", {0.3f, 0.98f, 1.26f});
    out.IKPoints.LeftFoot = Goal(mainBody, r, "LeftFootGoal", {-0.22f, 0.12f, 0.66f});
    out.IKPoints.RightFoot = Goal(mainBody, r, "RightFootGoal", {0.22f, 0.12f, 0.66f});
    out.Pelvis = pelvis;
    return out;
}

}  // namespace content
