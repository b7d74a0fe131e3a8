// buttons_test.cpp: push buttons' geometry and look, hit tests, press looks, captions, and
// the nine glyph boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "support/toolkit_fixture.h"
#include "toolkit/objects.h"

namespace {

using namespace toolkittest;

// Draws push buttons, icon buttons and glyph boxes on a booted 640 x 350 screen and checks them
// mainly by reading palette indices back from the current frame. Objects stand at fixed
// coordinates, so the expected pixel positions follow from an object's corner and size. Exact
// edges are checked as one-colour rectangles, caption and glyph shapes by counts or extents, and
// whole looks by comparing screen snapshots. The order of calls matters: an object that has not
// been drawn must neither paint nor be hit, so tests look at it before and after Draw.
class ButtonsTest : public GraphicsTest {};

::testing::AssertionResult AllOf(int x1, int y1, int x2, int y2, int c) {
    // Both corners are inclusive, and the first pixel that differs ends the scan and is reported.
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            // The row stride is fixed at 640, so this holds only in the fixture's mode, and
            // coordinates must lie on the screen. The int makes a failure print a number, not a
            // character.
            const int p = pc::CurrentFrame().pixels[y * 640 + x];
            if (p != c)
                return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << p << ", not " << c;
        }
    return ::testing::AssertionSuccess();
}

int CountOf(int x1, int y1, int x2, int y2, int c) {
    int n = 0;
    // Bounds are inclusive: 0, 0, 639, 349 covers all 640 * 350 pixels.
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += pc::CurrentFrame().pixels[y * 640 + x] == c;
    return n;
}

