// The button actions: which touch event fires a control, the siren toggle
// cycling its own action, the locked vehicle tile, the vehicle choice over
// the running game, the saved control choice and the unknown actions.
#include "game/ui/button_handler.hpp"

#include <gtest/gtest.h>

#include "../core/game_fixture.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/ui_label.hpp"
#include "game/platform/jar_loader.hpp"
#include "game/ui/message_popup_manager.hpp"

namespace {

using namespace engine;
using game::ButtonHandler;
using Type = ButtonHandler::ButtonType;
using Event = ButtonHandler::EventType;

// A built game with a popup, a second vehicle that needs miles and has sirens, and one button.
// Tests give the button an action and then either send it touch events or run the action directly
// with CallEvent.
class ButtonHandlerTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game::JarLoader::LoggingEnabled = true;  // each pulse leaves a line
        // Only stored here; BuildGame runs it before the objects awake, so the popup manager and
        // the button start with everything in place.
        beforeAwake = [this] {
            GameObject* root = scene->Find("Game");
            popups = root->AddComponent<game::MessagePopupManager>();
            popups->Container = scene->CreateGameObject("Popup");
            popups->TitleLabel =
                scene->CreateGameObject("Title", popups->Container->transform())->AddComponent<UILabel>();
            popups->BodyLabel =
                scene->CreateGameObject("Body", popups->Container->transform())->AddComponent<UILabel>();
            // Hidden before the game starts, so a popup seen open later was opened by the test.
            popups->Container->SetActive(false);
            // A second vehicle, 10 miles away, with sirens.
            game::VehicleData police;
            police.BikeName = "Police";
            police.Container = scene->CreateGameObject("Police");
            police.Container->SetActive(false);
            police.Camera3rdPersonTransform = police.Container->transform();
            police.MilageNeededToUse = 10.0f;
            police.StingerSiren = police.Container->AddComponent<AudioSource>();
            police.WailSiren = police.Container->AddComponent<AudioSource>();
            police.YelpSiren = police.Container->AddComponent<AudioSource>();
            roster->Vehicles.push_back(police);
            button = scene->CreateGameObject("Button")->AddComponent<ButtonHandler>();
        };
        BuildGame();
        Step(2);
        // Drops whatever was logged while starting, so that Pulses counts from zero in each test.
        Debug::ClearCapture();
    }
    void TearDown() override {
        // The flag is static and would otherwise stay on for the tests that follow.
        game::JarLoader::LoggingEnabled = false;
        GameFixture::TearDown();
    }

    // Counts the pulses logged since the last ClearCapture. It depends on the exact message text
    // and on LoggingEnabled, without which the count would stay at zero.
    static int Pulses() {
        int n = 0;
        for (const auto& e : Debug::Captured()) n += e.message == "Doing haptic feedback.." ? 1 : 0;
        return n;
    }
    // Gives an empty string while the popup is closed, so comparing with a title also checks that
    // the popup is open.
    std::string PopupTitle() const { return popups->IsOpen() ? popups->TitleLabel->text() : ""; }

    game::MessagePopupManager* popups = nullptr;
    ButtonHandler* button = nullptr;
};

