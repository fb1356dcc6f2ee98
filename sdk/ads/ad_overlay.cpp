/*
 * Draws the SDK's adverts over the game with a UI root, camera and panel of its own. AddTo builds
 * all the widgets once and hides them; from then on Update takes a snapshot of the advert state
 * each frame and shows, places and fills the widgets to match. Clicks go the other way, through
 * ClickRelay to the banner or full-screen advert concerned. While a full-screen advert is up the
 * overlay holds the input focus, so its own camera and its Escape check read the raw input state
 * instead.
 */
#include "sdk/ads/ad_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/input/input.hpp"
#include "engine/platform/screen.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_event_handler.hpp"
#include "engine/ui/ui_input_source.hpp"
#include "engine/ui/ui_panel.hpp"
#include "sdk/ads/mediation_test_suite.hpp"
#include "sdk/ads/mobile_ads.hpp"

namespace sdk {
namespace {

using namespace engine;

constexpr int OverlayDepth = 900;  // over the game's interfaces, under toasts (1000)
// Banners on screen beyond this number are not drawn, as ShowBanners only walks the pool.
constexpr std::size_t BannerPool = 3;

// Passes a click on its widget to the SDK.
class ClickRelay : public Component, public UIEventHandler {
public:
    // May be empty: a banner's relay has no handler until ShowBanners gives it one.
    std::function<void()> onClick;
    void OnClick() override {
        if (onClick) onClick();
    }
};

// The overlay's own pointers: the real input, which the game does not see while a
// full-screen advert holds the focus.
class FocusHolderInput : public UIInputSource {
public:
    bool mousePresent() const override { return Input::state().mousePresent(); }
    Vector2 mousePosition() const override { return Input::state().mousePosition(); }
    bool GetMouseButton(int button) const override {
        // The range is tested first, so that no key code is made from a button number that doesn't
        // exist.
        return button >= 0 && button < KeyCodes::MouseButtons &&
               Input::state().KeyHeld(KeyCodes::Mouse(button));
    }
    int touchCount() const override { return Input::state().touchCount(); }
    Touch GetTouch(int index) const override { return Input::state().GetTouch(index); }
};

// Sliced drawing lets one small picture fill widgets of very different sizes without stretching
// its borders.
UISprite* MakeSprite(Scene& scene, Transform* parent, const char* name, const char* sprite, Color color,
                     int depth) {
    GameObject* go = scene.CreateGameObject(name, parent);
    auto* s = go->AddComponent<UISprite>();
    s->SetSpriteName(sprite);
    s->SetType(UISprite::Type::Sliced);
    s->SetColor(color);
    s->SetDepth(depth);
    return s;
}

UILabel* MakeLabel(Scene& scene, Transform* parent, const char* name, int depth) {
    auto* label = scene.CreateGameObject(name, parent)->AddComponent<UILabel>();
    label->SetDepth(depth);
    // Needed for the [b] and [40C040] style tags in the overlay's texts, which would otherwise
    // show as plain characters.
    label->SetSupportEncoding(true);
    label->SetAlignment(UITextAlignment::Center);
    return label;
}

}  // namespace

// Builds a complete new overlay on each call without looking for an earlier one, so a scene should
// call it once. Everything hangs below the root object and goes with it.
AdOverlay* AdOverlay::AddTo(Scene& scene) {
    GameObject* rootObj = scene.CreateGameObject("Ads SDK UI");
    auto* root = rootObj->AddComponent<UIRoot>();
    auto* camera = scene.CreateGameObject("Ads SDK Camera", rootObj->transform())->AddComponent<UICamera>();
    camera->drawOrder = OverlayDepth;
    // The camera needs this source because the usual input is withheld from the game while the
    // overlay holds the focus, and the advert's own buttons would go dead with it.
    camera->inputSource = std::make_shared<FocusHolderInput>();
    GameObject* panelObj = scene.CreateGameObject("Ads SDK Panel", rootObj->transform());
    panelObj->AddComponent<UIPanel>()->SetDepth(OverlayDepth);
    Transform* panel = panelObj->transform();

    auto* overlay = rootObj->AddComponent<AdOverlay>();
    overlay->Root = root;
    for (std::size_t i = 0; i < BannerPool; ++i) {
        BannerWidgets b;
        UISprite* frame = MakeSprite(scene, panel, "Banner", "Panel", Color{0.96f, 0.97f, 1.0f, 1.0f}, 1);
        frame->SetPivot(UIPivot::TopLeft);
        frame->gameObject()->AddComponent<ClickRelay>();
        b.Frame = frame;
        b.Text = MakeLabel(scene, frame->transform(), "Banner Text", 2);
        b.Text->SetColor(Color{0.15f, 0.2f, 0.35f, 1.0f});
        b.Text->SetPivot(UIPivot::TopLeft);
        b.Badge = MakeLabel(scene, frame->transform(), "Banner Badge", 3);
        b.Badge->SetPivot(UIPivot::TopLeft);
        b.Badge->SetText("[b][E0A000]Ad[-][/b]");
        overlay->Banners.push_back(b);
        // Pool entries start hidden and are switched on by ShowBanners.
        frame->gameObject()->SetActive(false);
    }

    // Depths within the panel set the stacking: banners take 1 to 3, the full-screen advert 10 to
    // 14 and the test suite 20 and 21.
    UISprite* backdrop =
        MakeSprite(scene, panel, "Full Screen Advert", "White", Color{0.07f, 0.09f, 0.16f, 1.0f}, 10);
    backdrop->blocksEvents = true;
    backdrop->SetAnchor(rootObj->transform());
    // The advert is looked up at the moment of the click, not stored, so a click that comes after
    // it has ended finds null and does nothing.
    backdrop->gameObject()->AddComponent<ClickRelay>()->onClick = [] {
        if (auto ad = AdScreen::FullScreen()) ad->Click();
    };
    overlay->Backdrop = backdrop;
    UISprite* card = MakeSprite(scene, backdrop->transform(), "Full Screen Creative", "Panel",
                                Color{0.16f, 0.36f, 0.72f, 1.0f}, 10);
    card->SetDimensions(760, 380);
    UISprite* stripe = MakeSprite(scene, card->transform(), "Full Screen Stripe", "Bar",
                                  Color{0.98f, 0.72f, 0.16f, 1.0f}, 11);
    stripe->SetDimensions(640, 12);
    stripe->transform()->SetLocalPosition(Vector3(0.0f, -10.0f, 0.0f));
    overlay->FullScreenTitle = MakeLabel(scene, backdrop->transform(), "Full Screen Title", 12);
    overlay->FullScreenTitle->SetFontSize(72);
    overlay->FullScreenTitle->SetDimensions(1000, 120);
    overlay->FullScreenTitle->transform()->SetLocalPosition(Vector3(0.0f, 60.0f, 0.0f));
    overlay->FullScreenTitle->SetText("[b]Advertisement[/b]");
    overlay->FullScreenText = MakeLabel(scene, backdrop->transform(), "Full Screen Text", 12);
    overlay->FullScreenText->SetFontSize(32);
    overlay->FullScreenText->SetDimensions(1000, 120);
    overlay->FullScreenText->transform()->SetLocalPosition(Vector3(0.0f, -60.0f, 0.0f));
    UISprite* close = MakeSprite(scene, backdrop->transform(), "Close Advert", "Circle",
                                 Color{0.9f, 0.9f, 0.92f, 1.0f}, 13);
    close->SetDimensions(56, 56);
    // All four edges hang on the root's top right corner: offsets of -20 and -76 give a button 56
    // units wide and high, 20 in from both edges, whatever the screen's shape.
    close->rightAnchor.Set(rootObj->transform(), 1.0f, -20);
    close->topAnchor.Set(rootObj->transform(), 1.0f, -20);
    close->leftAnchor.Set(rootObj->transform(), 1.0f, -76);
    close->bottomAnchor.Set(rootObj->transform(), 1.0f, -76);
    close->gameObject()->AddComponent<ClickRelay>()->onClick = [] {
        if (auto ad = AdScreen::FullScreen()) ad->Close();
    };
    UILabel* cross = MakeLabel(scene, close->transform(), "Close Cross", 14);
    cross->SetFontSize(34);
    cross->SetDimensions(56, 56);
    cross->SetColor(Color{0.1f, 0.1f, 0.15f, 1.0f});
    cross->SetText("[b]X[/b]");
    overlay->CloseButton = close;
    backdrop->gameObject()->SetActive(false);

    UISprite* suite =
        MakeSprite(scene, panel, "Mediation Test Suite", "Panel", Color{0.12f, 0.14f, 0.2f, 0.97f}, 20);
    suite->blocksEvents = true;
    suite->SetDimensions(900, 520);
    suite->gameObject()->AddComponent<ClickRelay>()->onClick = [] { MediationTestSuite::Dismiss(); };
    overlay->TestSuitePanel = suite;
    overlay->TestSuiteText = MakeLabel(scene, suite->transform(), "Mediation Test Suite Text", 21);
    overlay->TestSuiteText->SetDimensions(840, 460);
    overlay->TestSuiteText->SetFontSize(30);
    suite->gameObject()->SetActive(false);
    return overlay;
}

// Expects a widget with a top left pivot, as the position set is that corner. On a 1920 x 1080
// screen with 2 pixels per point and 1 unit per pixel, point (10, 20) becomes (20 - 960, 540 - 40)
// = (-940, 500).
void AdOverlay::PlaceInPoints(UIWidget& widget, float x, float y, float w, float h) const {
    // Points to pixels at the screen's density, then to the root's units (origin at the centre, y up).
    const float ppp = AdScreen::PixelsPerPoint();
    const float unitsPerPixel = Root ? Root->pixelSizeAdjustment() : 1.0f;
    const float left = (x * ppp - Screen::width * 0.5f) * unitsPerPixel;
    const float top = (Screen::height * 0.5f - y * ppp) * unitsPerPixel;
    widget.SetDimensions(static_cast<int>(std::lround(w * ppp * unitsPerPixel)),
                         static_cast<int>(std::lround(h * ppp * unitsPerPixel)));
    widget.transform()->SetLocalPosition(Vector3(left, top, 0.0f));
}

void AdOverlay::OnDisable() {
    // Update no longer runs once disabled, so without this an advert on screen at that moment
    // would leave the game without input.
    Input::ReleaseFocus(this);
}

void AdOverlay::Update() {
    // One snapshot serves the whole frame, so the focus, the banners and the full-screen advert
    // are all decided from the same state.
    const AdScreenState state = AdScreen::Snapshot();
    // A full-screen advert takes the player's keys and clicks: the game sees none until it closes.
    if (state.FullScreen) {
        Input::CaptureFocus(this);
    } else {
        Input::ReleaseFocus(this);
    }
    ShowBanners(state);
    ShowFullScreen(state);

    if (TestSuitePanel) {
        TestSuitePanel->gameObject()->SetActive(state.TestSuiteShowing);
        if (state.TestSuiteShowing && TestSuiteText) {
            std::string text = "[b]Mediation Test Suite[/b]\n\n";
            text += std::string("AdMob: ") +
                    (MobileAds::IsInitialized() ? "[40C040]Ready[-]" : "[E04040]Not ready[-]");
            text += std::string("\nMediated network consent: ") +
                    (MobileAds::MediatedNetworkGdprConsent() ? "granted" : "not granted");
            text += "\nRequests made: " + std::to_string(MobileAds::Requests().size());
            text += "\n\n[sup]Click or press Escape to close[/sup]";
            // The text is put together every frame but set only when it differs, which spares the
            // label needless rebuilding.
            if (TestSuiteText->text() != text) TestSuiteText->SetText(text);
        }
        // With a full-screen advert up, Escape belongs to that advert; the test suite waits, so
        // one press doesn't dismiss both.
        if (state.TestSuiteShowing && !state.FullScreen && Input::GetKeyDown(KeyCode::Escape)) {
            MediationTestSuite::Dismiss();
        }
    }
}

void AdOverlay::ShowBanners(const AdScreenState& state) {
    for (std::size_t i = 0; i < Banners.size(); ++i) {
        BannerWidgets& b = Banners[i];
        if (!b.Frame) continue;
        const bool on = i < state.Banners.size();
        b.Frame->gameObject()->SetActive(on);
        if (!on) continue;
        const BannerOnScreen& banner = state.Banners[i];
        const PointRect& r = banner.Rect;
        PlaceInPoints(*b.Frame, r.X, r.Y, r.Width, r.Height);
        // Read after PlaceInPoints, which has just set them in the root's units; the text and
        // badge are sized from these.
        const int w = b.Frame->width();
        const int h = b.Frame->height();
        if (auto* relay = b.Frame->gameObject()->GetComponent<ClickRelay>()) {
            // Renewed every frame because a pool entry may stand for another banner once the list
            // changes. The weak pointer keeps the overlay from holding a banner alive after its
            // owner drops it.
            relay->onClick = [view = std::weak_ptr<BannerView>(banner.View)] {
                if (auto v = view.lock()) v->Click();
            };
        }
        if (b.Text) {
            b.Text->SetDimensions(w, h);
            // Flat banners get text of half their height, tall ones 12 percent so that the line
            // still fits the width: 320 x 50 gives size 25, while 300 x 260, being over the limit
            // of 200, gives 31. The size never goes below 8.
            b.Text->SetFontSize(std::max(8, static_cast<int>(h * (h > 2 * w / 3 ? 0.12f : 0.5f))));
            const std::string text = "[b]Advertisement[/b]";
            if (b.Text->text() != text) b.Text->SetText(text);
        }
        if (b.Badge) {
            // Sized by the banner's height up to that of a standard banner.
            const int badge = std::clamp(h / 4, 8, 16);
            // A banner 50 high has a badge size of 12, which makes the label 28 x 16.
            b.Badge->SetDimensions(2 * badge + 4, badge + 4);
            b.Badge->SetFontSize(badge);
        }
    }
}

void AdOverlay::ShowFullScreen(const AdScreenState& state) {
    if (!Backdrop) return;
    const bool on = state.FullScreen.has_value();
    Backdrop->gameObject()->SetActive(on);
    if (!on) return;
    const FullScreenOnScreen& full = *state.FullScreen;
    const AdsConfig config = MobileAds::Config();
    std::string text;
    if (full.Format == FullScreenAd::Format::Rewarded) {
        // Rounding up keeps the count from showing 0 while time remains: 4.2 seconds left reads as
        // 5. Time past the end is held at 0.
        const int left = static_cast<int>(std::ceil(std::max(0.0, config.RewardSeconds - full.SecondsShown)));
        text = full.RewardGranted
                   ? std::string("[40E040]Reward granted![-]")
                   : "Reward in " + std::to_string(left) + (left == 1 ? " second" : " seconds");
    } else {
        const int left =
            static_cast<int>(std::ceil(std::max(0.0, config.InterstitialSeconds - full.SecondsShown)));
        text = "Closes in " + std::to_string(left) + (left == 1 ? " second" : " seconds");
    }
    if (FullScreenText && FullScreenText->text() != text) FullScreenText->SetText(text);
    // Reads the raw state, as the overlay's hold on the focus covers the usual key query. This
    // only asks the advert to close; the backdrop stays until a later snapshot has no full-screen
    // advert.
    if (Input::state().KeyPressed(KeyCode::Escape)) full.Ad->Close();
}

}  // namespace sdk
