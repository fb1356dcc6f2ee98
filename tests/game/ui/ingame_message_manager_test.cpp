// The message strip: fades on game time, the queue with its duplicate check,
// forced messages and freezing while the in-game screen is covered.
#include "game/ui/ingame_message_manager.hpp"

#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "game/audio/sound_manager.hpp"
#include "ingame_screen_fixture.hpp"

namespace {

using namespace engine;
using namespace game;

// Message timing is driven through frames of 1/60 s and judged by the container's alpha, the
// label's text, the waiting queue and the beep. The fixture gives the manager a strip, a label and
// a sound list with a tone in the notification slot, then awakens the scene and uncovers the
// in-game screen. ShowMessage starts a message or queues it; the frames then fade it in, hold it,
// fade it out and start the next one waiting. RunUntilHidden measures how long that takes, and
// Beeps reads and resets the sound between steps.
class IngameMessageTest : public testing_support::IngameScreenFixture {
protected:
    void SetUp() override {
        IngameScreenFixture::SetUp();
        GameObject* go = scene->CreateGameObject("Messages");
        messages = go->AddComponent<IngameMessageManager>();
        auto* sound = go->AddComponent<SoundManager>();
        sound->SourceList.resize(14);
        beep = scene->CreateGameObject("Beep")->AddComponent<AudioSource>();
        beep->clip = AudioSynth::Tone(880.0f, 0.2f);
        // Otherwise awakening the scene could start the tone and be taken for a message's beep.
        beep->playOnAwake = false;
        sound->SourceList[static_cast<std::size_t>(SoundManager::SoundList::NotificationBeep)] = beep;
        GameObject* strip = scene->CreateGameObject("Strip");
        container = strip->AddComponent<UISprite>();
        // The strip starts opaque and with leftover text, so the first test proves that awakening
        // the manager hides and empties it.
        container->SetAlpha(1.0f);
        label = scene->CreateGameObject("Text", strip->transform())->AddComponent<UILabel>();
        label->SetText("left over");
        messages->MessageContainer = Ref<UIRect>(container);
        messages->MessageLabel = label;
        scene->Awaken();
        SetPaused(false);
    }
    // Gives 0 or 1, not a true count: two starts between calls read as one. Stopping the source
    // resets it, so call this before a step whose beep is to be judged alone.
    int Beeps() {
        const int n = static_cast<int>(beep->isPlaying());
        beep->Stop();
        return n;
    }
    std::vector<std::string> Queued() const {
        std::vector<std::string> texts;
        for (const auto& m : messages->MessageQueue) texts.push_back(m.Message);
        return texts;
    }
    // Frames of 1/60 s until the running message has ended, by hiding or by
    // the next one starting (at most n).
    int RunUntilHidden(int n) {
        for (int i = 1; i <= n; ++i) {
            const float before = messages->ActiveMessageDisplayTime;
            RunFrames(1);
            // When another message is waiting, IsMessageVisible stays true across the change, and
            // only the display time dropping below its previous value shows that a new one began.
            if (!messages->IsMessageVisible || messages->ActiveMessageDisplayTime < before) return i;
        }
        // Callers check for a positive count or a range, so -1 fails the test when the message
        // outlasts n frames.
        return -1;
    }

