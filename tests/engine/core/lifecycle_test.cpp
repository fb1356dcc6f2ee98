/*
 * Checks the order in which components get their callbacks, from waking through the phases of a
 * frame to destruction, and how prefab building and lookups fit in. Recorder writes every callback
 * as "id.Callback" into one journal shared by the whole file, which the fixture empties before
 * each test. Objects built before scene->Awaken() sleep until that call, while active ones added
 * afterwards wake at once. Tests then run frames of 0.02 s and compare the journal with an exact
 * list or count entries in it, clearing it midway when only later calls matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/scene_fixture.hpp"

using namespace engine;

namespace {

std::vector<std::string> journal;

class Recorder : public Component {
public:
    Recorder() = default;
    // Gives the id at construction, for components that wake inside AddComponent. Their Awake
    // would otherwise be written with an empty id.
    explicit Recorder(std::string i) : id(std::move(i)) {}
    std::string id;
    int order = 0;
    int ExecutionOrder() const override { return order; }
    void Awake() override { journal.push_back(id + ".Awake"); }
    void OnEnable() override { journal.push_back(id + ".OnEnable"); }
    void Start() override { journal.push_back(id + ".Start"); }
    void FixedUpdate() override { journal.push_back(id + ".FixedUpdate"); }
    void Update() override { journal.push_back(id + ".Update"); }
    void LateUpdate() override { journal.push_back(id + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(id + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(id + ".OnDestroy"); }
};

// Sets id and order only after AddComponent returns, so it suits components that wake later: those
// added before Awaken() or inside a prefab builder. On a scene already awake, use the constructor
// that takes the id.
Recorder* AddRecorder(GameObject* go, std::string id, int order = 0) {
    auto* r = go->AddComponent<Recorder>();
    r->id = std::move(id);
    r->order = order;
    return r;
}

class LifecycleTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        journal.clear();
        // One physics step per frame keeps the journal readable.
        frameSeconds = 0.02;
        // Replaces the loop from the base SetUp with one on a 0.02 s clock. The new loop knows no
        // scene yet, so it has to be given one again.
        loop = std::make_unique<EngineLoop>(std::make_unique<DeterministicClock>(0.02));
        loop->SetScene(scene.get());
    }
};

// A scene system that writes its calls into the journal, as the physics world would act.
struct SystemRecorder : SceneSystem {
    void FixedStep(float) override { journal.push_back("system.FixedStep"); }
    void PreLateUpdate() override { journal.push_back("system.PreLateUpdate"); }
};

// The system's fixed step comes after the components' FixedUpdate, and its PreLateUpdate falls
// between Update and LateUpdate. The exact list fixes both places.
TEST_F(LifecycleTest, TwoPhaseCreationThenFrameOrder) {
    GameObject* go = scene->CreateGameObject("A");
    AddRecorder(go, "a");
    scene->AddSystem<SystemRecorder>();
    EXPECT_TRUE(journal.empty()) << "nothing wakes while the scene is being built";
    scene->Awaken();
    RunFrames(1);
    // Interpolated poses come before LateUpdate, so a follower reads the drawn pose.
    std::vector<std::string> expected{
        "a.Awake",  "a.OnEnable",           "a.Start",     "a.FixedUpdate", "system.FixedStep",
        "a.Update", "system.PreLateUpdate", "a.LateUpdate"};
    EXPECT_EQ(journal, expected);
}

// "game" is created first, yet "save" with -100 leads in every phase. Awake and OnEnable run as a
// pair for each component, while Start and the later phases each go through all components before
// the next phase begins.
TEST_F(LifecycleTest, ExecutionOrderRunsLowerFirstInEveryPhase) {
    AddRecorder(scene->CreateGameObject("Late"), "game", 0);
    AddRecorder(scene->CreateGameObject("Early"), "save", -100);
    scene->Awaken();
    RunFrames(1);
    std::vector<std::string> expected{"save.Awake",  "save.OnEnable", "game.Awake",       "game.OnEnable",
                                      "save.Start",  "game.Start",    "save.FixedUpdate", "game.FixedUpdate",
                                      "save.Update", "game.Update",   "save.LateUpdate",  "game.LateUpdate"};
    EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, ActivationOfParentsAndChildren) {
    GameObject* parent = scene->CreateGameObject("Parent");
    GameObject* child = scene->CreateGameObject("Child", parent->transform());
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    // Switched off before Awaken(), so the child's first Awake is still to come when its parent is
    // activated further down.
    child->SetActive(false);
    scene->Awaken();
    EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable"})) << "inactive child does not wake";
    RunFrames(1);
    journal.clear();

    parent->SetActive(false);
    // The child never woke, so it has no OnDisable to receive.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable"}));
    journal.clear();

    child->SetActive(true);  // still inactive in hierarchy
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    parent->SetActive(true);
    // The parent only gets OnEnable, having woken before, while the child now gets its delayed
    // Awake as well. Parents come before children.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnEnable", "c.Awake", "c.OnEnable"}));
    journal.clear();
    RunFrames(1);
    EXPECT_EQ(journal.front(), "c.Start");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.Start"), 0) << "Start runs once";
}

TEST_F(LifecycleTest, DisabledComponentAwakesButDoesNotStartOrUpdate) {
    GameObject* go = scene->CreateGameObject("A");
    Recorder* r = AddRecorder(go, "a");
    r->SetEnabled(false);
    scene->Awaken();
    RunFrames(2);
    // Being disabled holds back OnEnable, Start and the updates but not Awake. An inactive object,
    // by contrast, does not even get Awake.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake"}));
    journal.clear();
    r->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                                                 "a.LateUpdate"}));
}

TEST_F(LifecycleTest, RuntimeAddComponentAwakensAtOnce) {
    scene->Awaken();
    GameObject* go = scene->CreateGameObject("Runtime");
    go->AddComponent<Recorder>("r");
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    GameObject* go = scene->CreateGameObject("Doomed");
    Recorder* r = AddRecorder(go, "d");
    GameObject* child = scene->CreateGameObject("Child", go->transform());
    scene->Awaken();
    RunFrames(1);
    // Refs turn false when their target is destroyed, so they can be tested after the frame, when
    // the raw pointers may no longer be used.
    Ref<Recorder> ref(r);
    Ref<GameObject> childRef(child);
    journal.clear();
    Object::Destroy(go);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef) << "children go with their parent";
    // The doomed object still gets all updates of its last frame; OnDisable and OnDestroy follow
    // after LateUpdate.
    EXPECT_EQ(journal, (std::vector<std::string>{"d.FixedUpdate", "d.Update", "d.LateUpdate", "d.OnDisable",
                                                 "d.OnDestroy"}));
    EXPECT_EQ(scene->Find("Doomed"), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateAndDelayedDestroy) {
    GameObject* a = scene->CreateGameObject("A");
    AddRecorder(a, "a");
    GameObject* b = scene->CreateGameObject("B");
    AddRecorder(b, "b");
    scene->Awaken();
    Ref<GameObject> ra(a), rb(b);
    Object::DestroyImmediate(a);
    EXPECT_FALSE(ra);
    // Frames last 0.02 s, so four make 0.08 s and six make 0.12 s. The checks avoid the fifth
    // frame, which lands on 0.1 s itself, where rounding could decide.
    Object::Destroy(b, 0.1f);
    RunFrames(4);  // 0.08 s
    EXPECT_TRUE(rb);
    RunFrames(2);
    EXPECT_FALSE(rb);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheObject) {
    GameObject* go = scene->CreateGameObject("A");
    Recorder* r = AddRecorder(go, "a");
    scene->Awaken();
    Object::Destroy(r);
    RunFrames(1);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(scene->Find("A"), nullptr);
    // Every object keeps its Transform, so asking to destroy one on its own is refused with a
    // logged error.
    Object::Destroy(go->transform());
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "Transform"));
}

TEST_F(LifecycleTest, ExceptionsInCallbacksAreLoggedNotPassedOn) {
    struct Thrower : Component {
        int updates = 0;
        void Update() override {
            // Counted before the throw, so 3 after three frames shows that a throwing component
            // goes on being updated.
            ++updates;
            throw std::runtime_error("boom");
        }
    };
    auto* t = scene->CreateGameObject("T")->AddComponent<Thrower>();
    scene->Awaken();
    RunFrames(3);
    EXPECT_EQ(t->updates, 3);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "Exception in Update of 'T': boom"));
}

TEST_F(LifecycleTest, PrefabInstanceIsBuiltPlacedThenAwakened) {
    Vector3 seenAtAwake;
    struct Probe : Component {
        Vector3* seen = nullptr;
        int value = 0;
        // Records the position with value added on Z, so a single vector shows both what was set
        // by the builder and where the instance was placed. It writes through seen, which must
        // therefore be set before Awake runs.
        void Awake() override { *seen = transform()->position() + Vector3{0, 0, static_cast<float>(value)}; }
    };
    Prefab prefab{"Car", [&seenAtAwake](GameObject& root) {
                      GameObject* wheel = root.scene()->CreateGameObject("Wheel", root.transform());
                      wheel->transform()->SetLocalPosition({1, 0, 0});
                      auto* p = root.AddComponent<Probe>();
                      p->seen = &seenAtAwake;
                      p->value = 7;  // set before Awake
                  }};
    scene->Awaken();
    GameObject* car = scene->Instantiate(prefab, {10, 0, 0}, Quaternion::Euler(0, 90, 0));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name, "Car(Clone)");
    // 10 on X is the position passed to Instantiate and 7 on Z is the builder's value, so both
    // were in place before Awake.
    EXPECT_TRUE(seenAtAwake == (Vector3{10, 0, 7}));
    Transform* wheel = car->transform()->Find("Wheel");
    ASSERT_NE(wheel, nullptr);
    // A turn of 90 degrees about Y takes the wheel's local (1, 0, 0) to (0, 0, -1); adding the
    // car's (10, 0, 0) gives (10, 0, -1).
    EXPECT_TRUE(wheel->position() == (Vector3{10, 0, -1}));
}

TEST_F(LifecycleTest, PrefabsBuiltInsideABuilderAwakeWithTheOuterOne) {
    Prefab rider{"Rider", [](GameObject& root) { AddRecorder(&root, "rider"); }};
    Prefab wheel{"Wheel", [](GameObject& root) { AddRecorder(&root, "wheel"); }};
    // The inner Instantiate calls finish while the outer build is still open, so their objects
    // must wait for it, including the rider, which is no child of the bike.
    Prefab bike{"Bike", [&](GameObject& root) {
                    AddRecorder(&root, "bike");
                    root.scene()->Instantiate(rider);  // at the root, beside the bike
                    root.scene()->Instantiate(wheel, {}, Quaternion::identity(), root.transform());
                    EXPECT_TRUE(journal.empty()) << "nothing wakes before the outer build ends";
                }};
    scene->Awaken();
    scene->Instantiate(bike);
    // Exactly one Awake each: an inner object must be neither forgotten by the outer build nor
    // woken twice.
    for (const char* id : {"bike", "rider", "wheel"})
        EXPECT_EQ(std::count(journal.begin(), journal.end(), std::string(id) + ".Awake"), 1) << id;
}

TEST_F(LifecycleTest, AnyThrowFromABuilderEndsTheBuild) {
    // An int is not a std::exception, so a handler for that type alone would let it through.
    Prefab broken{"Broken", [](GameObject&) { throw 42; }};
    scene->Awaken();
    EXPECT_NE(scene->Instantiate(broken), nullptr);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "building 'Broken' failed"));
    EXPECT_FALSE(scene->IsBuilding());
    // If the build were still counted as open, this component would wait for its end and no Awake
    // would be written.
    scene->CreateGameObject("Later")->AddComponent<Recorder>("later");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "later.Awake"), 1);
}

TEST_F(LifecycleTest, FindByNameAndPathAndOfType) {
    GameObject* root = scene->CreateGameObject("Root");
    GameObject* child = scene->CreateGameObject("Child", root->transform());
    AddRecorder(child, "c");
    scene->Awaken();
    EXPECT_EQ(GameObject::Find("Child"), child);
    EXPECT_EQ(GameObject::Find("Root/Child"), child);
    EXPECT_EQ(GameObject::Find("Nope"), nullptr);
    EXPECT_EQ(scene->FindObjectOfType<Recorder>(), child->GetComponent<Recorder>());
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), child->GetComponent<Recorder>());
    // The search upwards starts at the object itself, so the child finds its own Recorder.
    EXPECT_EQ(child->GetComponentInParent<Recorder>(), child->GetComponent<Recorder>());
    child->SetActive(false);
    // Lookups pass over inactive objects; passing true to GetComponentInChildren, as below,
    // includes them.
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
}

}  // namespace
