/*
 * Turns the server's JSON into slot records and picks apart the strings inside them. Parse checks
 * the nesting on the raw text, parses it, then fills both lists through Entries. A bad field only
 * falls back to its default; a bad document fails as a whole. The remaining methods keep no state
 * and can be called in any order.
 */
#include "game/ads/ias_advert_file.hpp"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace game {
namespace {

using nlohmann::json;
using Parsed = formats::Result<std::optional<JsonFileData>>;

// Nesting depth of arrays and objects, strings skipped; stops early past the limit.
int Depth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        // Brackets inside strings do not count. After a backslash one character is skipped, so an
        // escaped quote does not end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // With a limit of 32 the scan stops at the 33rd open bracket and returns 33.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// A value of another type is treated like a missing one, which also avoids the exception get would
// throw.
std::optional<std::string> Text(const json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::vector<JsonSlotData> Entries(const json& root, const char* key) {
    std::vector<JsonSlotData> out;
    const auto list = root.find(key);
    if (list == root.end() || !list->is_array()) return out;
    for (const json& entry : *list) {
        JsonSlotData d;
        if (entry.is_object()) {
            d.slotid = Text(entry, "slotid");
            d.adurl = Text(entry, "adurl");
            d.imgurl = Text(entry, "imgurl");
            const auto time = entry.find("updatetime");
            // A number written with a fraction, such as 12.0, is not an integer here and leaves 0.
            if (time != entry.end() && time->is_number_integer()) d.updatetime = time->get<std::int64_t>();
            const auto active = entry.find("active");
            if (active != entry.end() && active->is_boolean()) d.active = active->get<bool>();
        }
        // An entry that is not an object still adds a default record, so positions match the
        // array.
        out.push_back(std::move(d));
    }
    return out;
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

Parsed IAS_AdvertFile::Parse(std::string_view text) {
    if (Depth(text, MaxDepth) > MaxDepth)
        return Parsed::Fail("nested deeper than " + std::to_string(MaxDepth) + " levels");
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        return Parsed::Fail(e.what());
    }
    // Tested before the object check, which would turn null into a failure.
    if (root.is_null()) return Parsed::Ok(std::nullopt);
    if (!root.is_object()) return Parsed::Fail("the document is not an object");
    JsonFileData data;
    data.slots = Entries(root, "slots");
    data.containers = Entries(root, "containers");
    return Parsed::Ok(std::move(data));
}

// "12b3" gives 123. The limit is tested after each digit, so value never comes near the range of
// long long.
std::optional<int> IAS_AdvertFile::SlotNumber(std::string_view slotid) {
    long long value = 0;
    bool any = false;
    for (char c : slotid) {
        if (c < '0' || c > '9') continue;
        any = true;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int>::max()) return std::nullopt;
    }
    if (!any) return std::nullopt;
    return static_cast<int>(value);
}

// "12b" gives b, while "12ab" gives none.
std::optional<char> IAS_AdvertFile::SlotLetter(std::string_view slotid) {
    std::optional<char> letter;
    for (char c : slotid) {
        if (c < 'a' || c > 'z') continue;
        if (letter) return std::nullopt;
        letter = c;
    }
    return letter;
}

std::string IAS_AdvertFile::PackageName(std::string_view adurl) {
    const std::size_t at = adurl.find("id=");
    if (at == std::string_view::npos) return {};
    const std::string_view rest = adurl.substr(at + 3);
    // Without a closing character the rest of the address is taken: "?id=abc&hl=en" and "?id=abc"
    // both give "abc".
    return std::string(rest.substr(0, rest.find_first_of("&?\n")));
}

std::string IAS_AdvertFile::ImageExtension(std::string_view imgurl) {
    constexpr std::string_view marker = "/uploads/adverts/";
    const std::size_t at = imgurl.find(marker);
    if (at == std::string_view::npos) return {};
    const auto inRange = [](char c) { return c >= 'A' && c <= 'z'; };
    const auto closing = [](char c) { return c != '(' && c != '?' && c != '|' && c != '"'; };
    for (std::size_t dot = imgurl.find('.', at + marker.size()); dot != std::string_view::npos;
         dot = imgurl.find('.', dot + 1)) {
        // For "a.png?x" the letters stop at "?", which may not close, so the result is ".png". For
        // "a.png1" the digit may close and is included. With neither a letter nor a closing
        // character the next dot is tried.
        std::size_t end = dot + 1;
        while (end < imgurl.size() && inRange(imgurl[end])) ++end;
        if (end < imgurl.size() && closing(imgurl[end]))
            return std::string(imgurl.substr(dot, end + 1 - dot));
        // Backtracking: the last letter serves as the closing character.
        if (end > dot + 1) return std::string(imgurl.substr(dot, end - dot));
    }
    return {};
}

std::string IAS_AdvertFile::SafeExtension(std::string_view imgurl) {
    const std::string ext = ImageExtension(imgurl);
    // The length counts the dot. ".png" passes, ".png1" fails on its digit, and so do the signs
    // that lie between Z and a in ASCII.
    if (ext.size() < 2 || ext.size() > 6) return {};
    for (std::size_t i = 1; i < ext.size(); ++i)
        if (!IsAsciiLetter(ext[i])) return {};
    return ext;
}

}  // namespace game
