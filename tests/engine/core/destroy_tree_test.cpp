// Destroying a hierarchy while its own callbacks change it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "support/scene_fixture.hpp"

using namespace engine;

namespace {

// Counts per id, kept outside the components because the tests read them after the components have
// been destroyed.
std::map<std::string, int> disables, destroys;

// Counts each callback before running the test's own hook, so a nested destruction started by the
// hook already finds this call counted.
class Hook : public Component {
public:
    std::string id;
    std::function<void(Hook&)> onDisable, onDestroy;
    void OnDisable() override {
        ++disables[id];
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        ++destroys[id];
        if (onDestroy) onDestroy(*this);
    }
};

class Plain : public Component {};

Hook* AddHook(GameObject* go, std::string id) {
    auto* h = go->AddComponent<Hook>();
    h->id = std::move(id);
    return h;
}

class DestroyTreeTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The maps outlive each test, and ids such as "a" are used again.
        disables.clear();
        destroys.clear();
    }
};

TEST_F(DestroyTreeTest, ComponentsAddedInOnDestroyGoWithTheObject) {
    GameObject* go = scene->CreateGameObject("Doomed");
    Hook* hook = AddHook(go, "a");
    AddHook(go, "b");
    scene->Awaken();
    // A Ref turns false once its object is destroyed, which a raw pointer could not show. The hook
    // leaves it on the last of the 16 additions.
    Ref<Component> added;
    // Enough additions to move the object's component list in memory.
    hook->onDestroy = [&added](Hook& h) {
        for (int i = 0; i < 16; ++i) added = h.gameObject()->AddComponent<Plain>();
    };
    Object::DestroyImmediate(go);
    EXPECT_EQ(destroys["a"], 1);
    EXPECT_EQ(destroys["b"], 1);
    // Components added during the destruction must be gone by the time DestroyImmediate returns,
    // not left for a later frame.
    EXPECT_FALSE(added);
    RunFrames(1);
    EXPECT_EQ(scene->ObjectCount(), 0u);
}

TEST_F(DestroyTreeTest, SiblingsDestroyedInOnDisableAreToldOnce) {
    GameObject* parent = scene->CreateGameObject("Parent");
    GameObject* first = scene->CreateGameObject("First", parent->transform());
    GameObject* second = scene->CreateGameObject("Second", parent->transform());
    Hook* a = AddHook(first, "a");
    Hook* a2 = AddHook(first, "a2");
    AddHook(second, "b");
    AddHook(parent, "p");
    scene->Awaken();
    // Another object of the tree, and another component of the same object.
    a->onDisable = [second, a2](Hook&) {
        Object::DestroyImmediate(second);
        Object::DestroyImmediate(a2);
    };
    Object::DestroyImmediate(parent);
    for (const char* id : {"a", "a2", "b", "p"}) {
        // Exactly 1 catches both errors: 0 for a component that was passed over, 2 for one told by
        // the nested and the outer destruction alike.
        EXPECT_EQ(disables[id], 1) << id;
        EXPECT_EQ(destroys[id], 1) << id;
    }
    RunFrames(1);
    EXPECT_EQ(scene->ObjectCount(), 0u);
}

// Other is no child of Parent, so only the hook's nested call can destroy it; the outer
// destruction must neither bring it back nor tell it twice.
TEST_F(DestroyTreeTest, ObjectsOutsideTheTreeDestroyedMeanwhileStayDestroyed) {
    GameObject* parent = scene->CreateGameObject("Parent");
    GameObject* other = scene->CreateGameObject("Other");
    Hook* p = AddHook(parent, "p");
    AddHook(other, "o");
    scene->Awaken();
    p->onDestroy = [other](Hook&) { Object::DestroyImmediate(other); };
    Object::DestroyImmediate(parent);
    EXPECT_EQ(destroys["o"], 1);
    RunFrames(1);
    EXPECT_EQ(scene->ObjectCount(), 0u);
}

}  // namespace
