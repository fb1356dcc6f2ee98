// The game's executable: a window when a display is present, otherwise a
// headless run that prints a report.
#include "app/app_options.hpp"
#include "app/game_app.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "engine/render/graphics.hpp"

int main(int argc, char** argv) {
    using namespace engine;
    Settings::ParseCommandLine(argc, argv);
    Settings::LoadFile(Application::persistentDataPath() + "/settings.json");
    Settings::ParseCommandLine(argc, argv);  // the command line wins over the file
    Debug::SetLogFile(Application::persistentDataPath() + "/log.txt");
    Graphics::SetActiveTier(Settings::GetInt("graphics.tier", Graphics::HighestTier));
    PlayerPrefs::Open(Application::persistentDataPath() + "/prefs.sqlite");
    return app::GameApp(app::AppOptions::Parse(argc, argv)).Run();
}
