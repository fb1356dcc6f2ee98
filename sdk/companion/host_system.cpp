#include "sdk/companion/host_system.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/core/debug.hpp"

extern char** environ;

namespace sdk {

std::optional<std::int64_t> HostSystem::MemInfoBytes(const std::string& field) {
    std::ifstream in("/proc/meminfo");
    std::string line;
    const std::string prefix = field + ":";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::istringstream values(line.substr(prefix.size()));
        std::int64_t kib = 0;
        if (values >> kib) return kib * 1024;
    }
    return std::nullopt;
}

std::int64_t HostSystem::SystemMemorySizeMb() {
    if (auto total = MemInfoBytes("MemTotal")) return *total / (1024 * 1024);
    return 0;
}

std::int64_t HostSystem::HeapAllocatedBytes() {
    const auto allocated = static_cast<std::int64_t>(mallinfo2().uordblks);
    // Another allocator (a sanitizer's) leaves malloc's figures at 0.
    return allocated > 0 ? allocated : ResidentBytes();
}

std::int64_t HostSystem::ResidentBytes() {
    std::ifstream in("/proc/self/statm");
    std::int64_t size = 0, resident = 0;
    if (!(in >> size >> resident)) return 0;
    return resident * sysconf(_SC_PAGESIZE);
}

std::int64_t HostSystem::MillisecondsSinceBoot() {
    timespec t{};
    if (clock_gettime(CLOCK_BOOTTIME, &t) != 0) return 0;
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

std::string HostSystem::FindProgram(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

bool HostSystem::HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

bool HostSystem::Run(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> args;
    args.push_back(program);
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        engine::Debug::LogError("Cannot start " + program + ": " + std::strerror(error));
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        engine::Debug::LogWarning(program + " did not finish successfully");
        return false;
    }
    return true;
}

}  // namespace sdk
