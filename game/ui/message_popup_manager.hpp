#pragma once
// One popup panel over whatever is on screen: a title, a body and either a
// confirm button or a yes/no pair, each with an optional function. A popup
// shown while one is open replaces it; there is no queue. The popup does
// not pause the game and is not part of the screen stack.
#include <functional>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class UILabel;
}

namespace game {

class MessagePopupManager : public engine::Component {
public:
    using CallbackFunction = std::function<void()>;

    // The first one created wins.
    static inline MessagePopupManager* Instance = nullptr;

    engine::Ref<engine::GameObject> Container;
    engine::Ref<engine::UILabel> TitleLabel;
    engine::Ref<engine::UILabel> BodyLabel;
    engine::Ref<engine::GameObject> YesContainer;
    engine::Ref<engine::GameObject> NoContainer;
    engine::Ref<engine::GameObject> OkContainer;
    engine::Ref<engine::UILabel> YesLabel;
    engine::Ref<engine::UILabel> NoLabel;
    engine::Ref<engine::UILabel> OkLabel;
    CallbackFunction StoredYesFunction;
    CallbackFunction StoredNoFunction;

    void Awake() override;
    void OnDestroy() override;

    void ShowMessage(const std::string& Title, const std::string& Body);
    void ShowMessage(const std::string& Title, const std::string& Body, CallbackFunction Y);
    void ShowMessage(const std::string& Title, const std::string& Body, CallbackFunction Y,
                     const std::string& ConfirmString);
    void ShowMessage(const std::string& Title, const std::string& Body, CallbackFunction Y,
                     CallbackFunction N);
    void ShowMessage(const std::string& Title, const std::string& Body, CallbackFunction Y,
                     CallbackFunction N, const std::string& YesString, const std::string& NoString);
    void ShowStandardMessage(const std::string& Title, const std::string& Body, CallbackFunction Y,
                             const std::string& ConfirmString);
    void ShowQuestionMessage(const std::string& Title, const std::string& Body, CallbackFunction Y,
                             CallbackFunction N, const std::string& YesString, const std::string& NoString);
    // Yes and OK both fire this: only the yes function is kept for OK.
    void OnYesClick();
    void OnNoClick();
    void CleanupStoredFunctions();

    bool IsOpen() const;

private:
    void Open(const std::string& Title, const std::string& Body);
};

}  // namespace game
