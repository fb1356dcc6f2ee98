// The controller button map (a file a setting may name) on arbitrary text:
// a table it accepts can be checked and merged with the engine's axes, and a
// refused one always says why.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/input/button_map_loader.hpp"
#include "fuzz/quiet_log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietLog log;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto table = content::ButtonMapLoader::Parse(text, error);
    if (!table) {
        if (error.empty()) std::abort();
        return 0;
    }
    (void)content::ButtonMapLoader::Check(*table);
    const auto merged = content::ButtonMapLoader::MergedAxes(table->Axes);
    if (merged.size() < table->Axes.size()) std::abort();
    return 0;
}
