#pragma once
// The in-game message strip: a text that fades in, stays and fades out on
// game time (so it freezes while paused), with a queue for messages that
// arrive while one is running. A forced message cuts the running one short.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class UILabel;
class UIRect;
}  // namespace engine

namespace game {

struct QueuedIngameMessageStorage {
    QueuedIngameMessageStorage(std::string InMessage, float InTimeUntilFade, float InTimeOfFadeInOut)
        : Message(std::move(InMessage)), TimeUntilFade(InTimeUntilFade), TimeOfFadeInOut(InTimeOfFadeInOut) {}

    std::string Message;
    float TimeUntilFade = 0.0f;
    float TimeOfFadeInOut = 0.0f;
};

class IngameMessageManager : public engine::Component {
public:
    // The first one created wins.
    static inline IngameMessageManager* Instance = nullptr;

    engine::Ref<engine::UIRect> MessageContainer;
    engine::Ref<engine::UILabel> MessageLabel;
    float ActiveMessageDisplayTime = 0.0f;
    float ActiveMessageFadeTime = 0.0f;
    float FadeInOutTime = 0.0f;
    bool IsMessageVisible = false;
    // Oldest first.
    std::vector<QueuedIngameMessageStorage> MessageQueue;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // TimeUntilFade: seconds at full strength before the fade out starts
    // (counted from the start); TimeOfFadeInOut: length of each fade.
    void ShowMessage(const std::string& Message, float TimeUntilFade, float TimeOfFadeInOut, bool ForceShow);
    void ShowNextQueuedMessage();

private:
    float ContainerAlpha() const;
    void SetContainerAlpha(float value);
};

}  // namespace game
