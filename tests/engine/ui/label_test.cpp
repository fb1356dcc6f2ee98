/*
 * Checks how labels lay out and draw text: wrapping, the four overflow modes, alignment, markup
 * colours, superscript and fonts. The label tests set text on a widget and read its line count,
 * size or font size, or call Fill to get the quads themselves. The two font tests go to
 * UITextLayout directly, without a scene, to cover a missing font file and the scaling between
 * pixels and units.
 */
#include <gtest/gtest.h>

#include "engine/core/debug.hpp"
#include "engine/ui/ui_label.hpp"
#include "ui_fixture.hpp"

using namespace engine;

namespace ui_test {
namespace {

class LabelTest : public UIFixture {
protected:
    UILabel* Label(const std::string& text, int w, int h,
                   UILabel::Overflow overflow = UILabel::Overflow::ClampContent) {
        auto* label = MakeWidget<UILabel>("Label", {0, 0}, w, h);
        label->SetOverflow(overflow);
        label->SetFontSize(20);
        label->SetText(text);
        return label;
    }
};

TEST_F(LabelTest, TheDefaultFontsAreTheDejaVuPair) {
    UIFontLibrary& fonts = UIFontLibrary::Default();
    ASSERT_TRUE(fonts.regular().loaded()) << fonts.regular().path();
    ASSERT_TRUE(fonts.bold().loaded()) << fonts.bold().path();
    // Bold glyphs are wider.
    EXPECT_GT(fonts.bold().Glyph('m', 40).advance, fonts.regular().Glyph('m', 40).advance);
}

TEST_F(LabelTest, WrapsAtTheWidthAndBreaksOnNewlines) {
    UILabel* label = Label("one two three four five six", 120, 200);
    scene->Awaken();
    EXPECT_GT(label->lineCount(), 1);
    EXPECT_LE(label->printedSize().x, 120.0f);
    label->SetText("a\nb\n\nc");
    // Newlines separate lines, and the empty one between the two in a row counts: a, b, nothing,
    // c. Empty text, by contrast, has no line at all.
    EXPECT_EQ(label->lineCount(), 4);
    label->SetText("");
    EXPECT_EQ(label->lineCount(), 0);
    EXPECT_EQ(label->printedSize().y, 0.0f);
}

TEST_F(LabelTest, ShrinkToFitLowersTheFontSizeUntilTheTextFits) {
    UILabel* label =
        Label("Sorry but you need to drive 2.50 more miles with any other car to use this vehicle!", 200, 40,
              UILabel::Overflow::ShrinkContent);
    label->SetFontSize(30);
    scene->Awaken();
    EXPECT_LT(label->finalFontSize(), 30);
    // Half a unit of slack is allowed over the label's 200 by 40 box.
    EXPECT_LE(label->printedSize().x, 200.5f);
    EXPECT_LE(label->printedSize().y, 40.5f);
    // Text that fits keeps its size.
    label->SetText("Ok");
    EXPECT_EQ(label->finalFontSize(), 30);
}

TEST_F(LabelTest, ResizeFreelyTakesTheTextsSize) {
    UILabel* label = Label("Refueling", 10, 10, UILabel::Overflow::ResizeFreely);
    scene->Awaken();
    // The text is laid out here explicitly, since in this mode the layout sets the widget's own
    // width and height, which are read next.
    label->ProcessText();
    int width = label->width();
    EXPECT_GT(width, 50);
    EXPECT_GT(label->height(), 15);
    // Bold markup takes more room than the same text plain.
    label->SetText("[b]Refueling[/b]");
    label->ProcessText();
    EXPECT_GT(label->width(), width);
    // Tags take none.
    label->SetText("[FF0000]Refueling[-]");
    label->ProcessText();
    EXPECT_EQ(label->width(), width);
}

TEST_F(LabelTest, ClampDropsLinesPastTheBottomAndResizeHeightGrows) {
    UILabel* label = Label("one\ntwo\nthree\nfour", 200, 30, UILabel::Overflow::ClampContent);
    label->SetVerticalAlignment(UILabel::VerticalAlignment::Top);
    scene->Awaken();
    UIGeometry clamped;
    label->Fill(clamped);
    // The label is 30 high around its centre, so its bottom is at -15; half a unit is left as
    // slack.
    for (const UIVertex& v : clamped.vertices) EXPECT_GE(v.position.y, -15.5f);
    // The four words have 15 letters and each drawn letter is one quad, so fewer than 15 means
    // that lines were dropped.
    EXPECT_LT(clamped.quadCount(), 15);  // not every letter
    EXPECT_GT(clamped.quadCount(), 0);
    label->SetOverflow(UILabel::Overflow::ResizeHeight);
    label->ProcessText();
    EXPECT_EQ(label->width(), 200);
    // Four lines at font size 20 need more than 4 * 20 = 80 units, while the width stays at the
    // 200 that was set.
    EXPECT_GT(label->height(), 80);
}

TEST_F(LabelTest, GlyphsTakeMarkupColoursAndTheFinalAlpha) {
    UILabel* label = Label("a[FF0000]b[-]c", 200, 40);
    label->SetColor(Color{0, 0, 1, 0.5f});
    scene->Awaken();
    UIGeometry g;
    label->Fill(g);
    ASSERT_EQ(g.quadCount(), 3);
    // Each quad has four vertices, so the letters start at 0, 4 and 8. The tag replaces the
    // label's red, green and blue but keeps its alpha: 0.5 * 255 = 127.5, rounded to 128.
    EXPECT_EQ(g.vertices[0].color, (Color32{0, 0, 255, 128}));
    EXPECT_EQ(g.vertices[4].color, (Color32{255, 0, 0, 128}));
    EXPECT_EQ(g.vertices[8].color, (Color32{0, 0, 255, 128}));
}

TEST_F(LabelTest, SuperscriptIsSmallerAndRaised) {
    UILabel* label = Label("x[sup]x[/sup]", 200, 60);
    scene->Awaken();
    UIGeometry g;
    label->Fill(g);
    ASSERT_EQ(g.quadCount(), 2);
    // Vertex 0 of a quad is at its bottom and vertex 1 at its top, so their difference is the
    // glyph's height; the second quad starts at vertex 4.
    float h0 = g.vertices[1].position.y - g.vertices[0].position.y;
    float h1 = g.vertices[5].position.y - g.vertices[4].position.y;
    EXPECT_LT(h1, h0);
    EXPECT_GT(g.vertices[4].position.y, g.vertices[0].position.y);  // its bottom sits higher
}

TEST_F(LabelTest, AlignmentPlacesLinesInTheWidth) {
    UILabel* label = Label("i", 200, 40);
    scene->Awaken();
    // Fills a fresh geometry each time, because Fill adds to what it is given, and returns the x
    // of the first glyph's left edge.
    auto leftOf = [&](UITextAlignment a) {
        label->SetAlignment(a);
        UIGeometry g;
        label->Fill(g);
        return g.vertices.at(0).position.x;
    };
    float left = leftOf(UITextAlignment::Left), centre = leftOf(UITextAlignment::Center),
          right = leftOf(UITextAlignment::Right);
    EXPECT_LT(left, -90.0f);
    // What is measured is the glyph's left edge and not its middle, so a centred letter starts a
    // little left of 0; the tolerance covers half its width.
    EXPECT_NEAR(centre, 0.0f, 6.0f);
    EXPECT_GT(right, 90.0f);
}

TEST(UIFont, AMissingFontFileIsLoggedAndTextStillLaysOut) {
    // Emptied first, so that the error found below can only come from the library made here.
    Debug::ClearCapture();
    UIFontLibrary fonts("no-such-font.ttf", "no-such-font-bold.ttf");
    EXPECT_FALSE(fonts.regular().loaded());
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "no-such-font.ttf"));
    UITextSettings s;
    s.maxWidth = 50;
    UITextBlock block = UITextLayout::Layout(UIMarkup::Parse("some words to wrap"), s, fonts);
    // Words still have a width to wrap by without a font, so layout goes on and gives lines but no
    // glyphs to draw.
    EXPECT_GT(block.lineCount, 1);
    EXPECT_TRUE(block.glyphs.empty());
}

TEST(UIFont, TextIsRasterisedForTheScreenNotTheVirtualUnits) {
    // At two units per pixel a 40-unit font is drawn from 20-pixel glyphs
    // scaled up: the quads still measure in units.
    UITextSettings s;
    s.fontSize = 40;
    s.unitsPerPixel = 2.0f;
    UITextBlock big = UITextLayout::Layout(UIMarkup::Parse("H"), s, UIFontLibrary::Default());
    s.fontSize = 20;
    s.unitsPerPixel = 1.0f;
    UITextBlock small = UITextLayout::Layout(UIMarkup::Parse("H"), s, UIFontLibrary::Default());
    ASSERT_EQ(big.glyphs.size(), 1u);
    ASSERT_EQ(small.glyphs.size(), 1u);
    // Both come from 20-pixel glyphs, 40 / 2 and 20 / 1, so their rectangles in the glyph texture
    // are equally high; the quad of the big one is twice that in units.
    EXPECT_EQ(big.glyphs[0].rect.height, small.glyphs[0].rect.height);
    EXPECT_NEAR(big.glyphs[0].max.y - big.glyphs[0].min.y, 2.0f * small.glyphs[0].rect.height, 1e-3f);
}

}  // namespace
}  // namespace ui_test
