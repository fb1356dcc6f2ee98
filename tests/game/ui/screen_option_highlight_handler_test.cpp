// Controller navigation of the menus: wrap-around both ways, the colours on
// disconnect and reconnect, confirm firing a button or an advert tile, the
// popup taking the input from the screen under it, navigation winning over
// confirm in one frame, and the TV edition stepping over empty advert tiles.
#include "game/ui/screen_option_highlight_handler.hpp"

#include <gtest/gtest.h>

#include "../input/input_manager_fixture.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/texture2d.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "engine/ui/ui_texture.hpp"
#include "game/core/game_manager.hpp"
#include "game/ui/button_handler.hpp"
#include "game/ui/message_popup_manager.hpp"

namespace {

using namespace engine;
using game::ScreenOptionHighlightHandler;
using Screen = game::ScreenManager::ScreenType;
using Type = game::ButtonHandler::ButtonType;

constexpr int Pad = 0;

class HighlightTest : public testing_support::InputManagerFixture {
protected:
    void SetUp() override {
        InputManagerFixture::SetUp();
        GameObject* root = scene->CreateGameObject("Game");
        gm = root->AddComponent<game::GameManager>();
        screens = root->AddComponent<game::ScreenManager>();
        for (int i = 0; i < game::ScreenManager::ScreenCount; ++i) {
            GameObject* panel = scene->CreateGameObject("Screen " + std::to_string(i));
            panel->SetActive(false);
            screens->ScreenObj.push_back(panel);
        }
        popups = root->AddComponent<game::MessagePopupManager>();
        popups->Container = scene->CreateGameObject("Popup");
        popups->TitleLabel =
            scene->CreateGameObject("Title", popups->Container->transform())->AddComponent<UILabel>();
        popups->BodyLabel =
            scene->CreateGameObject("Body", popups->Container->transform())->AddComponent<UILabel>();
        popups->Container->SetActive(false);
    }

    // Three buttons on the menu panel, each opening a popup with its number.
    ScreenOptionHighlightHandler* MenuWithButtons(int count, int starting = 0) {
        GameObject* panel = screens->ScreenObj[static_cast<std::size_t>(Screen::Menu)].get();
        auto* nav = panel->AddComponent<ScreenOptionHighlightHandler>();
        nav->ScreenType = Screen::Menu;
        nav->StartingSelection = starting;
        for (int i = 0; i < count; ++i) {
            GameObject* go = scene->CreateGameObject("Button " + std::to_string(i), panel->transform());
            auto* sprite = go->AddComponent<UISprite>();
            sprite->SetColor(Own(i));
            go->AddComponent<UIButton>();
            auto* action = go->AddComponent<game::ButtonHandler>();
            action->ButtonActionType = Type::ShowAboutDialog;
            nav->Buttons.push_back({sprite, action, {}, {}, {}});
        }
        return nav;
    }
    static Color Own(int i) { return Color{0.1f * static_cast<float>(i + 1), 0.2f, 0.3f, 1.0f}; }

    // Only the scripted pad counts as a controller.
    void Start() {
        Input::keyboardAsJoystick = false;
        manager = content::InputManagerSetup::Add(*scene);
        scene->Awaken();
        Frame();
    }
    void ConnectPad() {
        script->Next()
            .ConnectJoystick("Xbox 360 Controller")
            .JoystickAxis(Pad, JoystickLayout::LeftTrigger, 0.0f);
        Frame();
    }
    void ShowMenu() {
        screens->SetScreen(Screen::Menu, true);
        Frame();
    }
    void Tap(int button) {
        script->Next().JoystickButton(Pad, button, true);
        Frame();
        script->Next().JoystickButton(Pad, button, false);
        Frame();
    }
    // Which entries carry the highlight colour.
    static std::string Lit(const ScreenOptionHighlightHandler& nav) {
        std::string lit;
        for (const auto& b : nav.Buttons) {
            const UIWidget* w = b.ButtonSprite ? static_cast<const UIWidget*>(b.ButtonSprite.get())
                                               : static_cast<const UIWidget*>(b.IASTexture.get());
            const Color target = b.ButtonSprite ? ScreenOptionHighlightHandler::ButtonHighlight
                                                : ScreenOptionHighlightHandler::AdvertHighlight;
            lit += w->color() == target ? '#' : (w->color() == b.DefaultColor ? '.' : '?');
        }
        return lit;
    }

