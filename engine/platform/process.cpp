#include "engine/platform/process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/debug.hpp"

namespace engine {
namespace {

void LogCannotStart(const std::string& program, int error) {
    std::string message = "Process: cannot start " + program;
    if (error != 0) message += std::string(": ") + std::strerror(error);
    Debug::LogError(message);
}

// The vector execv takes; it points into `storage`, which must outlive it.
std::vector<char*> ArgumentVector(std::vector<std::string>& storage) {
    std::vector<char*> argv;
    for (std::string& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

int WaitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Forks and execs; the exec error, if any, comes back through a pipe that
// closes on a successful exec. With `detach`, a second fork hands the
// program to init so nobody has to wait for it, and setsid keeps our
// terminal's signals away from it.
bool Start(const std::string& program, const std::vector<std::string>& arguments, bool detach) {
    std::vector<std::string> storage{program};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = ArgumentVector(storage);  // built before forking: the child may only exec

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        LogCannotStart(program, errno);
        return false;
    }
    int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);

    pid_t child = fork();
    if (child == 0) {
        if (detach) {
            setsid();
            pid_t grandchild = fork();
            if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        }
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
        }
        execv(argv[0], argv.data());
        int error = errno;
        ssize_t written = write(report[1], &error, sizeof error);
        (void)written;
        _exit(127);
    }
    int forkError = errno;
    close(report[1]);
    if (devNull >= 0) close(devNull);
    if (child < 0) {
        close(report[0]);
        LogCannotStart(program, forkError);
        return false;
    }

    // A detached start waits only for the short-lived middle process; the
    // pipe then tells whether the exec worked.
    int execError = 0;
    ssize_t got;
    while ((got = read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    int status = WaitFor(child);
    if (got == static_cast<ssize_t>(sizeof execError)) {
        LogCannotStart(program, execError);
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (detach) {
            LogCannotStart(program, 0);
        } else {
            Debug::LogWarning("Process: " + program + " did not finish successfully");
        }
        return false;
    }
    return true;
}

}  // namespace

std::string Process::FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        std::size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty()) continue;
        std::string candidate = std::string(dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

bool Process::Launch(const std::string& program, const std::vector<std::string>& arguments) {
    return Start(program, arguments, true);
}

bool Process::Run(const std::string& program, const std::vector<std::string>& arguments) {
    return Start(program, arguments, false);
}

}  // namespace engine