// Leftmost and rightmost columns with caption (colour 0) pixels inside the button's face.
std::pair<int, int> InkColumns(const PushButton& b) {
    // Start values beyond any real column, so the first ink pixel replaces both. With no ink the
    // result is {10000, -1}.
    int lo = 10000, hi = -1;
    // Only the face is scanned, because the outline one pixel outside the button is colour 0 too
    // and would count as ink.
    for (int y = b.y + 1; y < b.Bottom(); ++y)
        for (int x = b.x + 1; x < b.Right(); ++x)
            if (pc::CurrentFrame().pixels[y * 640 + x] == 0) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

TEST_F(ButtonsTest, AYesButtonIs38By12WithItsCaptionCentred) {
    ClearDevice();
    // Colour 3 occurs nowhere in the button, so untouched background can be told from the black
    // outline.
    SetFillStyle(SolidFill, 3);
    Bar(0, 0, 639, 349);
    PushButton yes(100, 100, "Yes ");
    EXPECT_EQ(yes.width, 38);
    EXPECT_EQ(yes.height, 12);
    EXPECT_EQ(yes.colour, 7);
    EXPECT_EQ(yes.caption, "Yes ");
    EXPECT_EQ(yes.firstLength, 4);
    EXPECT_FALSE(yes.drawn);
    EXPECT_TRUE(AllOf(99, 99, 138, 112, 3));  // constructing draws nothing
    yes.Draw();
    EXPECT_TRUE(yes.drawn);
    // The black outline one pixel outside, the raised edge, the face.
    EXPECT_TRUE(AllOf(99, 99, 138, 99, 0));
    EXPECT_TRUE(AllOf(99, 112, 138, 112, 0));
    EXPECT_TRUE(AllOf(99, 99, 99, 112, 0));
    EXPECT_TRUE(AllOf(138, 99, 138, 112, 0));
    // The light edge stops one pixel short, at 136 and at row 110: the corners it would share with
    // the right column and bottom row belong to the shadow.
    EXPECT_TRUE(AllOf(100, 100, 136, 100, 15));
    EXPECT_TRUE(AllOf(100, 100, 100, 110, 15));
    EXPECT_TRUE(AllOf(137, 100, 137, 111, 8));
    EXPECT_TRUE(AllOf(100, 111, 137, 111, 8));
    // Every face pixel is either face colour or caption, which leaves no room for a third colour.
    EXPECT_EQ(CountOf(101, 101, 136, 110, 7) + CountOf(101, 101, 136, 110, 0), 36 * 10);
    // "Yes" without the trailing space, 24 pixels centred at x + 19: x + 7 .. x + 30.
    const auto ink = InkColumns(yes);
    EXPECT_GE(ink.first, 107);
    EXPECT_LE(ink.second, 130);
    // The glyphs need not fill their cells, hence a little slack. This pair of bounds also fails
    // when no caption was drawn at all.
    EXPECT_LE(ink.first, 108);
    EXPECT_GE(ink.second, 128);
    EXPECT_EQ(CountOf(101, 101, 136, 101, 0), 0);  // text starts at row y + 2
    // Unlike the text settings, the drawing colour is left at the caption's 0.
    EXPECT_EQ(GetColor(), 0);
}

TEST_F(ButtonsTest, DrawingGivesTheTextSettingsBack) {
    // Settings unlike those of a centred caption, so a Draw that failed to restore them would
    // show.
    SetTextJustify(RightText, BottomText);
    TextSettingsType before, after;
    GetTextSettings(before);
    PushButton b(100, 100, "[S]ave  ");
    b.Draw();
    GetTextSettings(after);
    EXPECT_EQ(after.horiz, before.horiz);
    EXPECT_EQ(after.vert, before.vert);
    EXPECT_EQ(after.font, before.font);
    EXPECT_EQ(after.charsize, before.charsize);
}

TEST_F(ButtonsTest, ContainsIncludesTheEdgesButNotTheOutline) {
    PushButton b(200, 150, "Yes ");
    EXPECT_FALSE(b.Contains(210, 155));  // never drawn
    b.Draw();
    struct Case {
        int16_t px, py;
        bool hit;
    };
    // The last columns and rows inside are 200 + 38 - 1 = 237 and 150 + 12 - 1 = 161; 199, 238,
    // 149 and 162 fall on the outline.
    const Case cases[] = {{200, 150, true},  {237, 161, true},  {199, 150, false}, {238, 150, false},
                          {200, 149, false}, {237, 162, false}, {219, 155, true}};
    for (const Case& c : cases) EXPECT_EQ(b.Contains(c.px, c.py), c.hit) << c.px << "," << c.py;

    IconButton icon(300, 150, 1);
    icon.Draw();
    EXPECT_EQ(icon.width, 16);
    EXPECT_EQ(icon.height, 16);
    EXPECT_TRUE(icon.Contains(300, 150));
    EXPECT_TRUE(icon.Contains(315, 165));
    EXPECT_FALSE(icon.Contains(316, 165));
    EXPECT_FALSE(icon.Contains(299, 150));
    EXPECT_TRUE(AllOf(299, 149, 316, 149, 0));  // the 18 x 18 outline
    EXPECT_TRUE(AllOf(299, 166, 316, 166, 0));
}

TEST_F(ButtonsTest, PressAndReleaseLooksSwapTheEdgesOfADrawnButton) {
    ClearDevice();
    PushButton b(100, 100, " OK ");
    const std::vector<uint8_t> blank = Screen();
    b.PressLook();
    b.ReleaseLook();
    EXPECT_EQ(Screen(), blank);  // not drawn: nothing
    b.Draw();
    const std::vector<uint8_t> up = Screen();
    b.PressLook();
    // Pressed, the light 15 and the shadow 8 trade places, while the corner at (137, 100) stays
    // with the right column.
    EXPECT_TRUE(AllOf(100, 100, 136, 100, 8));
    EXPECT_TRUE(AllOf(137, 100, 137, 111, 15));
    EXPECT_GT(CountOf(101, 101, 136, 110, 0), 10);  // caption stays
    b.ReleaseLook();
    // Comparing the whole screen also catches caption pixels left behind by the pressed look.
    EXPECT_EQ(Screen(), up);
}

TEST_F(ButtonsTest, SetCaptionPadsToTheFirstLengthAndRedraws) {
    struct Case {
        std::string text, stored;
    };
    // Captions shorter than the first one's four characters gain trailing spaces; longer ones are
    // stored whole.
    const Case cases[] = {{"No", "No  "}, {"Ja  ", "Ja  "}, {"Longer", "Longer"}, {"", "    "}};
    for (const Case& c : cases) {
        ClearDevice();
        PushButton b(100, 100, "Yes ");
        b.SetCaption(c.text);
        EXPECT_EQ(b.caption, c.stored);
        EXPECT_EQ(b.width, 38);
        EXPECT_EQ(CountOf(0, 0, 639, 349, 0), 640 * 350) << "not drawn: stays off the screen";
    }
    // A background other than 0 is needed here, since the counts beside the button look for black
    // caption ink.
    SetFillStyle(SolidFill, 3);
    Bar(0, 0, 639, 349);
    PushButton b(100, 100, "Yes ");
    b.Draw();
    b.SetCaption("No");
    auto ink = InkColumns(b);
    EXPECT_GE(ink.first, 111);  // "No" is 16 pixels centred at x + 19
    EXPECT_LE(ink.second, 126);
    b.SetCaption("Longer");  // 48 pixels: overflows the 38-pixel button, still centred
    // Ink on both sides outside the button's face: x + 19 - 24 .. x + 19 + 23.
    EXPECT_GT(CountOf(95, 102, 98, 109, 0), 0);
    // The strips start at 98 and 139 going outwards, because columns 99 and 138 hold the black
    // outline and would count as ink.
    EXPECT_GT(CountOf(139, 102, 142, 109, 0), 0);
    EXPECT_EQ(CountOf(90, 102, 94, 109, 0) + CountOf(143, 102, 148, 109, 0), 0);
}

TEST_F(ButtonsTest, EachGlyphBox) {
    struct Case {
        uint8_t glyph;
        std::vector<std::pair<int, int>> inside, outside;  // relative to the box
    };
    // Inside points must show the shadow colour 8 and outside points the face colour 7. Glyph 1,
    // for example, is narrow at (8, 4) and wide at row 11, so (5, 6) is still face.
    const Case cases[] = {
        {1, {{8, 4}, {8, 8}, {5, 11}, {11, 11}}, {{4, 4}, {12, 4}, {5, 6}}},
        {2, {{5, 5}, {11, 5}, {8, 11}}, {{4, 12}, {12, 12}, {5, 10}}},
        {3, {{11, 5}, {11, 11}, {5, 8}}, {{4, 4}, {4, 12}, {6, 5}}},
        {4, {{5, 5}, {5, 11}, {11, 8}}, {{12, 4}, {12, 12}, {10, 5}}},
        {5, {{5, 5}, {10, 5}, {5, 10}}, {{11, 11}, {12, 12}}},
        {6, {{5, 5}, {5, 11}, {10, 11}}, {{11, 5}, {12, 4}}},
        {7, {{6, 5}, {11, 5}, {11, 10}}, {{5, 11}, {4, 12}}},
        {8, {{11, 5}, {11, 11}, {6, 11}}, {{5, 5}, {4, 4}}},
        {9, {{4, 4}, {12, 12}, {8, 8}, {4, 12}}, {{3, 3}, {13, 13}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.glyph));
        ClearDevice();
        const int x = 200, y = 100;
        DrawGlyphBox(x, y, c.glyph);
        EXPECT_TRUE(AllOf(x - 1, y - 1, x + 16, y - 1, 0));
        EXPECT_TRUE(AllOf(x - 1, y + 16, x + 16, y + 16, 0));
        EXPECT_TRUE(AllOf(x, y, x + 14, y, 15));
        EXPECT_TRUE(AllOf(x + 15, y, x + 15, y + 15, 8));
        for (auto [dx, dy] : c.inside) EXPECT_EQ(Pixel(x + dx, y + dy), 8) << dx << "," << dy;
        for (auto [dx, dy] : c.outside) EXPECT_EQ(Pixel(x + dx, y + dy), 7) << dx << "," << dy;
        // Nothing of the glyph leaks: the ring 1..3 pixels inside the edge is all face.
        EXPECT_TRUE(AllOf(x + 1, y + 1, x + 14, y + 3, 7));
        EXPECT_TRUE(AllOf(x + 1, y + 13, x + 14, y + 14, 7));
        // A filled shape: a solid run of shadow, no holes along its middle row.
        EXPECT_GT(CountOf(x + 4, y + 4, x + 12, y + 12, 8), c.glyph == 9 ? 80 : 35);
        // The outline is black on a cleared screen, so it counts as background and only the 16 x
        // 16 box is subtracted.
        EXPECT_EQ(CountOf(0, 0, 639, 349, 0), 640 * 350 - 16 * 16);  // only the box is not black
    }
}

TEST_F(ButtonsTest, AnIconButtonDrawsItsGlyphBox) {
    ClearDevice();
    IconButton down(50, 60, 2);
    EXPECT_FALSE(down.drawn);
    down.Draw();
    EXPECT_TRUE(down.drawn);
    const std::vector<uint8_t> viaButton = Screen();
    // Cleared so that the second picture owes nothing to the first.
    ClearDevice();
    DrawGlyphBox(50, 60, 2);
    EXPECT_EQ(Screen(), viaButton);
}

}  // namespace