    IngameMessageManager* messages = nullptr;
    UISprite* container = nullptr;
    UILabel* label = nullptr;
    AudioSource* beep = nullptr;
};

TEST_F(IngameMessageTest, StartsHiddenAndEmpty) {
    EXPECT_EQ(IngameMessageManager::Instance, messages);
    EXPECT_FLOAT_EQ(container->alpha(), 0.0f);
    EXPECT_EQ(label->text(), "");
    RunFrames(5);
    EXPECT_FLOAT_EQ(container->alpha(), 0.0f);
}

TEST_F(IngameMessageTest, FadesInHoldsAndFadesOutOverTheMessageLength) {
    messages->ShowMessage("Chase Cam", 1.0f, 0.2f, false);
    EXPECT_EQ(label->text(), "Chase Cam");
    EXPECT_EQ(Beeps(), 1);
    RunFrames(6);  // 0.1 s: half way through the fade in
    EXPECT_NEAR(container->alpha(), 0.5f, 0.02f);
    // 36 frames make 0.6 s, past the 0.2 s fade in and before the fade out begins at 1.0 s.
    RunFrames(30);
    EXPECT_NEAR(container->alpha(), 1.0f, 1e-4f);
    RunFrames(30);  // 1.1 s: half way through the fade out
    EXPECT_NEAR(container->alpha(), 0.5f, 0.1f);
    EXPECT_TRUE(messages->IsMessageVisible);
    // The whole message lasts 1.0 s plus one 0.2 s fade, which is 72 frames. 66 have run, so about
    // 6 remain; the range allows for rounding in the summed frame times.
    const int more = RunUntilHidden(20);
    EXPECT_GE(more, 4);
    EXPECT_LE(more, 8);
    EXPECT_NEAR(container->alpha(), 0.0f, 1e-4f);
    RunFrames(10);
    EXPECT_NEAR(container->alpha(), 0.0f, 1e-4f);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(IngameMessageTest, UnforcedMessagesQueueInOrderWithoutDuplicates) {
    messages->ShowMessage("Vehicle Unlocked!", 1.0f, 0.2f, false);
    // Discards the first message's beep, so the zero expected further down speaks for the queued
    // ones alone.
    Beeps();
    messages->ShowMessage("First Person", 1.0f, 0.2f, false);
    messages->ShowMessage("Far Chase", 0.5f, 0.1f, false);
    messages->ShowMessage("First Person", 2.0f, 0.3f, false);       // already waiting: dropped
    messages->ShowMessage("Vehicle Unlocked!", 1.0f, 0.2f, false);  // the running one is not compared
    EXPECT_EQ(Queued(), (std::vector<std::string>{"First Person", "Far Chase", "Vehicle Unlocked!"}));
    EXPECT_EQ(label->text(), "Vehicle Unlocked!");
    EXPECT_EQ(Beeps(), 0);

    EXPECT_GT(RunUntilHidden(80), 0);
    // The next one starts in the frame the last one ends, with its own timing.
    EXPECT_TRUE(messages->IsMessageVisible);
    EXPECT_EQ(label->text(), "First Person");
    // The dropped duplicate asked for 2 s and a 0.3 s fade, so these values show that the entry
    // queued first was kept unchanged.
    EXPECT_FLOAT_EQ(messages->ActiveMessageFadeTime, 1.0f);
    EXPECT_FLOAT_EQ(messages->FadeInOutTime, 0.2f);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"Far Chase", "Vehicle Unlocked!"}));

    EXPECT_GT(RunUntilHidden(80), 0);
    EXPECT_EQ(label->text(), "Far Chase");
    EXPECT_FLOAT_EQ(messages->ActiveMessageFadeTime, 0.5f);
    const int farChase = RunUntilHidden(80);
    EXPECT_GE(farChase, 35);  // 0.6 s
    EXPECT_LE(farChase, 37);
    EXPECT_EQ(label->text(), "Vehicle Unlocked!");
    EXPECT_GT(RunUntilHidden(80), 0);
    EXPECT_FALSE(messages->IsMessageVisible);
    EXPECT_TRUE(messages->MessageQueue.empty());
}

TEST_F(IngameMessageTest, ForcedMessageCutsInAndLeavesTheQueue) {
    messages->ShowMessage("Vehicle Unlocked!", 5.0f, 1.0f, true);
    messages->ShowMessage("Siren: Wail", 1.0f, 0.2f, false);
    Beeps();
    // 1.5 s is past the 1 s fade in. Full alpha is required here, or the zero after the cut would
    // prove nothing.
    RunFrames(90);
    ASSERT_NEAR(container->alpha(), 1.0f, 1e-4f);

    messages->ShowMessage("Bonnet Cam", 1.0f, 0.2f, true);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(label->text(), "Bonnet Cam");
    EXPECT_FLOAT_EQ(container->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(messages->ActiveMessageDisplayTime, 0.0f);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"Siren: Wail"}));
    RunFrames(6);
    EXPECT_NEAR(container->alpha(), 0.5f, 0.02f);  // the fade in starts over

    // Six of the new message's 72 frames have already run, which leaves about 66.
    const int bonnet = RunUntilHidden(100);
    EXPECT_GE(bonnet, 66);  // 1.2 s from the cut, not the 6 s of the message it replaced
    EXPECT_LE(bonnet, 68);
    EXPECT_EQ(label->text(), "Siren: Wail");
}

TEST_F(IngameMessageTest, FreezesWhileThePauseScreenCoversTheGame) {
    messages->ShowMessage("Chase Cam", 1.0f, 0.2f, false);
    RunFrames(6);
    const float time = messages->ActiveMessageDisplayTime;
    const float alpha = container->alpha();
    SetPaused(true);
    // 200 frames are over 3 s, longer than the whole 1.2 s message, so a clock still running under
    // the pause screen would have ended it.
    RunFrames(200);
    EXPECT_FLOAT_EQ(messages->ActiveMessageDisplayTime, time);
    EXPECT_FLOAT_EQ(container->alpha(), alpha);
    EXPECT_TRUE(messages->IsMessageVisible);
    SetPaused(false);
    const int rest = RunUntilHidden(100);
    EXPECT_GE(rest, 65);  // the remaining 1.1 s
    EXPECT_LE(rest, 67);
}

TEST_F(IngameMessageTest, ScaledTimeStopsTheStrip) {
    messages->ShowMessage("Chase Cam", 1.0f, 0.2f, false);
    RunFrames(3);
    const float time = messages->ActiveMessageDisplayTime;
    // Frames still run at scale 0 but game time stands still, so the strip must count scaled time
    // and not frames.
    Time::SetTimeScale(0.0f);
    RunFrames(50);
    EXPECT_FLOAT_EQ(messages->ActiveMessageDisplayTime, time);
    // The same message goes on from where it stopped; nothing is shown again.
    Time::SetTimeScale(1.0f);
    RunFrames(3);
    EXPECT_GT(messages->ActiveMessageDisplayTime, time);
}

}  // namespace
