// The persistent platform object of the game's scene: every manager on it,
// and the journal filling as the scene runs.
#include "content/platform/platform_services.hpp"
#include "game/platform/jar_loader.hpp"
#include "game/platform/share_manager.hpp"
#include "game/platform/toast_overlay.hpp"
#include "platform_fixture.hpp"
#include "sdk/companion/toasts.hpp"

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;

// Clears the static JarLoader bridge on both sides of every test, so a haptic or toast call finds
// the loader of the current scene and not one left from a destroyed scene.
class PlatformServicesTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        JarLoader::ResetBridge();
    }
    void TearDown() override {
        // The base teardown comes first because it destroys the scene and its managers; the bridge
        // is reset once nothing in the scene can use it.
        PlatformFixture::TearDown();
        JarLoader::ResetBridge();
        // The icon is process-wide state that outlives the scene, so it is emptied for the next
        // test.
        sdk::AppResources::SetIcon({});
    }
};

TEST_F(PlatformServicesTest, TheSceneObjectHoldsTheManagersAndReportsAsItRuns) {
    GameObject* services = content::AddPlatformServices(*scene);
    scene->Awaken();
    // Four rounds of worker then frame, so that an answer handled in one frame can lead to a
    // further request that is answered in a later round.
    Settle();

    ASSERT_NE(FirebaseManager::instance, nullptr);
    EXPECT_EQ(FirebaseManager::instance->gameObject(), services);
    EXPECT_EQ(FirebaseManager::instance->analyticsManager,
              services->GetComponent<FirebaseAnalyticsManager>());
    EXPECT_EQ(FirebaseManager::instance->messagingManager,
              services->GetComponent<FirebaseMessagingManager>());
    EXPECT_NE(services->GetComponent<JarLoader>(), nullptr);
    EXPECT_EQ(ShareManager::instance, services->GetComponent<ShareManager>());
    EXPECT_TRUE(ShareManager::instance->androidObjectsReady);
    EXPECT_TRUE(sdk::AppResources::HasIcon());

    // The bridge finds its object in the scene and makes no other.
    JarLoader::DoHapticFeedback(1);
    EXPECT_EQ(scene->Find("JarLoaderObj"), nullptr);

    EXPECT_EQ(GameEventNames(), std::vector<std::string>{"app_open"});
    const auto subscribed = JournalCalls("messaging", "subscribe");
    // A fatal check, because the next line indexes the first entry.
    ASSERT_EQ(subscribed.size(), 1u);
    EXPECT_EQ(subscribed[0]["topic"], "REMOTE_CONFIG");
    EXPECT_EQ(JournalCalls("messaging", "token").size(), 1u);
}

TEST_F(PlatformServicesTest, AToastIsDrawnOverTheGameForAboutTwoSeconds) {
    // Toasts are static, so they are cleared at both ends to keep a message from crossing between
    // tests.
    sdk::Toasts::Clear();
    GameObject* services = content::AddPlatformServices(*scene);
    scene->Awaken();
    auto* overlay = services->GetComponent<ToastOverlay>();
    ASSERT_NE(overlay, nullptr);
    RunFrames(1);
    EXPECT_FALSE(overlay->Background->gameObject()->activeSelf());

    JarLoader::DisplayToastMessage("You can only change controls while playing in touch mode!");
    RunFrames(1);
    EXPECT_TRUE(overlay->Background->gameObject()->activeSelf());
    EXPECT_EQ(overlay->Text->text(), "You can only change controls while playing in touch mode!");
    RunFrames(60);  // one second
    EXPECT_TRUE(overlay->Background->gameObject()->activeSelf());
    // With the earlier frames this makes 136, about 2.27 seconds at 60 frames a second, which
    // leaves some slack past the two-second display.
    RunFrames(75);
    EXPECT_FALSE(overlay->Background->gameObject()->activeSelf());
    sdk::Toasts::Clear();
}

}  // namespace
