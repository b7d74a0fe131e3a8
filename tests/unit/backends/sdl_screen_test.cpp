// sdl_screen_test.cpp: palette, the pointer's masks, the text screen and its font.
#ifdef JIGSAW_HAVE_SDL
#include "backends/sdl/sdl_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "backends/sdl/sdl_font.h"

namespace {

using sdlhost::kTextCols;
using sdlhost::kTextRows;

std::string Row(const sdlhost::TextScreen& s, int row) {
    std::string r(s.cells[row], kTextCols);
    return r.substr(0, r.find_last_not_of(' ') + 1);
}

TEST(SdlTextScreen, LinesCarriageReturnsTabsAndBackspaces) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> rows;  // the first rows
        int cursorRow, cursorCol;
    };
    const Case cases[] = {
        {"plain lines", "one\r\ntwo\n", {"one", "two", ""}, 2, 0},
        {"carriage return overwrites", "abcdef\rXY", {"XYcdef"}, 0, 2},
        {"tab to the next multiple of 8", "a\tb\t\tc", {"a       b               c"}, 0, 25},
        {"backspace moves back, not past the edge", "\b\bab\bX", {"aX"}, 0, 2},
        {"bell and other controls are not shown",
         "a\a\x01"
         "b\x7f",
         {"ab"},
         0,
         2},
        {"80 columns wrap", std::string(80, 'x') + "y", {std::string(80, 'x'), "y"}, 1, 1},
        {"exactly 80 then newline leaves a blank line",
         std::string(80, 'x') + "\nz",
         {std::string(80, 'x'), "", "z"},
         2,
         1},
        {"tab at the right edge wraps", std::string(78, '-') + "\tq", {std::string(78, '-'), "q"}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sdlhost::TextScreen s;
        sdlhost::LayOutText(c.text, s);
        for (size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(Row(s, static_cast<int>(i)), c.rows[i]) << "row " << i;
        EXPECT_EQ(s.cursorRow, c.cursorRow);
        EXPECT_EQ(s.cursorCol, c.cursorCol);
    }
}

TEST(SdlTextScreen, ScrollsKeepingTheLastLines) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
    sdlhost::TextScreen s;
    sdlhost::LayOutText(text, s);
    // 30 lines and the cursor on a fresh one: lines 7..30 show, the last row is empty.
    EXPECT_EQ(Row(s, 0), "line 7");
    EXPECT_EQ(Row(s, kTextRows - 2), "line 30");
    EXPECT_EQ(Row(s, kTextRows - 1), "");
    EXPECT_EQ(s.cursorRow, kTextRows - 1);
}

TEST(SdlTextScreen, ThousandsOfLinesStayWithinTheScreen) {
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += std::string(static_cast<size_t>(i % 170), static_cast<char>('a' + i % 26)) + "\n";
    sdlhost::TextScreen s;
    sdlhost::LayOutText(text, s);
    EXPECT_EQ(s.cursorRow, kTextRows - 1);
    EXPECT_EQ(s.cursorCol, 0);
}

TEST(SdlTextScreen, GlyphsAreDoubledRowsInLightGreyWithAnUnderlineCursor) {
    sdlhost::TextScreen s;
    sdlhost::LayOutText("|", s);  // a bar down the cell; cursor in the next cell
    std::vector<uint32_t> px(static_cast<size_t>(sdlhost::kTextWidth) * sdlhost::kTextHeight, 0x12345678u);
    sdlhost::ComposeText(s, px.data());
    const uint8_t* bar = sdlhost::Glyph('|');
    int barColumn = -1;
    for (int x = 0; x < 8; ++x)
        if (bar[0] & (0x80 >> x)) barColumn = x;
    ASSERT_GE(barColumn, 0);
    auto at = [&](int x, int y) {
        return px[static_cast<size_t>(y) * sdlhost::kTextWidth + static_cast<size_t>(x)];
    };
    EXPECT_EQ(at(barColumn, 0), 0xFFAAAAAAu);
    EXPECT_EQ(at(barColumn, 1), 0xFFAAAAAAu);   // font row 0 twice
    EXPECT_EQ(at(barColumn, 15), 0xFF000000u);  // font row 7 is empty
    EXPECT_EQ(at(barColumn + 1, 0), 0xFF000000u);
    // The cursor sits in cell 1 near the bottom of the cell, the whole width.
    for (int x = 8; x < 16; ++x) {
        EXPECT_EQ(at(x, 13), 0xFFAAAAAAu);
        EXPECT_EQ(at(x, 11), 0xFF000000u);
    }
    // Everything was painted.
    for (uint32_t p : px) ASSERT_NE(p, 0x12345678u);
}

TEST(SdlFont, PrintableGlyphsAreDistinctAndOthersAreABox) {
    std::set<std::string> seen;
    for (int c = 33; c < 127; ++c) {
        const std::string rows(reinterpret_cast<const char*>(sdlhost::Glyph(static_cast<unsigned char>(c))),
                               8);
        EXPECT_NE(rows, std::string(8, '\0')) << "glyph " << c << " is empty";
        EXPECT_TRUE(seen.insert(rows).second) << "glyph " << static_cast<char>(c) << " looks like another";
    }
    EXPECT_EQ(sdlhost::Glyph(0x00), sdlhost::Glyph(0xB3));
    EXPECT_EQ(sdlhost::Glyph(0x7F), sdlhost::Glyph(0xFF));
    EXPECT_NE(sdlhost::Glyph(' '), sdlhost::Glyph(0x80));
}

