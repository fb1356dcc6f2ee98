#include "app/menu_drawn_probe.hpp"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/platform/application.hpp"

namespace app {

double MenuDrawnProbe::MillisecondsSinceProcessStart() {
    // Field 22 of /proc/self/stat is the start in clock ticks since boot; the
    // command name (field 2) may hold spaces, so count from its closing bracket.
    std::ifstream file("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long ticks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) ticks = std::stoull(field);
    const long perSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (ticks == 0 || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
    const double started = static_cast<double>(ticks) / static_cast<double>(perSecond);
    return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started) * 1000.0;
}

void MenuDrawnProbe::Render(engine::Scene& /*scene*/) {
    drawnWithMenu = !done && menuShown && menuShown();
}

void MenuDrawnProbe::EndFrame() {
    if (!drawnWithMenu || done) return;
    done = true;
    // On stdout and flushed at once: whoever waits on the pipe stops its clock here.
    std::printf("menu drawn (%s) after %.0f ms\n", where.c_str(), MillisecondsSinceProcessStart());
    std::fflush(stdout);
    engine::Application::Quit();
}

}  // namespace app
