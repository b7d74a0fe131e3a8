// editline_test.cpp: the text entry field driven by keys and clicks: the resulting text, the
// caret on screen, the result code, and the pointer given back.
#include "toolkit/editline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/keynames.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "support/toolkit_fixture.h"
#include "toolkit/objects.h"

namespace {

using namespace toolkittest;

constexpr int16_t kX = 100, kY = 100;
constexpr int16_t kPointerX = 300, kPointerY = 200;

class EditLineTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        SetTextStyle(DefaultFont, HorizDir, 1);
        SetTextJustify(LeftText, TopText);
    }

    // Queues what the player types: characters as they are, <Name> for a named key.
    void Type(const std::string& keys) {
        for (size_t i = 0; i < keys.size(); ++i) {
            std::vector<uint8_t> make, brk;
            if (keys[i] == '<') {
                size_t end = keys.find('>', i);
                ASSERT_NE(end, std::string::npos);
                ASSERT_TRUE(headless::KeyScanCodes(keys.substr(i + 1, end - i - 1), make, brk)) << keys;
                i = end;
            } else {
                ASSERT_TRUE(headless::CharScanCodes(keys[i], make, brk)) << keys[i];
            }
            for (uint8_t b : make) host.KeyDown(b);
            for (uint8_t b : brk) host.KeyDown(b);  // break bytes already carry bit 7
        }
    }

    // The caret columns on the field's top row (the text starts one row lower).
    static std::vector<int> Carets(uint8_t maxLen, int fg) {
        std::vector<int> at;
        for (int x = kX; x <= kX + maxLen * 8 + 2; ++x)
            if (Pixel(x, kY) == fg) at.push_back((x - kX) / 8);
        return at;
    }

    uint8_t Edit(std::string& text, uint8_t maxLen, GraphicalObject* other = nullptr) {
        SetMousePos(kPointerX, kPointerY);
        int16_t px = 0, py = 0;
        GetMousePos(px, py);  // the position stack keeps the position as last read
        const int shapes = MouseShapeStackDepth(), positions = MousePosStackDepth();
        uint8_t r = EditLine(text, kX, kY, maxLen, 15, 0, other);
        GetMousePos(px, py);
        EXPECT_EQ(px, kPointerX);
        EXPECT_EQ(py, kPointerY);
        EXPECT_EQ(MouseShapeStackDepth(), shapes);
        EXPECT_EQ(MousePosStackDepth(), positions);
        return r;
    }
};

TEST_F(EditLineTest, KeySequences) {
    struct Case {
        const char* start;
        uint8_t maxLen;
        const char* keys;
        const char* text;
        int caret;  // -1: not on screen (Esc redraws the field without one)
        uint8_t result;
    };
    const Case cases[] = {
        // a text at entry is overwritten, an empty one is inserted into
        {"ABC", 12, "x<Enter>", "xBC", 1, 13},
        {"ABC", 12, "x<Insert>y<Enter>", "xyBC", 2, 13},
        {"ABC", 12, "<Insert><Insert>xy<Enter>", "xyC", 2, 13},
        {"", 12, "abcdefghijklm<Enter>", "abcdefghijkl", 12, 13},
        {"", 12, "ab<Home>c<Enter>", "cab", 1, 13},
        // a full field in insert mode replaces the character after the caret
        {"", 3, "abc<Home><Right>z<Enter>", "azc", 2, 13},
        // a full field with the caret at its end ignores the character
        {"ABC", 3, "<End>z<Enter>", "ABC", 3, 13},
        // typing at the end appends while there is room, in either mode
        {"ABC", 5, "<End>de<Enter>", "ABCde", 5, 13},
        // the caret stops at both ends
        {"ABC", 12, "<Left><Left><Enter>", "ABC", 0, 13},
        {"ABC", 12, "<End><Right><Right><Enter>", "ABC", 3, 13},
        {"ABC", 12, "<Right><Right><Left><Enter>", "ABC", 1, 13},
        // Backspace and Delete at the ends do nothing; inside they take one character
        {"ABC", 12, "<Backspace><Enter>", "ABC", 0, 13},
        {"ABC", 12, "<End><Delete><Enter>", "ABC", 3, 13},
        {"ABC", 12, "<End><Backspace><Enter>", "AB", 2, 13},
        {"ABC", 12, "<Right><Backspace><Enter>", "BC", 0, 13},
        {"ABC", 12, "<Right><Delete><Enter>", "AC", 1, 13},
        {"ABC", 12, "<Delete><Delete><Delete><Delete><Enter>", "", 0, 13},
        // keys without a meaning here change nothing
        {"ABC", 12, "<F1><Up><Tab><PgDn><Enter>", "ABC", 0, 13},
        // Esc puts back the text as it was at entry
        {"ABC", 12, "xy<Delete><End><Backspace><Esc>", "ABC", -1, 27},
        {"", 12, "abc<Esc>", "", -1, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.keys);
        ClearDevice();
        Type(c.keys);
        std::string text = c.start;
        EXPECT_EQ(Edit(text, c.maxLen), c.result);
        EXPECT_EQ(text, c.text);
        std::vector<int> expected;
        if (c.caret >= 0) expected.push_back(c.caret);
        EXPECT_EQ(Carets(c.maxLen, 15), expected);
        for (int i = 0; i < 10; ++i) pc::Idle();  // the last key's break code
    }
}

