#pragma once
// Starting other programs of the desktop. Arguments go to the child as an
// argument vector: no shell ever sees them.
#include <string>
#include <vector>

namespace engine {

class Process {
public:
    // The program's full path on PATH; empty when it is not there.
    static std::string FindOnPath(const std::string& program);
    // Starts the program detached from this process (not waited for, leaves
    // no zombie). False (logged) when it cannot be executed.
    static bool Launch(const std::string& program, const std::vector<std::string>& arguments);
    // Starts the program and waits for it; false (logged) when it cannot be
    // started or does not exit with 0.
    static bool Run(const std::string& program, const std::vector<std::string>& arguments);
};

}  // namespace engine
