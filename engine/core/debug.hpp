#pragma once
// Engine logging: every message goes to stderr, to an optional log file and
// to an in-memory capture that tests read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Log, Warning, Error };

struct LogEntry {
    LogType type;
    std::string message;
};

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogType type, std::string_view message);

    // Also append every message to this file (empty path closes it).
    static void SetLogFile(const std::string& path);
    // Quiet stderr (the capture and the file still receive everything).
    static void SetEchoToStderr(bool echo);
    // Only messages of this type or graver reach stderr.
    static void SetStderrMinimum(LogType minimum);
    // A log file at least this big when opened is moved aside to path + ".1"
    // first, so a long-lived data folder keeps two bounded files.
    static constexpr std::size_t kLogFileLimit = 4u << 20;

    // Capture for tests: the messages since the last ClearCapture.
    static std::vector<LogEntry> Captured();
    static void ClearCapture();
    // True when a captured message of this type contains the text.
    static bool CaptureContains(LogType type, std::string_view text);
    static std::size_t CaptureCount(LogType type);

    // For an on-screen log: the newest `count` messages, oldest first, and how
    // many were ever written (it only grows, so a reader sees when to look again).
    static std::vector<LogEntry> Newest(std::size_t count);
    static std::uint64_t WrittenCount();
};

}  // namespace engine
