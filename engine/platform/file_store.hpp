#pragma once
// Files in the data folder by plain file name. Names come from downloaded
// data, so any name that could reach outside the folder is refused (logged,
// false or nullopt). Writes are atomic: a reader sees the old or the new
// file, never a part.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileStore {
public:
    // A single file name: not empty, no "/" or "\", no NUL, not starting with "..".
    static bool IsValidName(std::string_view name);
    // The file's path in the data folder; empty when the name is refused.
    static std::string FullPath(std::string_view name);

    // nullopt when the name is refused or the file cannot be read; the reason
    // goes to the log and, when asked for, to *error.
    static std::optional<std::vector<std::uint8_t>> ReadAllBytes(std::string_view name,
                                                                 std::string* error = nullptr);
    static std::optional<std::string> ReadAllText(std::string_view name, std::string* error = nullptr);

    // Writes a temporary file, syncs it and renames it over the name.
    static bool WriteAllBytes(std::string_view name, std::span<const std::uint8_t> bytes,
                              std::string* error = nullptr);
    static bool WriteAllText(std::string_view name, std::string_view text, std::string* error = nullptr);

    static bool Exists(std::string_view name);
    // True when the file is gone afterwards (also when it never existed).
    static bool Delete(std::string_view name);
};

}  // namespace engine
