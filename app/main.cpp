// The game's executable: a window when a display is present, otherwise a
// headless run that prints a report.
#include <iostream>
#include <utility>

#include "app/app_options.hpp"
#include "app/game_app.hpp"
#include "app/setting_keys.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "engine/render/graphics.hpp"
#include "game/ui/game_settings.hpp"

int main(int argc, char** argv) {
    using namespace engine;
    app::ParsedCommandLine parsed = app::ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (parsed.exitCode) return *parsed.exitCode;
    app::AppOptions& options = parsed.options;
    if (!options.dataDir.empty()) Application::SetPersistentDataPath(options.dataDir);
    Debug::SetLogFile(Application::persistentDataPath() + "/log.txt");
    Settings::SetKnownKeys(app::SettingKeys());
    Settings::LoadFile(Application::persistentDataPath() + "/settings.json");
    // The command line wins over the file.
    for (const auto& [key, value] : options.settings) Settings::Set(key, value);
    PlayerPrefs::Open(Application::persistentDataPath() + "/prefs.sqlite");
    // What the settings screen remembered, where the file and the command line say nothing.
    game::GameSettings::ApplyRemembered();
    Graphics::SetActiveTier(Settings::GetInt("graphics.tier", Graphics::HighestTier));
    return app::GameApp(std::move(options)).Run();
}
