// The popup: the one-button and question forms, their functions, the
// replacement of an open popup and the beep on every opening.
#include "game/ui/message_popup_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/ui/ui_label.hpp"
#include "game/audio/sound_manager.hpp"
#include "support/scene_fixture.hpp"

namespace {

using namespace engine;
using namespace game;

// Popups are opened through the manager and answered by calling its click handlers directly, so no
// input or frames are needed. The fixture hangs the labels under an inactive container, wires them
// and a beep source to the manager, and awakens the scene. Opening fills the labels, switches on
// the buttons of the chosen form and stores the functions; a click runs the matching one, if there
// is one, and closes the popup. Tests read the buttons' active state, counters raised by the
// functions, and the beep.
class MessagePopupTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        GameObject* go = scene->CreateGameObject("Popups");
        popup = go->AddComponent<MessagePopupManager>();
        auto* sound = go->AddComponent<SoundManager>();
        sound->SourceList.resize(14);
        beep = scene->CreateGameObject("Beep")->AddComponent<AudioSource>();
        beep->clip = AudioSynth::Tone(880.0f, 0.2f);
        beep->playOnAwake = false;
        sound->SourceList[static_cast<std::size_t>(SoundManager::SoundList::NotificationBeep)] = beep;
        GameObject* container = scene->CreateGameObject("Container");
        container->SetActive(false);
        popup->Container = container;
        auto label = [&](const char* name) {
            return scene->CreateGameObject(name, container->transform())->AddComponent<UILabel>();
        };
        popup->TitleLabel = label("Title");
        popup->BodyLabel = label("Body");
        popup->YesLabel = label("Yes");
        popup->NoLabel = label("No");
        popup->OkLabel = label("Ok");
        // The label objects double as the button containers, so their activeSelf tells which form
        // is showing.
        popup->YesContainer = popup->YesLabel->gameObject();
        popup->NoContainer = popup->NoLabel->gameObject();
        popup->OkContainer = popup->OkLabel->gameObject();
        scene->Awaken();
    }
    // Stops the tone after reading it, so a later 1 can only come from a new start.
    int Beeps() {
        const int n = static_cast<int>(beep->isPlaying());
        beep->Stop();
        return n;
    }

    MessagePopupManager* popup = nullptr;
    AudioSource* beep = nullptr;
};

TEST_F(MessagePopupTest, OkOnAPlainMessageRunsNothingAndCloses) {
    popup->ShowMessage("Vehicle Locked!", "Drive more");
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->TitleLabel->text(), "Vehicle Locked!");
    EXPECT_EQ(popup->OkLabel->text(), "Ok");
    EXPECT_TRUE(popup->OkContainer->activeSelf());
    EXPECT_FALSE(popup->YesContainer->activeSelf());
    EXPECT_EQ(Beeps(), 1);
    // The Ok button shares the yes handler. No function was given, so the click only closes the
    // popup.
    popup->OnYesClick();
    EXPECT_FALSE(popup->IsOpen());
}

TEST_F(MessagePopupTest, QuestionRunsTheChosenFunction) {
    int yes = 0, no = 0;
    // Passing the two functions selects the question form; the button texts fall back to "Yes" and
    // "No".
    popup->ShowMessage(
        "Quit?", "Sure?", [&] { ++yes; }, [&] { ++no; });
    EXPECT_TRUE(popup->YesContainer->activeSelf());
    EXPECT_TRUE(popup->NoContainer->activeSelf());
    EXPECT_FALSE(popup->OkContainer->activeSelf());
    EXPECT_EQ(popup->YesLabel->text(), "Yes");
    EXPECT_EQ(popup->NoLabel->text(), "No");
    popup->OnNoClick();
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
    EXPECT_FALSE(popup->IsOpen());
    popup->OnNoClick();  // closed: nothing stored any more
    EXPECT_EQ(no, 1);
}

TEST_F(MessagePopupTest, AReplacementKeepsTheOldNoFunctionUntilClosedAndBeepsAgain) {
    int no = 0, confirmed = 0;
    // A null yes function is accepted and the popup is still a question; the last two arguments
    // replace the default button texts.
    popup->ShowQuestionMessage(
        "Q", "?", nullptr, [&] { ++no; }, "Sure", "Never");
    EXPECT_EQ(popup->NoLabel->text(), "Never");
    EXPECT_EQ(Beeps(), 1);
    popup->ShowStandardMessage(
        "Notice", "!", [&] { ++confirmed; }, "Got it");
    // The question's tone was stopped by the check above, so this one belongs to the notice.
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(popup->OkLabel->text(), "Got it");
    EXPECT_TRUE(static_cast<bool>(popup->StoredNoFunction));
    popup->OnNoClick();  // the question's no function is still there
    EXPECT_EQ(no, 1);
    // The notice's own function sits behind the yes handler, so a no click leaves it unrun even
    // though the notice is the popup on show.
    EXPECT_EQ(confirmed, 0);
    EXPECT_FALSE(popup->IsOpen());
}

}  // namespace