// A 20 x 10 screen of index 3 with a known palette.
struct SmallScreen {
    static constexpr int W = 20, H = 10;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(W * H, 3);
    pc::Frame frame;
    std::vector<uint32_t> out = std::vector<uint32_t>(W * H, 0);
    SmallScreen() {
        frame.width = W;
        frame.height = H;
        frame.pixels = pixels.data();
        for (int i = 0; i < 16; ++i) frame.rgb[i] = 0x010101u * static_cast<uint32_t>(i) | 0xFF000000u;
    }
    uint32_t At(int x, int y) const { return out[static_cast<size_t>(y * W + x)]; }
    static uint32_t Colour(int index) { return 0xFF000000u | (0x010101u * static_cast<uint32_t>(index)); }
};

TEST(SdlCompose, PaletteAppliesToEveryPixelAndHighBitsAreIgnored) {
    SmallScreen s;
    s.pixels[5] = 0x13;  // stray high bits: still colour 3, never past the palette
    s.pixels[6] = 15;
    sdlhost::ComposeGraphics(s.frame, s.out.data());
    EXPECT_EQ(s.At(0, 0), SmallScreen::Colour(3));
    EXPECT_EQ(s.At(5, 0), SmallScreen::Colour(3));
    EXPECT_EQ(s.At(6, 0), SmallScreen::Colour(15));
    EXPECT_EQ(s.At(19, 9), SmallScreen::Colour(3));
}

TEST(SdlCompose, PointerAndsThenXorsAroundItsHotSpot) {
    SmallScreen s;
    pc::PointerImage& p = s.frame.pointer;
    p.visible = true;
    p.x = 10;
    p.y = 5;
    p.hotX = 2;
    p.hotY = 1;
    for (auto& m : p.screenMask) m = 0xFFFF;
    // Row 0: AND 0 XOR 0 -> black; AND 0 XOR 1 -> white; AND 1 XOR 1 -> inverted; AND 1 XOR 0 -> kept.
    p.screenMask[0] = 0x3FFF;  // columns 0 and 1 cleared
    p.cursorMask[0] = 0x6000;  // columns 1 and 2 inverted
    sdlhost::ComposeGraphics(s.frame, s.out.data());
    // The shape's top left corner is at (x - hotX, y - hotY) = (8, 4).
    EXPECT_EQ(s.At(8, 4), SmallScreen::Colour(0));
    EXPECT_EQ(s.At(9, 4), SmallScreen::Colour(15));
    EXPECT_EQ(s.At(10, 4), SmallScreen::Colour(3 ^ 15));
    EXPECT_EQ(s.At(11, 4), SmallScreen::Colour(3));
    EXPECT_EQ(s.At(7, 4), SmallScreen::Colour(3));
    EXPECT_EQ(s.At(8, 3), SmallScreen::Colour(3));
    // The planes themselves are untouched.
    EXPECT_EQ(s.pixels[static_cast<size_t>(4 * SmallScreen::W + 8)], 3);
}

TEST(SdlCompose, PointerIsClippedAtEveryEdge) {
    // Positions that put the 16 x 16 shape across each edge and corner of a small screen;
    // a write outside the buffer would show under the address sanitizer.
    const int places[][2] = {{0, 0}, {-5, 3}, {19, 9}, {25, 2}, {3, -20}, {10, 15}, {-16, -16}, {40, 40}};
    for (const auto& at : places) {
        SmallScreen s;
        s.out.resize(static_cast<size_t>(SmallScreen::W * SmallScreen::H));
        pc::PointerImage& p = s.frame.pointer;
        p.visible = true;
        p.x = at[0];
        p.y = at[1];
        p.hotX = 15;
        p.hotY = 15;
        for (auto& m : p.screenMask) m = 0;
        sdlhost::ComposeGraphics(s.frame, s.out.data());
        // The shape's bottom right pixel is the hot spot: black there when it is on screen.
        if (at[0] >= 0 && at[0] < SmallScreen::W && at[1] >= 0 && at[1] < SmallScreen::H) {
            EXPECT_EQ(s.At(at[0], at[1]), SmallScreen::Colour(0));
        }
    }
}

TEST(SdlCompose, HiddenPointerAndMissingPixelsDrawNothing) {
    SmallScreen s;
    s.frame.pointer.visible = false;
    for (auto& m : s.frame.pointer.cursorMask) m = 0xFFFF;
    sdlhost::ComposeGraphics(s.frame, s.out.data());
    for (uint32_t p : s.out) ASSERT_EQ(p, SmallScreen::Colour(3));
    std::vector<uint32_t> untouched(4, 7);
    pc::Frame empty;
    empty.pixels = nullptr;
    sdlhost::ComposeGraphics(empty, untouched.data());
    EXPECT_EQ(untouched[0], 7u);
}

}  // namespace
#endif