TEST_F(ButtonHandlerTest, EachEventTypeFiresOnItsOwnTouchEvent) {
    // The touch sequence: press down, a frame held, press up, click, double click, two frames after.
    const struct {
        Event type;
        // These are running totals since the start of the row, not counts for each step. A held
        // button, for example, goes from 0 at the press to 1 after one frame and then stays at 1,
        // because nothing more fires after the release.
        int afterDown, afterHeldFrame, afterUp, afterClick, afterDoubleClick;
    } cases[] = {
        {Event::OnClick, 0, 0, 0, 1, 1},
        {Event::OnPress, 1, 1, 1, 1, 1},  // the press down, not the release
        {Event::OnRelease, 0, 0, 0, 0, 0},
        {Event::OnDoubleClick, 0, 0, 0, 0, 1},
        {Event::OnUpdateWhilePressed, 0, 1, 1, 1, 1},  // once per frame while held only
    };
    for (const auto& c : cases) {
        button->ButtonEventType = c.type;
        // An action that is known and gives one pulse each time, so the pulses stand for the
        // number of firings.
        button->ButtonActionType = Type::NextCameraAngle;
        Debug::ClearCapture();
        button->OnPress(true);
        EXPECT_EQ(Pulses(), c.afterDown) << int(c.type);
        Step(1);
        EXPECT_EQ(Pulses(), c.afterHeldFrame) << int(c.type);
        button->OnPress(false);
        EXPECT_EQ(Pulses(), c.afterUp) << int(c.type);
        button->OnClick();
        EXPECT_EQ(Pulses(), c.afterClick) << int(c.type);
        button->OnDoubleClick();
        // Two more frames would reveal a control that went on firing after its release.
        Step(2);
        EXPECT_EQ(Pulses(), c.afterDoubleClick) << int(c.type);
        // The controller's confirm fires whatever the type.
        button->OnControllerSelect();
        // Counted on top of the row's last total, so exactly one more pulse is expected for each
        // type.
        EXPECT_EQ(Pulses(), c.afterDoubleClick + 1) << int(c.type);
    }
}

TEST_F(ButtonHandlerTest, HeldButtonStopsFiringWhenDisabled) {
    button->ButtonEventType = Event::OnUpdateWhilePressed;
    button->ButtonActionType = Type::NextCameraAngle;
    button->OnPress(true);
    Step(3);
    EXPECT_EQ(Pulses(), 3);
    // No release is sent here. Disabling must forget the press by itself, or the button would
    // carry on firing once enabled again; the count staying at 3 after three more frames shows
    // that it does not.
    button->SetEnabled(false);
    EXPECT_FALSE(button->IsPressDown);
    button->SetEnabled(true);
    Step(3);
    EXPECT_EQ(Pulses(), 3);
}

TEST_F(ButtonHandlerTest, SirenToggleCyclesOnAVehicleWithSirens) {
    // Above the 10 miles that vehicle 1 needs.
    roster->TotalDriveDistance = 20.0f;
    roster->OnVehicleChanged(1);
    button->ButtonActionType = Type::ToggleSirenStinger;
    // Four presses go once round the cycle and the fifth begins it again, which shows that it
    // wraps from None to Stinger.
    const game::SirenTypes expected[] = {game::SirenTypes::Stinger, game::SirenTypes::Wail,
                                         game::SirenTypes::Yelp, game::SirenTypes::None,
                                         game::SirenTypes::Stinger};
    for (game::SirenTypes siren : expected) {
        button->CallEvent();
        EXPECT_EQ(roster->Vehicles[1].ActiveSirenType, siren);
    }
    // After each press the button holds the action for the next one, so it runs one step ahead of
    // the siren: with Stinger sounding, it is already set to Wail.
    EXPECT_EQ(button->ButtonActionType, Type::ToggleSirenWail);
    EXPECT_FALSE(popups->IsOpen());
}

TEST_F(ButtonHandlerTest, SirenToggleWithoutASirenShowsThePopupOnEveryPress) {
    // Whichever siren action the button starts with, it must end on ToggleSirenOff. The second
    // press therefore starts from Off and has to show the popup again instead of silently doing
    // nothing.
    for (Type start : {Type::ToggleSirenYelp, Type::ToggleSirenOff}) {
        button->ButtonActionType = start;
        button->CallEvent();
        EXPECT_EQ(PopupTitle(), "Vehicle does not have a siren attached!");
        EXPECT_EQ(popups->BodyLabel->text(), "This vehicle does not have a siren!");
        EXPECT_EQ(button->ButtonActionType, Type::ToggleSirenOff);
        // The popup is answered before the next press, so the title checked next belongs to that
        // press.
        popups->OnYesClick();
        button->CallEvent();
        EXPECT_EQ(PopupTitle(), "Vehicle does not have a siren attached!");
        EXPECT_EQ(button->ButtonActionType, Type::ToggleSirenOff);
        popups->OnYesClick();
    }
    EXPECT_EQ(roster->Vehicles[0].ActiveSirenType, game::SirenTypes::None);
}

