// The settings file on arbitrary bytes, read over a table of typed keys: a
// broken file changes nothing, and whatever a valid one holds, typed readers
// only ever give values inside their key's range (or the default).
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/settings.hpp"
#include "fuzz/quiet_log.hpp"

namespace {

const std::string& FilePath() {
    static const std::string path = [] {
        char name[] = "/tmp/settings_fuzz_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) std::abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

void Table() {
    using engine::SettingType;
    engine::Settings::SetKnownKeys({{"text", SettingType::Text},
                                    {"flag", SettingType::Bool},
                                    {"count", SettingType::Int, 0, 100},
                                    {"scale", SettingType::Float, -1.5, 2.5}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietLog log;
    struct ClearAfter {
        ~ClearAfter() { engine::Settings::Clear(); }
    } clearAfter;
    Table();
    engine::Settings::Set("text", "before");
    std::FILE* file = std::fopen(FilePath().c_str(), "wb");
    if (!file) std::abort();
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);

    if (!engine::Settings::LoadFile(FilePath())) {
        if (engine::Settings::GetString("text") != "before" || engine::Settings::Has("count")) std::abort();
        return 0;
    }
    const int count = engine::Settings::GetInt("count", 7);
    if (count < 0 || count > 100) std::abort();
    const float scale = engine::Settings::GetFloat("scale", 0.5f);
    if (!(scale >= -1.5f && scale <= 2.5f)) std::abort();
    (void)engine::Settings::GetBool("flag", false);
    (void)engine::Settings::GetInt("text", 3);
    return 0;
}
