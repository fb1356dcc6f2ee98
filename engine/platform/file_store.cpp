/*
 * Reads and writes whole files in one folder; each call opens and closes its own descriptor and
 * keeps no state for the next. Every public operation except the name check goes through PathFor,
 * which refuses a bad name before a path is built. Reads share one loop for bytes and text, and
 * text writes pass through the byte write. A write goes to a temporary file, is synced, closed and
 * renamed, in that order, and the folder is synced last.
 */
#include "engine/platform/file_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/debug.hpp"
#include "engine/platform/application.hpp"

namespace engine {
namespace {

std::string Quoted(std::string_view name) {
    return "'" + std::string(name) + "'";
}

// Resolves a name to its path; logs and answers empty when it is refused.
std::string PathFor(std::string_view name, const char* operation) {
    if (!FileStore::IsValidName(name)) {
        // The name may hold anything, NUL included: log a printable form.
        std::string shown;
        // At most 80 characters are shown, and bytes outside 0x20 to 0x7e become '?', so a newline
        // in a name cannot start a new log line.
        for (char c : name.substr(0, 80)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
        Debug::LogError(std::string("FileStore.") + operation + ": refused the file name " + Quoted(shown));
        return {};
    }
    return Application::persistentDataPath() + "/" + std::string(name);
}

bool Fail(std::string* error, const std::string& message) {
    Debug::LogError(message);
    if (error) *error = message;
    return false;
}

// Call this before any other system call, since that may overwrite errno.
std::string Errno() {
    return std::strerror(errno);
}

template <typename Container>
bool ReadInto(std::string_view name, const char* operation, Container& out, std::string* error) {
    std::string path = PathFor(name, operation);
    if (path.empty()) {
        if (error) *error = "refused file name";
        return false;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(error, std::string("FileStore: cannot read ") + Quoted(name) + ": " + Errno());
    struct stat info {};
    // The size only saves reallocations; the loop reads to the end of the file, whatever fstat
    // answered.
    if (fstat(fd, &info) == 0 && info.st_size > 0) out.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            std::string reason = Errno();
            close(fd);
            return Fail(error, "FileStore: cannot read " + Quoted(name) + ": " + reason);
        }
        if (got == 0) break;
        out.insert(out.end(), chunk, chunk + got);
    }
    close(fd);
    return true;
}

// write may take fewer bytes than asked: of 10 bytes with 4 taken, the next pass offers the
// remaining 6. Empty data succeeds without a call.
bool WriteFully(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// The rename itself is only durable once the folder is synced.
void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool FileStore::IsValidName(std::string_view name) {
    // The prefix test refuses "..a" as well as "..", while ".a" passes.
    if (name.empty() || name == "." || name.starts_with("..")) return false;
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string FileStore::FullPath(std::string_view name) {
    return PathFor(name, "FullPath");
}

std::optional<std::vector<std::uint8_t>> FileStore::ReadAllBytes(std::string_view name, std::string* error) {
    std::vector<std::uint8_t> bytes;
    if (!ReadInto(name, "ReadAllBytes", bytes, error)) return std::nullopt;
    return bytes;
}

std::optional<std::string> FileStore::ReadAllText(std::string_view name, std::string* error) {
    std::string text;
    if (!ReadInto(name, "ReadAllText", text, error)) return std::nullopt;
    return text;
}

bool FileStore::WriteAllBytes(std::string_view name, std::span<const std::uint8_t> bytes,
                              std::string* error) {
    std::string path = PathFor(name, "WriteAllBytes");
    if (path.empty()) {
        if (error) *error = "refused file name";
        return false;
    }
    std::string folder = Application::persistentDataPath();
    // The temporary file lies in the target's folder because rename cannot cross file systems.
    // mkostemp replaces the X's in place, so temp then holds the real name.
    std::string temp = folder + "/.tmp-XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return Fail(error, "FileStore: cannot write " + Quoted(name) + ": " + Errno());
    // Syncing before the rename keeps a crash from leaving the name on a file whose data never
    // reached the disk.
    bool written = WriteFully(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    std::string reason = Errno();
    // A close error counts only if all went well so far, so the first reason is kept.
    if (close(fd) != 0 && written) {
        written = false;
        reason = Errno();
    }
    if (written && rename(temp.c_str(), path.c_str()) != 0) {
        written = false;
        reason = Errno();
    }
    if (!written) {
        unlink(temp.c_str());
        return Fail(error, "FileStore: cannot write " + Quoted(name) + ": " + reason);
    }
    SyncFolder(folder);
    return true;
}

bool FileStore::WriteAllText(std::string_view name, std::string_view text, std::string* error) {
    return WriteAllBytes(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                         error);
}

bool FileStore::Exists(std::string_view name) {
    std::string path = PathFor(name, "Exists");
    struct stat info {};
    // A folder or a device of that name does not count.
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileStore::Delete(std::string_view name) {
    std::string path = PathFor(name, "Delete");
    if (path.empty()) return false;
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    Debug::LogError("FileStore: cannot delete " + Quoted(name) + ": " + Errno());
    return false;
}

}  // namespace engine
