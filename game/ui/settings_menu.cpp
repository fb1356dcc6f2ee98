/*
 * Fills the settings rows with their current captions when the panel opens and after each choice.
 */
#include "game/ui/settings_menu.hpp"

#include "engine/ui/ui_label.hpp"
#include "game/platform/jar_loader.hpp"

namespace game {

void SettingsMenu::OnEnable() {
    Refresh();
}

void SettingsMenu::Choose(GameSettings::Option option) {
    GameSettings::Next(option);
    // Comes after Next, so the captions show the new value.
    Refresh();
    JarLoader::DoHapticFeedback(1);
}

void SettingsMenu::Refresh() {
    for (const Row& row : Rows)
        if (row.Caption) row.Caption->SetText(GameSettings::Caption(row.Option));
}

}  // namespace game
