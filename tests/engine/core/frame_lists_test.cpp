// Which components a frame's Update, LateUpdate and FixedUpdate reach, and
// in which order, as components are enabled, disabled, activated and added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/prefab.hpp"
#include "support/scene_fixture.hpp"

using namespace engine;

namespace {

std::vector<std::string> calls;

// Has no FixedUpdate, so every "fixed" in the expected lists comes from FixedOnly.
class Ticker : public Component {
public:
    std::string id;
    int order = 0;
    int ExecutionOrder() const override { return order; }
    void Start() override { calls.push_back(id + ".Start"); }
    void Update() override { calls.push_back(id + ".Update"); }
    void LateUpdate() override { calls.push_back(id + ".Late"); }
};

// Only a FixedUpdate: it must not be reached by Update or LateUpdate.
class FixedOnly : public Component {
public:
    void FixedUpdate() override { calls.push_back("fixed"); }
};

// The order is set after AddComponent returns, so ExecutionOrder() answers 0 until then. The test
// that needs other orders adds its tickers before Awaken().
Ticker* AddTicker(GameObject* go, std::string id, int order = 0) {
    auto* t = go->AddComponent<Ticker>();
    t->id = std::move(id);
    t->order = order;
    return t;
}

class FrameListsTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp; with frames of this length the expected lists hold one
        // fixed step each.
        frameSeconds = 0.02;
        SceneFixture::SetUp();
        calls.clear();
    }
    // Returns the calls of a single frame, as a copy. Anything logged since the previous frame is
    // dropped first.
    std::vector<std::string> Frame() {
        calls.clear();
        RunFrames(1);
        return calls;
    }
};

TEST_F(FrameListsTest, ComponentsComeBackInExecutionOrderAfterBeingSwitchedOff) {
    // Created in the opposite order to their execution order, so "a" can only come first because
    // of its -5.
    Ticker* late = AddTicker(scene->CreateGameObject("B"), "b", 5);
    Ticker* early = AddTicker(scene->CreateGameObject("A"), "a", -5);
    scene->CreateGameObject("F")->AddComponent<FixedOnly>();
    scene->Awaken();
    std::vector<std::string> both{"a.Update", "b.Update", "a.Late", "b.Late"};
    // Start comes before the fixed step, and both come before the Update and LateUpdate passes.
    std::vector<std::string> first{"a.Start", "b.Start", "fixed"};
    first.insert(first.end(), both.begin(), both.end());
    EXPECT_EQ(Frame(), first);

    early->SetEnabled(false);
    std::vector<std::string> onlyB{"fixed", "b.Update", "b.Late"};
    EXPECT_EQ(Frame(), onlyB);
    EXPECT_EQ(Frame(), onlyB);
    early->SetEnabled(true);
    late->gameObject()->SetActive(false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"fixed", "a.Update", "a.Late"}));
    late->gameObject()->SetActive(true);
    // No Start entries this time: both tickers had theirs in the first frame, and switching off
    // and on again does not repeat it.
    std::vector<std::string> again{"fixed"};
    again.insert(again.end(), both.begin(), both.end());
    EXPECT_EQ(Frame(), again);
}

// Awaken() finds the component disabled, so its Start stays pending over any number of frames and
// runs in the first frame after it is enabled, ahead of that frame's Update.
TEST_F(FrameListsTest, DisabledBeforeItsStartItStartsWhenEnabled) {
    Ticker* t = AddTicker(scene->CreateGameObject("A"), "a");
    t->SetEnabled(false);
    scene->Awaken();
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Frame().empty());
    t->SetEnabled(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Start", "a.Update", "a.Late"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update", "a.Late"}));
}

TEST_F(FrameListsTest, AComponentAddedInUpdateRunsFromTheNextFrame) {
    class Adder : public Component {
    public:
        void Update() override {
            // Without this guard a further ticker would be added on every frame.
            if (done) return;
            done = true;
            AddTicker(gameObject(), "added");
        }
        bool done = false;
    };
    AddTicker(scene->CreateGameObject("A"), "a");
    scene->CreateGameObject("Adder")->AddComponent<Adder>();
    scene->Awaken();
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Start", "a.Update", "a.Late"}));
    // The newcomer's Start runs before the whole Update pass, not just before its own Update. With
    // equal execution orders it then follows the older ticker.
    EXPECT_EQ(Frame(),
              (std::vector<std::string>{"added.Start", "a.Update", "added.Update", "a.Late", "added.Late"}));
}

// While a prefab is being built, waking is held back for the new objects. Objects that were
// already running and are switched on in that time must still return to the frame's lists.
TEST_F(FrameListsTest, SwitchedOnWhileAPrefabIsBuiltItKeepsRunning) {
    Ticker* t = AddTicker(scene->CreateGameObject("A"), "a");
    GameObject* other = scene->CreateGameObject("Other");
    Ticker* o = AddTicker(other, "o");
    scene->Awaken();
    RunFrames(1);
    t->SetEnabled(false);
    other->SetActive(false);
    RunFrames(1);
    // The builder leaves its own root alone and switches on two things outside the prefab, one
    // through the component and one through its object.
    Prefab prefab{"P", [t, other](GameObject&) {
                      t->SetEnabled(true);
                      other->SetActive(true);
                  }};
    scene->Instantiate(prefab);
    EXPECT_TRUE(o->isActiveAndEnabled());
    // Neither ticker starts again, since both had their Start in the frame run before they were
    // switched off.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update", "o.Update", "a.Late", "o.Late"}));
}

}  // namespace
