#pragma once
// The labels' inline markup: "[b]" ... "[/b]" bold, "[sup]" ... "[/sup]"
// superscript, a six-digit hexadecimal colour such as "[FFFF00]" ... "[-]"
// (nested: "[-]" returns to the colour before), and line breaks. Tag names
// and hex digits are read in either case; anything else in brackets is text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.hpp"

namespace engine {

struct UITextRun {
    std::u32string text;    // may hold '\n'
    bool hasColor = false;  // false: the label's own colour
    Color color = Color::white();
    bool bold = false;
    bool superscript = false;
};

class UIMarkup {
public:
    // Runs of text with one style each, in order. With `encoding` false the
    // whole text is one plain run.
    static std::vector<UITextRun> Parse(std::string_view utf8, bool encoding = true);
    // The text without its tags (what a player reads).
    static std::string StripTags(std::string_view utf8);
    // UTF-8 to code points; broken sequences become U+FFFD.
    static std::u32string Decode(std::string_view utf8);
    static std::string Encode(std::u32string_view text);
};

}  // namespace engine
