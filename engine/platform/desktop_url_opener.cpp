/*
 * Looks up xdg-open on PATH at each call and launches it detached, so true means that it started,
 * not that the address opened.
 */
#include "engine/platform/desktop_url_opener.hpp"

#include "engine/core/debug.hpp"
#include "engine/platform/process.hpp"

namespace engine {

bool DesktopUrlOpener::Open(const std::string& url) {
    std::string opener = Process::FindOnPath("xdg-open");
    if (opener.empty()) {
        Debug::LogError("Application.OpenURL: xdg-open was not found, the address cannot be opened");
        return false;
    }
    return Process::Launch(opener, {url});
}

}  // namespace engine
