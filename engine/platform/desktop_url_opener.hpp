#pragma once
// Hands an address to the desktop's opener (xdg-open) as a single argument
// of a child process: no shell ever sees it.
#include <string>

namespace engine {

class DesktopUrlOpener {
public:
    // Starts xdg-open on the address; false (logged) when it cannot be started.
    static bool Open(const std::string& url);
    // Starts the program with one argument, detached from this process (it
    // is not waited for and leaves no zombie). False (logged) when the
    // program cannot be executed.
    static bool Launch(const std::string& program, const std::string& argument);
};

}  // namespace engine
