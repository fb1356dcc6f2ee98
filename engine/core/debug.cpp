/*
 * Sends each log message to stderr, an optional file and two in-memory lists. Log, LogWarning and
 * LogError funnel into Write, and the other methods read or configure the same LogState. One mutex
 * guards that state, so each method takes it before touching a field.
 */
#include "engine/core/debug.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>

namespace engine {
namespace {

// Logging is called from SDK worker threads too, so it takes a lock.
struct LogState {
    std::mutex mutex;
    std::vector<LogEntry> capture;
    // The newest messages whatever the capture's readers clear.
    std::vector<LogEntry> recent;
    // Counts messages ever written; neither trimming nor ClearCapture lowers it, so a reader can
    // tell whether something new has arrived.
    std::uint64_t written = 0;
    std::ofstream file;
    bool echo = true;
    LogType stderrMinimum = LogType::Log;
};

// Built on first use, so logging works even from another file's static initialisers. The reference
// comes back unlocked; callers lock the mutex themselves.
LogState& State() {
    static LogState state;
    return state;
}

// The capture keeps the newest messages only, so a long run cannot grow it forever.
constexpr std::size_t kCaptureLimit = 20000;
constexpr std::size_t kRecentLimit = 512;

const char* Prefix(LogType type) {
    switch (type) {
        case LogType::Warning:
            return "[warning] ";
        case LogType::Error:
            return "[error] ";
        default:
            return "";
    }
}

}  // namespace

void Debug::Log(std::string_view message) {
    Write(LogType::Log, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogType::Error, message);
}

void Debug::Write(LogType type, std::string_view message) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Echo and minimum type affect stderr alone; the file and both lists still get the message.
    if (s.echo && type >= s.stderrMinimum) {
        std::cerr << Prefix(type) << message << '\n';
    }
    if (s.file.is_open()) {
        s.file << Prefix(type) << message << '\n';
        // Flushed per message, so the last lines survive a crash.
        s.file.flush();
    }
    // Dropping half at once keeps the costly shift of a vector's front rare: at 20000 entries the
    // oldest 10000 go, and the next trim is 10000 messages away.
    if (s.capture.size() >= kCaptureLimit) {
        s.capture.erase(s.capture.begin(), s.capture.begin() + kCaptureLimit / 2);
    }
    s.capture.push_back({type, std::string(message)});
    if (s.recent.size() >= kRecentLimit)
        s.recent.erase(s.recent.begin(), s.recent.begin() + kRecentLimit / 2);
    s.recent.push_back({type, std::string(message)});
    ++s.written;
}

// Oldest first. Asking for more than is kept returns what there is: 600 wanted with 300 held gives
// 300.
std::vector<LogEntry> Debug::Newest(std::size_t count) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const std::size_t n = std::min(count, s.recent.size());
    return {s.recent.end() - static_cast<std::ptrdiff_t>(n), s.recent.end()};
}

std::uint64_t Debug::WrittenCount() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.written;
}

// An empty path just closes the current file and stops file logging.
void Debug::SetLogFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return;
    std::error_code ec;
    // On failure, such as a file that does not exist yet, file_size returns the largest value and
    // passes the size test; checking `ec` afterwards rules that out.
    if (std::filesystem::file_size(path, ec) >= kLogFileLimit && !ec) {
        std::filesystem::rename(path, path + ".1", ec);
    }
    // Appends, so a log below the limit continues across runs.
    s.file.open(path, std::ios::app);
}

void Debug::SetEchoToStderr(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

void Debug::SetStderrMinimum(LogType minimum) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrMinimum = minimum;
}

// Returns a copy, so the caller can walk it without the lock while others keep logging.
std::vector<LogEntry> Debug::Captured() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.capture;
}

void Debug::ClearCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.capture.clear();
}

// Case-sensitive substring search; an empty `text` matches any message of that type.
bool Debug::CaptureContains(LogType type, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (const LogEntry& e : s.capture) {
        if (e.type == type && e.message.find(text) != std::string::npos) return true;
    }
    return false;
}

std::size_t Debug::CaptureCount(LogType type) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::size_t n = 0;
    for (const LogEntry& e : s.capture) n += e.type == type;
    return n;
}

}  // namespace engine
