#pragma once
// Hands an address to the desktop's opener (xdg-open) as a single argument
// of a child process: no shell ever sees it.
#include <string>

namespace engine {

class DesktopUrlOpener {
public:
    // Starts xdg-open on the address; false (logged) when it cannot be started.
    static bool Open(const std::string& url);
};

}  // namespace engine
