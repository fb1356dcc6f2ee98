#include "app/app_options.hpp"

#include <charconv>
#include <cstring>
#include <string_view>

#include "engine/core/debug.hpp"

namespace app {

AppOptions AppOptions::Parse(int argc, char** argv) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--frames") {
            if (!hasValue) {
                engine::Debug::LogError("--frames needs a number of frames");
                continue;
            }
            std::string_view v = argv[++i];
            long long n = 0;
            auto [end, err] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (err != std::errc() || end != v.data() + v.size() || n < 1) {
                engine::Debug::LogError("--frames needs a positive whole number; ignored");
                continue;
            }
            o.frames = n;
        } else if (arg == "--screenshot") {
            if (!hasValue) {
                engine::Debug::LogError("--screenshot needs a file name");
                continue;
            }
            o.screenshot = argv[++i];
        } else if (arg == "--scene") {
            std::string_view v = hasValue ? std::string_view(argv[i + 1]) : std::string_view();
            if (v != "game" && v != "traffic" && v != "demo") {
                engine::Debug::LogError("--scene takes game, traffic or demo; keeping " + o.scene);
                if (hasValue) ++i;
                continue;
            }
            o.scene = argv[++i];
        }
    }
    return o;
}

}  // namespace app
