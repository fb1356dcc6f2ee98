#include "engine/platform/desktop_url_opener.hpp"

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

// Looked up before forking: the child may only exec.
std::string FindOnPath(const std::string& program) {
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

void LogCannotStart(const std::string& program, int error) {
    std::string message = "Application.OpenURL: cannot start " + program;
    if (error != 0) message += std::string(": ") + std::strerror(error);
    Debug::LogError(message);
}

}  // namespace

bool DesktopUrlOpener::Open(const std::string& url) {
    std::string opener = FindOnPath("xdg-open");
    if (opener.empty()) {
        Debug::LogError("Application.OpenURL: xdg-open was not found, the address cannot be opened");
        return false;
    }
    return Launch(opener, url);
}

bool DesktopUrlOpener::Launch(const std::string& program, const std::string& argument) {
    std::string programArg = program;
    std::string urlArg = argument;
    char* argv[] = {programArg.data(), urlArg.data(), nullptr};

    // The exec error, if any, comes back through a pipe that closes on a successful exec.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        LogCannotStart(program, errno);
        return false;
    }
    int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);

    pid_t child = fork();
    if (child == 0) {
        // A second fork leaves the opener to init, so nobody has to wait for it;
        // setsid keeps our terminal's signals away from it.
        setsid();
        pid_t opener = fork();
        if (opener != 0) _exit(opener < 0 ? 1 : 0);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
        }
        execv(argv[0], argv);
        int error = errno;
        ssize_t written = write(report[1], &error, sizeof error);
        (void)written;
        _exit(127);
    }
    int forkError = errno;
    close(report[1]);
    if (devNull >= 0) close(devNull);

    bool started = false;
    if (child < 0) {
        LogCannotStart(program, forkError);
    } else {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        int execError = 0;
        ssize_t got;
        while ((got = read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
        }
        if (got == static_cast<ssize_t>(sizeof execError)) {
            LogCannotStart(program, execError);
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            LogCannotStart(program, 0);
        } else {
            started = true;
        }
    }
    close(report[0]);
    return started;
}

}  // namespace engine