    game::GameManager* gm = nullptr;
    game::ScreenManager* screens = nullptr;
    game::MessagePopupManager* popups = nullptr;
};

TEST_F(HighlightTest, NavigationWrapsAtBothEnds) {
    ScreenOptionHighlightHandler* nav = MenuWithButtons(3);
    Start();
    ConnectPad();
    ShowMenu();
    EXPECT_EQ(Lit(*nav), "#..");
    Tap(JoystickLayout::DPadUp);  // previous from the first: the last
    EXPECT_EQ(Lit(*nav), "..#");
    Tap(JoystickLayout::DPadDown);  // next from the last: the first
    EXPECT_EQ(Lit(*nav), "#..");
    Tap(JoystickLayout::DPadDown);
    EXPECT_EQ(nav->SelectedID, 1);
    EXPECT_EQ(Lit(*nav), ".#.");
}

TEST_F(HighlightTest, DisconnectRestoresOwnColoursOnceAndReconnectStartsOver) {
    ScreenOptionHighlightHandler* nav = MenuWithButtons(3, 1);
    Start();
    ShowMenu();
    EXPECT_EQ(nav->SelectedID, -1);  // shown without a controller
    EXPECT_EQ(Lit(*nav), "...");
    ConnectPad();
    Frame();
    EXPECT_EQ(Lit(*nav), ".#.");
    Tap(JoystickLayout::DPadDown);
    EXPECT_EQ(Lit(*nav), "..#");
    script->Next().DisconnectJoystick(Pad);
    Frame();
    EXPECT_EQ(Lit(*nav), "...");
    EXPECT_FALSE(nav->IsSetup);
    // A hover tint after that stays: the colours are not painted again every frame.
    nav->Buttons[0].ButtonSprite->SetColor(Color::white());
    Frame();
    EXPECT_EQ(nav->Buttons[0].ButtonSprite->color(), Color::white());
    nav->Buttons[0].ButtonSprite->SetColor(Own(0));
    ConnectPad();
    Frame();
    EXPECT_EQ(Lit(*nav), ".#.");  // back at the starting selection
    // The button's own tint keeps the highlight as its normal colour.
    EXPECT_EQ(nav->Buttons[1].ButtonSprite->gameObject()->GetComponent<UIButton>()->defaultColor,
              ScreenOptionHighlightHandler::ButtonHighlight);
}

TEST_F(HighlightTest, ConfirmFiresTheHighlightedControlButNotTogetherWithNavigation) {
    ScreenOptionHighlightHandler* nav = MenuWithButtons(2);
    // An advert tile without a button: confirm goes to its handler, which has nothing to open yet.
    GameObject* tile = scene->CreateGameObject("Tile", screens->ScreenObj[1]->transform());
    auto* texture = tile->AddComponent<UITexture>();
    nav->Buttons.push_back({{}, {}, texture, {}, {}});
    nav->Buttons[1].ButtonEvent->ButtonActionType = Type::ShowBikeSelect;
    Start();
    ConnectPad();
    ShowMenu();
    // Down and confirm in one frame: only the move.
    script->Next()
        .JoystickButton(Pad, JoystickLayout::DPadDown, true)
        .JoystickButton(Pad, JoystickLayout::South, true);
    Frame();
    script->Next()
        .JoystickButton(Pad, JoystickLayout::DPadDown, false)
        .JoystickButton(Pad, JoystickLayout::South, false);
    Frame();
    EXPECT_EQ(Lit(*nav), ".#.");
    EXPECT_FALSE(screens->IsScreenActive(Screen::BikeSelect));
    Tap(JoystickLayout::South);
    EXPECT_TRUE(screens->IsScreenTopmost(Screen::BikeSelect));
    EXPECT_TRUE(screens->IsScreenActive(Screen::Menu));  // shown over it
}

TEST_F(HighlightTest, AControlOutsideTheActionTableGetsItsButtonsClick) {
    ScreenOptionHighlightHandler* nav = MenuWithButtons(1);
    GameObject* row = scene->CreateGameObject("Setting", screens->ScreenObj[1]->transform());
    auto* sprite = row->AddComponent<UISprite>();
    int clicks = 0;
    row->AddComponent<UIButton>()->onClick.push_back([&clicks] { ++clicks; });
    nav->Buttons.push_back({sprite, {}, {}, {}, {}});
    Start();
    ConnectPad();
    ShowMenu();
    Tap(JoystickLayout::DPadDown);
    Tap(JoystickLayout::South);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(popups->IsOpen());  // the first button's action did not run
}

TEST_F(HighlightTest, AnOpenPopupTakesTheInputFromTheScreenUnderIt) {
    ScreenOptionHighlightHandler* nav = MenuWithButtons(3);
    GameObject* ok = scene->CreateGameObject("Ok", popups->Container->transform());
    auto* okSprite = ok->AddComponent<UISprite>();
    auto* okAction = ok->AddComponent<game::ButtonHandler>();
    okAction->ButtonActionType = Type::PopupMessageYesButton;
    auto* popupNav = popups->Container->AddComponent<ScreenOptionHighlightHandler>();
    popupNav->IsPopupMessage = true;
    popupNav->Buttons.push_back({okSprite, okAction, {}, {}, {}});
    Start();
    ConnectPad();
    ShowMenu();
    Tap(JoystickLayout::South);  // the menu's first button opens the About popup
    ASSERT_TRUE(popups->IsOpen());
    Tap(JoystickLayout::DPadDown);
    EXPECT_EQ(nav->SelectedID, 0);  // the menu under the popup did not move
    EXPECT_EQ(Lit(*popupNav), "#");
    Tap(JoystickLayout::South);  // the popup's OK closes it
    EXPECT_FALSE(popups->IsOpen());
    Tap(JoystickLayout::DPadDown);
    EXPECT_EQ(nav->SelectedID, 1);
}

TEST_F(HighlightTest, TheTVEditionStepsOverAdvertTilesWithoutAPicture) {
    GameObject* panel = screens->ScreenObj[static_cast<std::size_t>(Screen::Menu)].get();
    auto* nav = panel->AddComponent<ScreenOptionHighlightHandler>();
    nav->ScreenType = Screen::Menu;
    std::vector<UITexture*> tiles;
    for (int i = 0; i < 3; ++i) {
        tiles.push_back(scene->CreateGameObject("Tile", panel->transform())->AddComponent<UITexture>());
        nav->Buttons.push_back({{}, {}, tiles.back(), {}, {}});
    }
    tiles[2]->SetMainTexture(std::make_shared<Texture2D>(2, 2));
    gm->IsAndroidTVBuild = true;
    Start();
    ConnectPad();
    ShowMenu();
    EXPECT_EQ(Lit(*nav), "..#");    // both empty tiles skipped in one pass
    Tap(JoystickLayout::DPadDown);  // to the first, empty: on to the next, empty too, then the picture
    EXPECT_EQ(nav->SelectedID, 2);

    // A screen whose only entry is an empty tile ends with nothing highlighted.
    nav->Buttons.resize(1);
    nav->SelectedID = 0;
    nav->ChangeSelection();
    EXPECT_EQ(nav->SelectedID, -1);
    EXPECT_FALSE(nav->IsSetup);
    EXPECT_EQ(Lit(*nav), ".");

    // Off the TV edition an empty tile is highlighted like any control.
    gm->IsAndroidTVBuild = false;
    nav->SelectedID = 0;
    nav->ChangeSelection();
    EXPECT_EQ(Lit(*nav), "#");
}

}  // namespace