TEST_F(EditLineTest, TheFieldShowsTheTextInItsColours) {
    ClearDevice();
    Scenery();
    Type("<End><Enter>");
    std::string text = "AB";
    SetMousePos(kPointerX, kPointerY);
    EXPECT_EQ(EditLine(text, kX, kY, 4, 14, 1, nullptr), 13);
    // The bar covers x .. x + 4 * 8 + 2 by y .. y + 8 in the background colour.
    EXPECT_EQ(Pixel(kX + 34, kY + 8), 1);
    EXPECT_NE(Pixel(kX + 35, kY + 8), 1);
    EXPECT_NE(Pixel(kX + 34, kY + 9), 1);
    int textPixels = 0;
    for (int y = kY + 1; y <= kY + 8; ++y)
        for (int x = kX + 1; x < kX + 17; ++x) textPixels += Pixel(x, y) == 14;
    EXPECT_GT(textPixels, 10);
    EXPECT_EQ(Carets(4, 14), (std::vector<int>{2}));
}

TEST_F(EditLineTest, ClicksPlaceTheCaret) {
    struct Case {
        const char* start;
        int dx;  // click at (x + dx, y + 4)
        const char* keys;
        const char* text;
        int caret;
    };
    const Case cases[] = {
        {"ABCD", 20, "z", "ABzD", 3},         // x + 20 is before the third character
        {"AB", 50, "z", "ABz", 3},            // beyond the end: at the end
        {"ABCD", 12 * 8, "", "ABCD", 4},      // the area's right edge is included
        {"ABCD", 12 * 8 + 1, "", "ABCD", 0},  // one pixel beyond: nothing
        {"ABCD", -1, "", "ABCD", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " at +" + std::to_string(c.dx));
        ClearDevice();
        host.ClickAt(kX + c.dx, kY + 4);
        Type(std::string(c.keys) + "<Enter>");
        std::string text = c.start;
        EXPECT_EQ(Edit(text, 12), 13);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(Carets(12, 15), (std::vector<int>{c.caret}));
    }
}

TEST_F(EditLineTest, ARightPressAsksForAMoveAndKeepsTheEdits) {
    Type("x");
    host.ClickAt(400, 300, 1);
    std::string text = "ABC";
    EXPECT_EQ(Edit(text, 12), 254);
    EXPECT_EQ(text, "xBC");
    bool left = true, right = true;
    GetMouseButtons(left, right);
    EXPECT_FALSE(right);  // the button is up again
    // The next call starts afresh: caret 0, overwrite, and Esc gives back the edited text.
    Type("y<Esc>");
    EXPECT_EQ(Edit(text, 12), 27);
    EXPECT_EQ(text, "xBC");
}

TEST_F(EditLineTest, AClickOnTheOtherObjectAccepts) {
    PushButton ok(300, 150, "OK");
    ok.Draw();
    host.ClickAt(kX + 4, kY + 4);  // on the field: with another object this does nothing
    host.ClickAt(20, 20);          // elsewhere: nothing
    Type("z");
    host.ClickAt(ok.Left() + 2, ok.Top() + 2);
    std::string text = "ABC";
    EXPECT_EQ(Edit(text, 12, &ok), 13);
    EXPECT_EQ(text, "zBC");  // the clicks left the caret at 0
}

}  // namespace
