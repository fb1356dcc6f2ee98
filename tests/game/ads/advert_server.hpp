/*
 * Forks a child that runs the server script, waits for the one line in which it prints its port,
 * and builds the `https` base address from that. The served files and the certificate live in one
 * temporary folder, which the destructor removes after it has stopped the child and waited for it.
 * A start that yields no READY line leaves the address empty, so a test asks Ready() before it
 * uses the server.
 */
#pragma once
// The local HTTPS advert server (scripts/advert_server.py) as a child
// process with its own throw-away certificate, for one test suite.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

class AdvertServer {
public:
    AdvertServer() {
        std::string pattern = (std::filesystem::temp_directory_path() / "drive-ads-XXXXXX").string();
        folder = mkdtemp(pattern.data()) ? pattern : std::string();
        const std::string script = std::string(std::getenv("DRIVE_SOURCE_DIR")) + "/scripts/advert_server.py";
        int out[2];
        if (folder.empty() || pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execlp("python3", "python3", script.c_str(), "--dir", folder.c_str(), "--port", "0",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // With the parent's write end still open, fgets would wait forever for a child that died
        // without printing.
        close(out[1]);
        FILE* lines = fdopen(out[0], "r");
        char line[128] = {};
        if (lines && std::fgets(line, sizeof line, lines) && std::sscanf(line, "READY %d", &port) == 1)
            base = "https://127.0.0.1:" + std::to_string(port);
        if (lines) std::fclose(lines);
    }
    ~AdvertServer() {
        // Without a child pid is -1, and kill(-1, ...) would signal every process this user may
        // signal.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    AdvertServer(const AdvertServer&) = delete;
    AdvertServer& operator=(const AdvertServer&) = delete;

    bool Ready() const { return !base.empty(); }
    std::string CaFile() const { return folder + "/ca.pem"; }
    // Serves `text` at `path` from now on ("{base}" becomes the server's address).
    void Serve(const std::string& path, const std::string& text) const {
        // `path` starts with a slash; dropping it keeps the right side relative, as an absolute
        // one would replace the folder.
        const std::filesystem::path file = std::filesystem::path(folder) / "files" / path.substr(1);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    void Forget(const std::string& path) const {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(folder) / "files" / path.substr(1), ignored);
    }

    std::string base;

private:
    std::string folder;
    pid_t pid = -1;
    int port = 0;
};

}  // namespace testing_support
