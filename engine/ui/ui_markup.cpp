/*
 * Turns a UTF-8 label into styled runs of code points, and back into plain UTF-8. Parse decodes
 * the whole string before looking for tags, then walks it once: a recognised tag changes the Style
 * and closes the current run, and the rest is appended to that run. StripTags joins the text of
 * Parse's runs and encodes it again, so both agree on what counts as a tag. Nothing is kept
 * between calls.
 */
#include "engine/ui/ui_markup.hpp"

#include <optional>

namespace engine {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// Gives -1 for a character that is no hex digit; HexColor relies on that sign to turn the tag
// down.
int HexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// Folds ASCII letters alone; other code points pass through unchanged.
char32_t Lower(char32_t c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Folds the tag but not `name`, so callers must pass `name` in lower case: "[SUP]" matches "sup",
// while a `name` of "SUP" would match nothing.
bool TagIs(std::u32string_view tag, std::string_view name) {
    if (tag.size() != name.size()) return false;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        if (Lower(tag[i]) != static_cast<char32_t>(name[i])) return false;
    }
    return true;
}

// Takes exactly six digits, two per channel, with alpha fixed at 1: "FF8000" gives 255/255,
// 128/255 and 0/255.
std::optional<Color> HexColor(std::u32string_view tag) {
    if (tag.size() != 6) return std::nullopt;
    float v[3];
    for (int i = 0; i < 3; ++i) {
        int hi = HexDigit(tag[static_cast<std::size_t>(i) * 2]);
        int lo = HexDigit(tag[static_cast<std::size_t>(i) * 2 + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{v[0], v[1], v[2], 1.0f};
}

// The style in force while Parse walks the text. Colours are a stack whose top applies; bold and
// superscript are nesting depths, so in "[b][b]x[/b]y" the y is still bold.
struct Style {
    std::vector<Color> colors;
    int bold = 0;
    int superscript = 0;
};

}  // namespace

// A bad sequence yields one Replacement and moves on by a single byte, so a good character right
// after it is still read: the bytes E2 82 41 give two replacements, then 'A'.
std::u32string UIMarkup::Decode(std::string_view s) {
    std::u32string out;
    // Each step uses at least one byte and adds one code point, so the byte count is an upper
    // bound.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // a lead of 0xF8 and up. The length check below keeps the continuation loop inside `s`.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(Replacement);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits; each continuation byte then adds six. E2 82 AC
        // starts at 2, becomes 0x82 and ends as 0x20AC.
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are refused.
        static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // `minimum` is indexed by the length: C0 80 decodes to 0, below the 0x80 that two bytes
        // must reach, so it is refused.
        if (!ok || cp < minimum[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            out.push_back(Replacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// Does no range check of its own: it expects valid code points, such as those Decode yields.
std::string UIMarkup::Encode(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::vector<UITextRun> UIMarkup::Parse(std::string_view utf8, bool encoding) {
    std::u32string text = Decode(utf8);
    std::vector<UITextRun> runs;
    if (!encoding) {
        if (!text.empty()) runs.push_back(UITextRun{text});
        return runs;
    }
    Style style;
    UITextRun current;
    // Stores the finished run if it has text, then opens one with the present style. Back-to-back
    // tags therefore leave no empty runs: "[b][sup]x" gives one.
    auto startRun = [&] {
        if (!current.text.empty()) runs.push_back(current);
        current = UITextRun{};
        current.hasColor = !style.colors.empty();
        if (current.hasColor) current.color = style.colors.back();
        current.bold = style.bold > 0;
        current.superscript = style.superscript > 0;
    };
    startRun();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[') {
            // Takes the nearest ']', so in "[[b]x" the first try sees "[b", which is unknown; the
            // second '[' then matches as a tag.
            std::size_t close = text.find(']', i + 1);
            if (close != std::u32string::npos) {
                std::u32string_view tag(text.data() + i + 1, close - i - 1);
                bool known = true;
                if (TagIs(tag, "b")) {
                    ++style.bold;
                } else if (TagIs(tag, "/b")) {
                    // A closing tag with nothing open leaves the depth at zero but still counts as
                    // known, so it vanishes from the text. "[-]" on an empty stack does the same.
                    if (style.bold > 0) --style.bold;
                } else if (TagIs(tag, "sup")) {
                    ++style.superscript;
                } else if (TagIs(tag, "/sup")) {
                    if (style.superscript > 0) --style.superscript;
                } else if (TagIs(tag, "-")) {
                    if (!style.colors.empty()) style.colors.pop_back();
                } else if (auto c = HexColor(tag)) {
                    style.colors.push_back(*c);
                } else {
                    known = false;
                }
                if (known) {
                    startRun();
                    // The loop's own increment then steps past the ']'.
                    i = close;
                    continue;
                }
            }
        }
        // For an unknown or unclosed tag just the '[' is added here, and the scan goes on with the
        // character after it.
        current.text.push_back(text[i]);
    }
    if (!current.text.empty()) runs.push_back(current);
    return runs;
}

std::string UIMarkup::StripTags(std::string_view utf8) {
    std::u32string plain;
    for (const UITextRun& r : Parse(utf8)) plain += r.text;
    return Encode(plain);
}

}  // namespace engine
