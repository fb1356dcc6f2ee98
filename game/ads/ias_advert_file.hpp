#pragma once
// The advert file the server sends: {"slots": [...], "containers": [...]},
// each entry with slotid, updatetime, active, adurl and imgurl. Fields that
// are absent or of another type keep their defaults (absent texts are
// null); only "slots" is used. Also the small text rules the merge applies
// to an entry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/result.hpp"

namespace game {

struct JsonSlotData {
    std::optional<std::string> slotid;
    std::int64_t updatetime = 0;
    bool active = false;
    std::optional<std::string> adurl;
    std::optional<std::string> imgurl;
};

struct JsonFileData {
    std::vector<JsonSlotData> slots;
    std::vector<JsonSlotData> containers;
};

class IAS_AdvertFile {
public:
    // Deeper documents are refused before parsing.
    static constexpr int MaxDepth = 32;

    // Ok(nullopt) for the JSON value null; Fail(parser message) for text
    // that is not a JSON object.
    static formats::Result<std::optional<JsonFileData>> Parse(std::string_view text);

    // The slot number: every character outside 0-9 removed; none when no
    // digit is left or the number does not fit.
    static std::optional<int> SlotNumber(std::string_view slotid);
    // The advert letter: every character outside a-z removed, exactly one left.
    static std::optional<char> SlotLetter(std::string_view slotid);
    // The text after the first "id=" up to the next "&", "?" or line end;
    // empty without "id=".
    static std::string PackageName(std::string_view adurl);
    // The extension after "/uploads/adverts/": a dot, letters of A-z, and one
    // more character that is none of ( ? | " (so ".png" at the end of the
    // address, ".png" before "?"). Empty when none.
    static std::string ImageExtension(std::string_view imgurl);
    // The extension when it is a dot and 1 to 5 letters, else empty: what
    // may go into a cache file name.
    static std::string SafeExtension(std::string_view imgurl);
};

}  // namespace game
