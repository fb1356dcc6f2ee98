/*
 * Runs one message at a time through fade in, hold and fade out. ShowMessage starts a message or
 * queues it behind the running one; Update advances its clock, moves the container's alpha and, at
 * the end, hands over to ShowNextQueuedMessage. IsMessageVisible decides between starting and
 * queueing.
 */
#include "game/ui/ingame_message_manager.hpp"

#include <algorithm>

#include "engine/core/time.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/core/screen_manager.hpp"

namespace game {

using namespace engine;

void IngameMessageManager::Awake() {
    if (!Instance) Instance = this;
    SetContainerAlpha(0.0f);
    if (MessageLabel) MessageLabel->SetText("");
}

void IngameMessageManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

float IngameMessageManager::ContainerAlpha() const {
    // Without a container the alpha reads as 0, and the clock and the queue still run.
    return MessageContainer ? MessageContainer->alpha() : 0.0f;
}

void IngameMessageManager::SetContainerAlpha(float value) {
    if (MessageContainer) MessageContainer->SetAlpha(value);
}

void IngameMessageManager::ShowMessage(const std::string& Message, float TimeUntilFade, float TimeOfFadeInOut,
                                       bool ForceShow) {
    if (IsMessageVisible && !ForceShow) {
        // Only the text is compared, so a repeat is dropped and the waiting entry keeps its own
        // times. The message on screen is not in the queue, so its text can be queued once more.
        const bool queued =
            std::any_of(MessageQueue.begin(), MessageQueue.end(),
                        [&](const QueuedIngameMessageStorage& m) { return m.Message == Message; });
        if (!queued) MessageQueue.emplace_back(Message, TimeUntilFade, TimeOfFadeInOut);
        return;
    }
    // The beep comes when a message appears, not when it is queued.
    if (SoundManager* sound = SoundManager::Instance)
        sound->PlaySound(SoundManager::SoundList::NotificationBeep, 1.0f, 1.0f, false);
    SetContainerAlpha(0.0f);
    if (MessageLabel) MessageLabel->SetText(Message);
    ActiveMessageDisplayTime = 0.0f;
    ActiveMessageFadeTime = TimeUntilFade;
    FadeInOutTime = TimeOfFadeInOut;
    IsMessageVisible = true;
}

void IngameMessageManager::ShowNextQueuedMessage() {
    if (MessageQueue.empty()) return;
    // A copy: showing it may not touch the queue, but the entry goes after.
    const QueuedIngameMessageStorage next = MessageQueue.front();
    ShowMessage(next.Message, next.TimeUntilFade, next.TimeOfFadeInOut, false);
    MessageQueue.erase(MessageQueue.begin());
}

void IngameMessageManager::Update() {
    ScreenManager* screens = ScreenManager::Instance;
    if (!screens || !screens->IsIngame()) return;
    const float F = ActiveMessageFadeTime;
    const float D = FadeInOutTime;
    // True before the first message (0 >= 0) and after a finished one, until ShowMessage resets
    // the clock.
    if (ActiveMessageDisplayTime >= F + D) return;
    // Scaled time: the strip stands still while the game is paused.
    const float dt = Time::deltaTime();
    ActiveMessageDisplayTime += dt;
    const float t = ActiveMessageDisplayTime;
    const float alpha = ContainerAlpha();
    // With F = 3 and D = 0.5, alpha climbs over the first 0.5 s, holds until 3 s and falls until
    // 3.5 s; a 0.1 s frame moves it by 0.2.
    if (t >= F && alpha > 0.0f)
        SetContainerAlpha(alpha - dt / D);
    else if (t <= D && alpha < 1.0f)
        SetContainerAlpha(alpha + dt / D);
    if (t >= F + D) {
        // Cleared before the queue is read: otherwise ShowMessage would find the entry already
        // queued and return, and the erase would then lose it.
        IsMessageVisible = false;
        ShowNextQueuedMessage();
    }
}

}  // namespace game
