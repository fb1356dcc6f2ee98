/*
 * Checks the parser that splits marked-up text into runs, each with its own colour, bold and
 * superscript state. The tests parse a string and look at the runs, or strip the tags and compare
 * the plain text that is left. They cover nesting, tags that are not recognised, closers without
 * an opener and broken UTF-8. The last test feeds random pieces of tags through both parsing and
 * layout.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_markup.hpp"
#include "engine/ui/ui_text_layout.hpp"

using namespace engine;

namespace {

// Runs hold decoded code points, so they are encoded to UTF-8 again to compare with ordinary
// literals.
std::string Text(const UITextRun& r) {
    return UIMarkup::Encode(r.text);
}

TEST(UIMarkup, ColoursNestAndEndRestoresThePreviousOne) {
    // Colours work as a stack: red, then green on top of it; the first [-] goes back to red for d,
    // the second to no colour for e.
    auto runs = UIMarkup::Parse("a[FF0000]b[00ff00]c[-]d[-]e");
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(Text(runs[0]), "a");
    EXPECT_FALSE(runs[0].hasColor);
    EXPECT_EQ(Text(runs[1]), "b");
    EXPECT_TRUE(runs[1].hasColor);
    EXPECT_EQ(runs[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[2].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(Text(runs[3]), "d");
    EXPECT_EQ(runs[3].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(Text(runs[4]), "e");
    EXPECT_FALSE(runs[4].hasColor);
}

TEST(UIMarkup, BoldAndSuperscriptRuns) {
    auto runs =
        UIMarkup::Parse("[FFEE00][b]12.5[/b][-] total miles driven\n[sup][FFBB00]3[-] this session[/sup]");
    // A run ends where the style changes, not at a newline, so the line break stays at the end of
    // the second run. Tags with no text between them give no run of their own.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(Text(runs[0]), "12.5");
    EXPECT_TRUE(runs[0].bold);
    EXPECT_TRUE(runs[0].hasColor);
    EXPECT_EQ(Text(runs[1]), " total miles driven\n");
    EXPECT_FALSE(runs[1].bold);
    EXPECT_FALSE(runs[1].superscript);
    EXPECT_EQ(Text(runs[2]), "3");
    EXPECT_TRUE(runs[2].superscript);
    EXPECT_NEAR(runs[2].color.g, 0xBB / 255.0f, 1e-6f);
    EXPECT_EQ(Text(runs[3]), " this session");
    EXPECT_TRUE(runs[3].superscript);
    EXPECT_FALSE(runs[3].hasColor);
}

TEST(UIMarkup, UnknownOrBrokenTagsStayText) {
    struct Case {
        const char* in;
        const char* plain;
    };
    // Six digits make a colour; five or eight do not, nor do letters outside hex. In "[[b]x" the
    // first bracket stays as text and the tag after it is still read.
    for (Case c :
         {Case{"[i]x[/i]", "[i]x[/i]"}, Case{"[FFFF0]x", "[FFFF0]x"}, Case{"[GGGGGG]x", "[GGGGGG]x"},
          Case{"a [ b", "a [ b"}, Case{"[b", "[b"}, Case{"[]", "[]"}, Case{"[FFFF00FF]x", "[FFFF00FF]x"},
          Case{"[[b]x", "[x"}, Case{"Continue >", "Continue >"}}) {
        EXPECT_EQ(UIMarkup::StripTags(c.in), c.plain) << c.in;
    }
}

TEST(UIMarkup, TagsReadInEitherCaseAndStrayClosersAreHarmless) {
    // The consent button closes its bold with "[/B]".
    auto runs = UIMarkup::Parse("[FFFF00][b]AGREE & CONTINUE[-]\n[sup]PERSONALISED[/B][/sup]");
    EXPECT_EQ(UIMarkup::StripTags("[FFFF00][b]AGREE & CONTINUE[-]\n[sup]PERSONALISED[/B][/sup]"),
              "AGREE & CONTINUE\nPERSONALISED");
    ASSERT_GE(runs.size(), 3u);
    // [-] ends the colour alone, so bold is still on in the third run, where superscript has
    // joined it.
    EXPECT_TRUE(runs[2].bold && runs[2].superscript);
    EXPECT_EQ(UIMarkup::StripTags("[-][/b][/sup]x[ffee00]y"), "xy");
}

TEST(UIMarkup, EncodingOffKeepsBracketsAndUtf8RoundTrips) {
    // The second argument turns tag reading off, so the whole string comes back as a single run.
    auto runs = UIMarkup::Parse("[b]x[/b]", false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(Text(runs[0]), "[b]x[/b]");
    EXPECT_EQ(UIMarkup::Encode(UIMarkup::Decode("Größe € 😀")), "Größe € 😀");
    // Broken sequences become the replacement character, never a crash.
    EXPECT_EQ(UIMarkup::Decode("\xC3"), std::u32string(1, 0xFFFD));
    EXPECT_EQ(UIMarkup::Decode("\xE0\x80\xAF").front(), 0xFFFDu);  // overlong
}

}  // namespace

namespace {

// Builds 300 strings of 0 to 39 pieces, among them half tags and a lone UTF-8 lead byte. The
// generator starts from a fixed seed and unsigned overflow wraps, so each run of the test sees the
// same strings and a failure can be repeated.
TEST(UIMarkup, RandomTagSoupNeverBreaksParsingOrLayout) {
    const char* pieces[] = {"[",   "]",   "b",    "/",     "-",      "sup",      "FF",
                            "ee",  "00",  "\n",   " ",     "x",      "\xC3\xA9", "\xF0",
                            "[-]", "[b]", "[/b]", "[sup]", "[/sup]", "[FFEE00]", "[/B]"};
    unsigned seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    engine::UITextSettings s;
    s.maxWidth = 80;
    for (int i = 0; i < 300; ++i) {
        std::string text;
        int n = static_cast<int>(next() % 40);
        for (int k = 0; k < n; ++k) text += pieces[next() % (sizeof(pieces) / sizeof(pieces[0]))];
        std::vector<engine::UITextRun> runs = engine::UIMarkup::Parse(text);
        std::size_t chars = 0;
        for (const auto& r : runs) chars += r.text.size();
        // Decoding gives at most one code point per byte and tags only take text away, so the runs
        // can't hold more characters than the input has bytes.
        EXPECT_LE(chars, text.size()) << text;
        engine::UITextBlock block = engine::UITextLayout::Layout(runs, s, engine::UIFontLibrary::Default());
        EXPECT_GE(block.size.x, 0.0f);
    }
}

}  // namespace