TEST_F(ButtonHandlerTest, LockedTileShowsTheMilesWithTwoDecimalsAndChangesNothing) {
    // 10 miles needed less 7.5 driven leaves 2.5, which the text must pad to 2.50.
    roster->TotalDriveDistance = 7.5f;
    screens->SetScreen(Screen::BikeSelect, true);
    button->ButtonActionType = Type::SelectBike2;
    button->CallEvent();
    EXPECT_EQ(PopupTitle(), "Vehicle Locked!");
    EXPECT_EQ(popups->BodyLabel->text(),
              "Sorry but you need to drive 2.50 more miles with any other car to use this vehicle!");
    EXPECT_EQ(roster->ActiveVehicleId, 0);
    // The refusal leaves the player on the choice screen with the old vehicle still active.
    EXPECT_TRUE(screens->IsScreenTopmost(Screen::BikeSelect));
}

TEST_F(ButtonHandlerTest, VehicleChoiceOpensOverTheGameAndAnUnlockedTileReturnsToIt) {
    roster->TotalDriveDistance = 12.0f;
    screens->SetScreen(Screen::Ingame, true);
    button->ButtonActionType = Type::ShowBikeSelect;
    button->CallEvent();
    // The game screen stays active underneath instead of being replaced, which lets the choice
    // return to it. Time stands still meanwhile.
    EXPECT_TRUE(screens->IsScreenActive(Screen::Ingame));
    EXPECT_TRUE(screens->IsScreenTopmost(Screen::BikeSelect));
    EXPECT_TRUE(gm->IsPaused());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);

    button->ButtonActionType = Type::SelectBike2;
    // This one action changes the vehicle, closes the choice and resumes the game, so each of the
    // three is checked.
    button->CallEvent();
    EXPECT_EQ(roster->ActiveVehicleId, 1);
    EXPECT_FALSE(screens->IsScreenActive(Screen::BikeSelect));
    EXPECT_TRUE(screens->IsScreenTopmost(Screen::Ingame));
    EXPECT_FALSE(gm->IsPaused());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(ButtonHandlerTest, ControlChoiceSavesBothRecordsAndResumes) {
    screens->SetScreen(Screen::ControlSelect, true);
    // Paused on purpose, so that the check below shows the choice itself resuming the game.
    gm->SetPausedState(true);
    button->ButtonActionType = Type::SelectTiltControls;
    button->CallEvent();
    EXPECT_EQ(gm->SelectedControlMethod, game::ControlMethods::Tilt);
    EXPECT_TRUE(save->PlayerAnalytics.HasSelectedControls);
    EXPECT_EQ(save->PlayerSettings.ControlMethod, game::ControlMethods::Tilt);
    EXPECT_TRUE(screens->IsScreenTopmost(Screen::Ingame));
    EXPECT_FALSE(gm->IsPaused());
    // Both records reach the store: a fresh load reads them back.
    save->PlayerAnalytics = {};
    save->PlayerSettings = {};
    // The copies in memory were just reset, so leftover values cannot satisfy the checks that
    // follow.
    save->LoadData();
    EXPECT_TRUE(save->PlayerAnalytics.HasSelectedControls);
    EXPECT_EQ(save->PlayerSettings.ControlMethod, game::ControlMethods::Tilt);
}

TEST_F(ButtonHandlerTest, UnknownActionsLogAndGiveNoPulse) {
    for (Type action : {Type::ResetVehiclePosition, static_cast<Type>(33), static_cast<Type>(-1)}) {
        // Cleared for each action, so the message found belongs to this one and not to the one
        // before.
        Debug::ClearCapture();
        button->ButtonActionType = action;
        button->CallEvent();
        EXPECT_TRUE(Debug::CaptureContains(LogType::Log, "Unknown button action!")) << int(action);
        EXPECT_EQ(Pulses(), 0) << int(action);
    }
    // A known action pulses unless the control opts out.
    button->ButtonActionType = Type::NextCameraAngle;
    button->DoHapticFeedback = false;
    button->CallEvent();
    EXPECT_EQ(Pulses(), 0);
    // Only the flag changes between the two calls, so the extra pulse can come from nothing else.
    button->DoHapticFeedback = true;
    button->CallEvent();
    EXPECT_EQ(Pulses(), 1);
}

}  // namespace
