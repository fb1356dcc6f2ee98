// A full-screen advert holds the input: the game reads no key or click meant for
// it (as on focus loss) until it closes, while the advert's own close button and
// Escape still work.
#include "ads_fixture.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/scripted_input_backend.hpp"
#include "sdk/ads/ad_overlay.hpp"
#include "sdk/ads/ad_screen.hpp"

namespace {

using namespace engine;
using namespace testing_support;

// What the game's own components read each frame.
class GameReader : public Component {
public:
    int escapes = 0, clicks = 0;
    bool throttle = false;
    void Update() override {
        escapes += Input::GetKeyDown(KeyCode::Escape);
        clicks += Input::GetMouseButtonDown(0) || Input::pointerCount() > 0;
        throttle = Input::GetKey(KeyCode::W);
    }
};

class AdOverlayInputTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        Input::Reset();
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend.get();
        module = std::make_unique<InputModule>(std::move(backend));
        loop->AddModule(module.get());
        sdk::AdOverlay::AddTo(*scene);
        reader = scene->CreateGameObject("Game")->AddComponent<GameReader>();
        ads = AddAdManager([](game::AdMob_Manager& m) { m.useInterstitialWaitScreen = false; });
        StepSeconds(1.0);
    }
    void TearDown() override {
        loop->RemoveModule(module.get());
        module.reset();
        Input::Reset();
        AdsFixture::TearDown();
    }
    static bool AdvertOnScreen() { return sdk::AdScreen::Snapshot().FullScreen.has_value(); }
    void Click(Vector2 at) {
        script->Next().MouseMove(at).MouseButton(0, true);
        Step(1);
        script->Next().MouseButton(0, false);
        Step(2);
    }
    void Press(KeyCode key) {
        script->Next().KeyDown(key);
        Step(1);
        script->Next().KeyUp(key);
        Step(2);
    }

    ScriptedInputBackend* script = nullptr;
    std::unique_ptr<InputModule> module;
    GameReader* reader = nullptr;
    game::AdMob_Manager* ads = nullptr;
};

TEST_F(AdOverlayInputTest, EscapeAndClicksGoToTheAdvertAndTheGameSeesNeutralInputUntilItCloses) {
    script->Next().KeyDown(KeyCode::W);
    Step(1);
    EXPECT_TRUE(reader->throttle);

    ads->ShowInterstitialAd(false);
    StepSeconds(0.2);
    ASSERT_TRUE(AdvertOnScreen());
    EXPECT_FALSE(reader->throttle) << "a held key is let go while the advert shows";
    Click({640, 360});  // on the advert
    EXPECT_TRUE(AdvertOnScreen());
    Press(KeyCode::Escape);
    EXPECT_FALSE(AdvertOnScreen()) << "Escape closes the advert";
    EXPECT_EQ(reader->escapes, 0);
    EXPECT_EQ(reader->clicks, 0);
    EXPECT_TRUE(reader->throttle) << "still held once the advert has gone";

    // The close button closes the next one, and the game does not hear that click either.
    StepSeconds(2.0);  // the next one loads
    ads->ShowInterstitialAd(false);
    StepSeconds(0.2);
    ASSERT_TRUE(AdvertOnScreen());
    Click({1280 - 48, 720 - 48});
    EXPECT_FALSE(AdvertOnScreen());
    EXPECT_EQ(reader->clicks, 0);

    // Without an advert the game has its input again.
    Press(KeyCode::Escape);
    EXPECT_EQ(reader->escapes, 1);
}

}  // namespace
