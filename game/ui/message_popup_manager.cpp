/*
 * Shows one popup panel and holds the functions its buttons fire. The ShowMessage overloads fill
 * in default captions and end in ShowStandardMessage (one confirm button) or ShowQuestionMessage
 * (yes and no). Both call Open for the beep, the panel and the texts, then pick the buttons and
 * store the functions. A click runs its stored function, after which CleanupStoredFunctions
 * empties both and hides the panel.
 */
#include "game/ui/message_popup_manager.hpp"

#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/ui/ui_label.hpp"
#include "game/audio/sound_manager.hpp"

namespace game {

using namespace engine;

namespace {

// Parts of the panel are optional: an unset reference is skipped, here and in SetCaption.
void SetShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetCaption(const Ref<UILabel>& label, const std::string& text) {
    if (label) label->SetText(text);
}

}  // namespace

void MessagePopupManager::Awake() {
    if (!Instance) Instance = this;
}

void MessagePopupManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

bool MessagePopupManager::IsOpen() const {
    // The container's active flag is the only open state kept, so without a container the popup
    // never counts as open.
    return Container && Container->activeSelf();
}

void MessagePopupManager::ShowMessage(const std::string& Title, const std::string& Body) {
    // With no function stored, the confirm button just closes the popup.
    ShowStandardMessage(Title, Body, nullptr, "Ok");
}

void MessagePopupManager::ShowMessage(const std::string& Title, const std::string& Body, CallbackFunction Y) {
    ShowStandardMessage(Title, Body, std::move(Y), "Ok");
}

void MessagePopupManager::ShowMessage(const std::string& Title, const std::string& Body, CallbackFunction Y,
                                      const std::string& ConfirmString) {
    ShowStandardMessage(Title, Body, std::move(Y), ConfirmString);
}

// The type of the fourth argument picks the overload: a text is the confirm caption, a function
// turns the popup into a question.
void MessagePopupManager::ShowMessage(const std::string& Title, const std::string& Body, CallbackFunction Y,
                                      CallbackFunction N) {
    ShowQuestionMessage(Title, Body, std::move(Y), std::move(N), "Yes", "No");
}

void MessagePopupManager::ShowMessage(const std::string& Title, const std::string& Body, CallbackFunction Y,
                                      CallbackFunction N, const std::string& YesString,
                                      const std::string& NoString) {
    ShowQuestionMessage(Title, Body, std::move(Y), std::move(N), YesString, NoString);
}

void MessagePopupManager::Open(const std::string& Title, const std::string& Body) {
    if (SoundManager* sound = SoundManager::Instance)
        sound->PlaySound(SoundManager::SoundList::NotificationBeep, 1.0f, 1.0f, false);
    SetShown(Container, true);
    SetCaption(TitleLabel, Title);
    SetCaption(BodyLabel, Body);
}

void MessagePopupManager::ShowStandardMessage(const std::string& Title, const std::string& Body,
                                              CallbackFunction Y, const std::string& ConfirmString) {
    Open(Title, Body);
    // All three button groups are set each time, because the panel is reused and the popup before
    // may have been of the other kind.
    SetShown(YesContainer, false);
    SetShown(NoContainer, false);
    SetShown(OkContainer, true);
    SetCaption(OkLabel, ConfirmString);
    StoredYesFunction = std::move(Y);  // the no function stays as it was
}

void MessagePopupManager::ShowQuestionMessage(const std::string& Title, const std::string& Body,
                                              CallbackFunction Y, CallbackFunction N,
                                              const std::string& YesString, const std::string& NoString) {
    Open(Title, Body);
    SetShown(YesContainer, true);
    SetShown(NoContainer, true);
    SetShown(OkContainer, false);
    SetCaption(YesLabel, YesString);
    SetCaption(NoLabel, NoString);
    StoredYesFunction = std::move(Y);
    StoredNoFunction = std::move(N);
}

void MessagePopupManager::OnYesClick() {
    // A copy: the function may replace the stored ones while it runs.
    CallbackFunction yes = StoredYesFunction;
    // Calling an empty std::function throws, so an unset one is skipped and the popup still
    // closes.
    if (yes) yes();
    CleanupStoredFunctions();
}

void MessagePopupManager::OnNoClick() {
    // Copied as in OnYesClick: assigning to the stored function during its own call would destroy
    // the one that is running.
    CallbackFunction no = StoredNoFunction;
    if (no) no();
    CleanupStoredFunctions();
}

// Called directly, this closes the popup without firing either function. Emptying them also
// releases whatever they captured.
void MessagePopupManager::CleanupStoredFunctions() {
    StoredYesFunction = nullptr;
    StoredNoFunction = nullptr;
    SetShown(Container, false);
}

}  // namespace game
