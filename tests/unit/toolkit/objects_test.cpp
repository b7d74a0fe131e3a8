// objects_test.cpp: windows on the screen: construction and its refusals, save-under, the
// titled look, text that fits or is dropped, panels' interiors, the allocation report.
#include "toolkit/objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/heap.h"
#include "platform/machine.h"
#include "support/toolkit_fixture.h"
#include "toolkit/radiobar.h"

namespace {

using namespace toolkittest;

// Adds nothing to the base fixture. Tests that compare the screen paint it themselves, with
// Scenery() where a put-back has to be exact and with a cleared or filled ground where single
// colours are counted.
class ObjectsTest : public GraphicsTest {};

// Every pixel of the rectangle has colour c.
::testing::AssertionResult AllOf(int x1, int y1, int x2, int y2, int c) {
    // Both corners are included. The search stops at the first wrong pixel and names it, which
    // tells more than a plain false; a rectangle whose second corner lies before its first has no
    // pixels and passes.
    const pc::Frame& f = pc::CurrentFrame();
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            const int p =
                f.pixels[static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x)];
            if (p != c)
                return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << p << ", not " << c;
        }
    return ::testing::AssertionSuccess();
}

// Pixels of colour c inside the rectangle.
int CountOf(int x1, int y1, int x2, int y2, int c) {
    // Both corners are included here too, so (11, 11) to (39, 29) covers 29 * 19 = 551 pixels.
    // Each comparison adds 1 or 0.
    const pc::Frame& f = pc::CurrentFrame();
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            n +=
                f.pixels[static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x)] == c;
    return n;
}

TEST_F(ObjectsTest, ConstructionFromCornersWithTheClampAndTheRefusals) {
    struct Case {
        const char* name;
        int16_t x1, y1, x2, y2;
        bool storage;
        int16_t x, y, width, height;
    };
    // x and y keep the first corner as it was given, even when it is the lower right one, while
    // width and height count both ends: 299 - 100 + 1 = 200. A window touching MaxX or MaxY is
    // shifted back by two pixels, from 500 to 498, with its size unchanged. The last two cases lie
    // wholly on the screen and are still refused.
    const Case cases[] = {
        {"plain", 100, 50, 299, 149, true, 100, 50, 200, 100},
        {"corners in either order", 299, 149, 100, 50, true, 299, 149, 200, 100},
        {"right edge at MaxX", 500, 10, 639, 40, true, 498, 10, 140, 31},
        {"bottom edge at MaxY", 10, 300, 40, 349, true, 10, 298, 31, 50},
        {"x1 off the left", -1, 10, 100, 40, false, 0, 0, 0, 0},
        {"y1 off the top", 10, -1, 100, 40, false, 0, 0, 0, 0},
        {"x2 off the right", 10, 10, 640, 40, false, 0, 0, 0, 0},
        {"y2 off the bottom", 10, 10, 100, 350, false, 0, 0, 0, 0},
        {"over one block", 0, 0, 300, 300, false, 0, 0, 0, 0},
        {"as wide as the screen", 0, 0, 639, 20, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GWin w(c.x1, c.y1, c.x2, c.y2, 3);
        EXPECT_EQ(w.HasStorage(), c.storage);
        // For a refused window only the missing storage is checked; the zeros in its row are
        // fillers.
        if (!c.storage) continue;
        EXPECT_EQ(w.x, c.x);
        EXPECT_EQ(w.y, c.y);
        EXPECT_EQ(w.width, c.width);
        EXPECT_EQ(w.height, c.height);
        EXPECT_FALSE(w.drawn);
        EXPECT_FALSE(w.titled);
        EXPECT_FALSE(w.zoom);
        EXPECT_TRUE(w.title.empty());
        EXPECT_GT(w.imageSize, 0);
        EXPECT_TRUE(w.storage);
    }
}

TEST_F(ObjectsTest, AWindowWithoutStorageDrawsNothing) {
    Scenery();
    const std::vector<uint8_t> before = Screen();
    // Starting at x = -1 gets the window refused. Each call after it must then do nothing, so a
    // caller that does not check HasStorage() gets no window but also no damage to the screen.
    GWin w(-1, 10, 200, 100, 3);
    ASSERT_FALSE(w.HasStorage());
    w.Draw();
    w.OpenTitled("Nothing", kOwnColour);
    w.WriteText(5, 5, "x");
    w.ClearInterior();
    w.ClearLines(1, 2);
    w.Hide();
    EXPECT_FALSE(w.drawn);
    EXPECT_EQ(Screen(), before);
}

TEST_F(ObjectsTest, DrawingAndHidingPutsTheScreenBackExactly) {
    struct Case {
        const char* name;
        bool titled, zoom;
        int16_t colour;
    };
    const Case cases[] = {{"plain", false, false, 3},
                          {"plain black", false, false, 0},
                          {"titled", true, false, 13},
                          {"zooming", false, true, 9},
                          {"titled, zooming", true, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenery();
        // Taken afresh for each case, once the scenery has been repainted, so that damage left by
        // one case cannot hide in the next one's reference.
        const std::vector<uint8_t> before = Screen();
        GWin w(120, 60, 419, 229, c.colour);
        ASSERT_TRUE(w.HasStorage());
        if (c.zoom) w.EnableZoom();
        if (c.titled) {
            w.OpenTitled("Window", kOwnColour);
        } else {
            w.Draw();
            EXPECT_TRUE(AllOf(121, 61, 418, 228, c.colour));
            // A black window takes a white outline, since a black one would vanish against its own
            // face. Every other colour has a black outline.
            const int edge = c.colour == 0 ? 15 : 0;
            EXPECT_TRUE(AllOf(120, 60, 419, 60, edge));
            EXPECT_TRUE(AllOf(120, 229, 419, 229, edge));
            EXPECT_TRUE(AllOf(120, 60, 120, 229, edge));
            EXPECT_TRUE(AllOf(419, 60, 419, 229, edge));
        }
        EXPECT_TRUE(w.drawn);
        EXPECT_EQ(w.titled, c.titled);
        // Guards the comparison after Hide: a window that drew nothing would also leave the screen
        // equal to the first copy.
        EXPECT_NE(Screen(), before);
        w.Hide();
        EXPECT_FALSE(w.drawn);
        EXPECT_EQ(Screen(), before);
        EXPECT_EQ(pc::VideoMode(), 0x10);
    }
}

TEST_F(ObjectsTest, TheOpeningEffectLeavesNothingBehind) {
    for (bool titled : {false, true}) {
        SCOPED_TRACE(titled ? "titled" : "plain");
        Scenery();
        // The window is first drawn without the effect to get a reference, then hidden, and an
        // identical one is opened with it over the same scenery. Any stray line of the growing
        // rectangle shows as a difference, inside the window or out.
        GWin still(101, 61, 420, 230, 9);  // odd corners: the growing rectangle overshoots
        titled ? still.OpenTitled("Zoom", kOwnColour) : still.Draw();
        const std::vector<uint8_t> without = Screen();
        still.Hide();
        GWin zooming(101, 61, 420, 230, 9);
        zooming.EnableZoom();
        titled ? zooming.OpenTitled("Zoom", kOwnColour) : zooming.Draw();
        EXPECT_EQ(Screen(), without);
    }
}

TEST_F(ObjectsTest, OverlappingWindowsMustBeHiddenInReverseOrder) {
    Scenery();
    const std::vector<uint8_t> before = Screen();
    {
        // Each window saves what lies beneath it when it is drawn, so the second one's copy
        // contains a piece of the first. Taking them off last to first puts each copy back on the
        // very picture it was taken from.
        GWin first(100, 100, 299, 199, 3), second(200, 150, 399, 249, 10);
        first.Draw();
        second.Draw();
        second.Hide();
        first.Hide();
        EXPECT_EQ(Screen(), before);
    }
    GWin first(100, 100, 299, 199, 3), second(200, 150, 399, 249, 10);
    first.Draw();
    second.Draw();
    // The wrong order: this restores scenery over the whole first window, the overlap included.
    // The second Hide then writes back its older copy, and with it the first window's corner from
    // (200, 150) to (299, 199).
    first.Hide();
    second.Hide();
    // The second window's background held part of the first: it comes back.
    EXPECT_TRUE(AllOf(201, 151, 298, 198, 3));
    // The rest of the first window, outside the overlap, really is gone. Only the piece held in
    // the second window's copy returned.
    EXPECT_TRUE(AllOf(101, 101, 199, 149, 3) == false);
    EXPECT_NE(Screen(), before);
}

TEST_F(ObjectsTest, ATitledWindowHasItsBarsGrooveAndTitle) {
    ClearDevice();
    GWin w(100, 100, 299, 199, 13);  // 200 wide: the title's centre is x + 100
    w.OpenTitled("Title", kOwnColour);
    ASSERT_TRUE(w.drawn);
    const int x = 100, y = 100, r = 299, b = 199;
    // Raised outer edge, face inside.
    EXPECT_TRUE(AllOf(x, y, r - 1, y, 15));
    EXPECT_TRUE(AllOf(x, y, x, b - 1, 15));
    EXPECT_TRUE(AllOf(r, y + 1, r, b, 8));
    EXPECT_TRUE(AllOf(x + 1, b, r, b, 8));
    EXPECT_TRUE(AllOf(x + 1, y + 14, r - 1, b - 1, 7));
    // The groove: a shadow row then a highlight row under the bar.
    EXPECT_TRUE(AllOf(x + 1, y + 12, r - 1, y + 12, 8));
    EXPECT_TRUE(AllOf(x + 1, y + 13, r - 1, y + 13, 15));
    // "Title" is 40 pixels centred at x + 100: x + 80 .. x + 119, rows y + 2 .. y + 9.
    EXPECT_GT(CountOf(x + 80, y + 2, x + 119, y + 9, 0), 20);
    EXPECT_EQ(CountOf(x + 1, y + 1, x + 79, y + 11, 0), 0);
    EXPECT_EQ(CountOf(x + 120, y + 1, r - 1, y + 11, 0), 0);
    // The two sunken boxes in the bar colour: left x + 2 .. x + 78, right x + 122 .. r - 2.
    EXPECT_TRUE(AllOf(x + 2, y + 2, x + 77, y + 2, 8));
    EXPECT_TRUE(AllOf(x + 2, y + 2, x + 2, y + 9, 8));
    EXPECT_TRUE(AllOf(x + 78, y + 3, x + 78, y + 10, 15));
    EXPECT_TRUE(AllOf(x + 3, y + 10, x + 78, y + 10, 15));
    // The sunken boxes end a little way from the title, so their length depends on it: a longer
    // title leaves less room on both sides.
    EXPECT_TRUE(AllOf(x + 3, y + 3, x + 77, y + 9, 13));
    EXPECT_TRUE(AllOf(x + 122, y + 2, r - 3, y + 2, 8));
    EXPECT_TRUE(AllOf(x + 123, y + 3, r - 3, y + 9, 13));
    EXPECT_TRUE(AllOf(r - 2, y + 3, r - 2, y + 10, 15));
    // An explicit bar colour wins over the window's.
    w.Hide();
    w.OpenTitled("", 1);
    EXPECT_EQ(w.title, "Title");
    EXPECT_TRUE(AllOf(x + 3, y + 3, x + 77, y + 9, 1));
    // The client area starts below the groove.
    w.ClearInterior();
    // ClearInterior paints in 15, not in the face colour 7 that the window opened with. It starts
    // on the groove's highlight row, which is 15 already, so the groove still looks whole; the
    // shadow row above it must survive.
    EXPECT_TRUE(AllOf(x + 1, y + 13, r - 1, b - 1, 15));
    EXPECT_TRUE(AllOf(x + 1, y + 12, r - 1, y + 12, 8));
}

TEST_F(ObjectsTest, TitlesAreCutToFortyAndTooWideTitlesDrawNothing) {
    ClearDevice();
    GWin wide(0, 0, 400, 100, 3);
    // Forty letters take 320 of the window's 401 pixels, so there is room to spare and the cut
    // comes from the limit on the length, not from the width.
    wide.OpenTitled(std::string(41, 'T'), kOwnColour);
    EXPECT_EQ(wide.title, std::string(40, 'T'));
    EXPECT_TRUE(wide.drawn);
    wide.Hide();

    Scenery();
    const std::vector<uint8_t> before = Screen();
    GWin narrow(100, 100, 138, 150, 3);  // 39 pixels: "Query" needs 40
    // The refusal is complete: neither flag is set and no pixel changes, so there is no half-drawn
    // window for a later Hide or the destructor to deal with.
    narrow.OpenTitled("Query", kOwnColour);
    EXPECT_FALSE(narrow.drawn);
    EXPECT_FALSE(narrow.titled);
    EXPECT_EQ(Screen(), before);
    GWin fits(100, 100, 139, 150, 3);  // 40 pixels: just fits
    fits.OpenTitled("Query", kOwnColour);
    EXPECT_TRUE(fits.drawn);
}

// The two directions have different limits. Across, the text must end before the right edge: 19 +
// 80 leaves the last column, 299, free and is written, while 20 + 80 reaches it and is dropped.
// Down, the last row may lie on the bottom edge: 132 + 7 = 139 is accepted and 140 is not. Text
// that does not fit is not shortened.
TEST_F(ObjectsTest, TextIsWrittenWhenItFitsAndDroppedWholeOtherwise) {
    struct Case {
        const char* name;
        bool belowTitle;
        int16_t dx, dy;
        std::string text;
        bool written;
    };
    // The window is 100 x 40; "ABCDEFGHIJ" is 80 pixels.
    const Case cases[] = {
        {"fits", false, 19, 5, "ABCDEFGHIJ", true},
        {"reaches the right edge", false, 20, 5, "ABCDEFGHIJ", false},
        {"dx at the width", false, 100, 5, "", false},
        {"dy at the height", false, 5, 40, "A", false},
        {"lowest row on the bottom edge", false, 5, 32, "A", true},
        {"one row below the window", false, 5, 33, "A", false},
        {"below the title", true, 5, 5, "ABC", true},
        {"below the title, at the bottom edge", true, 5, 22, "ABC", true},
        {"below the title, a row too low", true, 5, 23, "ABC", false},
        {"below the title, past the height", true, 5, 32, "ABC", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDevice();
        GWin w(200, 100, 299, 139, 15);
        w.Draw();
        const std::vector<uint8_t> before = Screen();
        if (c.belowTitle) {
            w.WriteBelowTitle(c.dx, c.dy, c.text);
        } else {
            w.WriteText(c.dx, c.dy, c.text);
        }
        EXPECT_EQ(Screen() != before, c.written);
        if (c.written) {
            // WriteBelowTitle moves the text down ten rows even here, where the window was drawn
            // without a title. With dy = 22 the top row is 132 and the last is 139, the bottom
            // edge.
            const int top = 100 + c.dy + (c.belowTitle ? 10 : 0);
            const int left = 200 + c.dx;
            const int right = left + 8 * static_cast<int>(c.text.size()) - 1;
            EXPECT_GT(CountOf(left, top, right, top + 7, 0), 0);
            // Nothing outside the text's cells changed.
            const std::vector<uint8_t> now = Screen();
            for (int yy = 100; yy <= 139; ++yy)
                for (int xx = 200; xx <= 299; ++xx) {
                    const bool inside = xx >= left && xx <= right && yy >= top && yy <= top + 7;
                    if (!inside) {
                        // An assertion, so the test ends at the first stray pixel and does not
                        // report up to 4000 of them.
                        ASSERT_EQ(now[static_cast<size_t>(yy * 640 + xx)],
                                  before[static_cast<size_t>(yy * 640 + xx)])
                            << xx << "," << yy;
                    }
                }
        }
    }
    // A window not on screen takes no text.
    ClearDevice();
    GWin hidden(200, 100, 299, 139, 15);
    hidden.WriteText(5, 5, "A");
    // On a cleared screen every pixel is 0, so the count is the whole 640 * 350 only if the hidden
    // window wrote nothing.
    EXPECT_EQ(CountOf(0, 0, 639, 349, 0), 640 * 350);
}

TEST_F(ObjectsTest, ClearLinesFillsBandsOfTenRowsInTheFace) {
    ClearDevice();
    GWin w(100, 100, 299, 199, 15);
    w.OpenTitled("Lines", kOwnColour);
    // Turns the client area to 15 first. It opens in the face colour 7, the same colour that
    // ClearLines paints, and the band could not be told from its surroundings.
    w.ClearInterior();
    w.ClearLines(2, 3);  // rows y + 13 + 10 .. y + 13 + 10 + 30
    EXPECT_TRUE(AllOf(101, 113, 298, 122, 15));
    EXPECT_TRUE(AllOf(101, 123, 298, 153, 7));
    EXPECT_TRUE(AllOf(101, 154, 298, 198, 15));
}

TEST_F(ObjectsTest, PanelInteriorsFollowTheInsets) {
    ClearDevice();
    Panel p(50, 50, 60, 30, 3);
    p.Draw();
    // Draw leaves a one-pixel outline and records it in inset1. ClearInterior and Contains both go
    // by the insets, so what is painted and what counts as a hit stay the same area.
    EXPECT_TRUE(p.inset1);
    EXPECT_TRUE(AllOf(50, 50, 109, 50, 0));
    EXPECT_TRUE(AllOf(51, 51, 108, 78, 3));
    // The colour is changed behind the panel's back, so the next fill shows exactly which pixels
    // ClearInterior takes as its own.
    p.colour = 12;
    p.ClearInterior();  // inside the black outline only
    EXPECT_TRUE(AllOf(51, 51, 108, 78, 12));
    EXPECT_TRUE(AllOf(50, 79, 109, 79, 0));
    EXPECT_FALSE(p.Contains(50, 50));
    EXPECT_TRUE(p.Contains(51, 51));
    EXPECT_TRUE(p.Contains(108, 78));

    // The look changes the interior: once selected, the panel has no inset, and its edge pixels
    // are filled and count as inside.
    p.Select(14);
    EXPECT_TRUE(AllOf(50, 50, 109, 50, 14));
    p.ClearInterior();  // now the whole rectangle, edges included
    EXPECT_TRUE(AllOf(50, 50, 109, 79, 12));
    EXPECT_TRUE(p.Contains(50, 50));
    EXPECT_TRUE(p.Contains(109, 79));
    EXPECT_FALSE(p.Contains(110, 79));

    p.Deselect();  // a sunken black well
    EXPECT_TRUE(AllOf(50, 50, 108, 50, 8));
    EXPECT_TRUE(AllOf(109, 50, 109, 79, 15));
    EXPECT_TRUE(AllOf(51, 51, 108, 78, 0));

    // With this flag the interior shrinks by four pixels on each side: 50 + 4 = 54 to 109 - 4 =
    // 105 across, and 54 to 79 - 4 = 75 down.
    p.inset4 = true;
    EXPECT_FALSE(p.Contains(53, 60));
    EXPECT_TRUE(p.Contains(54, 54));
    EXPECT_TRUE(p.Contains(105, 75));
    EXPECT_FALSE(p.Contains(106, 75));

    // A colour used by none of the panel's looks so far, so that any fill by the frame would be
    // seen. Unlike Deselect, the frame alone must leave the inside as it was.
    SetFillStyle(SolidFill, 5);
    Bar(50, 50, 109, 79);
    p.DrawSunkenFrame();
    EXPECT_TRUE(p.inset1);
    EXPECT_FALSE(p.inset4);
    EXPECT_TRUE(AllOf(51, 51, 108, 78, 5));  // the interior is left alone
    EXPECT_TRUE(AllOf(50, 50, 50, 78, 8));
}

TEST_F(ObjectsTest, BevelFillsAndTheCurrentColourAfterwards) {
    struct Case {
        bool raised;
        int16_t fill;
        int inside;  // colour of (x1 + 1, y1 + 1), -1 untouched
    };
    // kNoFill leaves the ground's 6 in place, whereas 0 is a true fill in black. The last case
    // keeps the two apart.
    const Case cases[] = {{true, kNoFill, -1}, {false, kNoFill, -1}, {true, 4, 4}, {false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raised << " " << c.fill);
        SetFillStyle(SolidFill, 6);
        Bar(10, 10, 40, 30);
        DrawBevel(10, 10, 40, 30, c.raised, c.fill);
        const int light = c.raised ? 15 : 8, dark = c.raised ? 8 : 15;
        // The right and bottom edges are drawn last and take the two far corners.
        EXPECT_TRUE(AllOf(10, 10, 39, 10, light));
        EXPECT_TRUE(AllOf(10, 10, 10, 29, light));
        EXPECT_TRUE(AllOf(40, 10, 40, 30, dark));
        EXPECT_TRUE(AllOf(10, 30, 40, 30, dark));
        EXPECT_TRUE(AllOf(11, 11, 39, 29, c.inside < 0 ? 6 : c.inside));
        // The bevel leaves the drawing colour changed to that of its last two edges: 8 when raised
        // and 15 when sunken. Code that draws afterwards has to choose its own colour.
        EXPECT_EQ(GetColor(), dark);
    }
    // The checkerboard: face and the colour beneath alternate.
    ClearDevice();
    DrawBevel(10, 10, 40, 30, true, kPatternFill);
    EXPECT_NE(Pixel(11, 11), Pixel(12, 11));
    EXPECT_EQ(Pixel(11, 11), Pixel(12, 12));
    // The two colours together account for all 551 pixels, so no third one occurs. The next check
    // asks for more than 275 - 20 = 255 of them in the face colour, close to half without fixing
    // where the pattern starts.
    EXPECT_EQ(CountOf(11, 11, 39, 29, 7) + CountOf(11, 11, 39, 29, 0), 29 * 19);
    EXPECT_GT(CountOf(11, 11, 39, 29, 7), 29 * 19 / 2 - 20);
}

TEST_F(ObjectsTest, TheGrooveIsAShadowRowOverAHighlightRow) {
    ClearDevice();
    DrawGroove(20, 80, 40);
    EXPECT_TRUE(AllOf(20, 40, 80, 40, 8));
    EXPECT_TRUE(AllOf(20, 41, 80, 41, 15));
    // Both ends of the line are drawn, so columns 20 to 80 make 61 pixels, and the two rows take
    // 122 from the black screen. This also shows that nothing else was touched.
    EXPECT_EQ(CountOf(0, 0, 639, 349, 0), 640 * 350 - 2 * 61);
}

TEST_F(ObjectsTest, DestroyingADrawnWindowHidesIt) {
    Scenery();
    const std::vector<uint8_t> before = Screen();
    {
        GWin w(10, 10, 110, 60, 2);
        w.OpenTitled("Gone", kOwnColour);
        EXPECT_NE(Screen(), before);
    }
    EXPECT_EQ(Screen(), before);
}

// The allocation report ends the program: run it as the program.
void BuildTooManyWindows() {
    // Large blocks go first for speed, and smaller ones then use up the remnants until not even a
    // single byte can be had. The window's constructor is therefore certain to fail, and the
    // program ends inside it.
    for (uint32_t size : {65520u, 1024u, 16u, 1u})  // nothing left for a save-under
        while (pc::GetMem(size) != nullptr) {
        }
    GWin w(10, 10, 110, 60, 2);
    (void)w;
}

// Takes heap blocks until at most `left` bytes remain.
void SpendHeapDownTo(uint32_t left) {
    while (pc::MemAvail() > left) {
        // Takes at most 8192 bytes at a time and never more than the largest free block. The step
        // after it trims the last request: with 11808 bytes free and 5000 to leave, it asks for
        // 6808.
        uint32_t n = pc::MaxAvail() < 8192 ? pc::MaxAvail() : 8192;
        if (pc::MemAvail() - n < left) n = pc::MemAvail() - left;
        // Without this the loop would never end if free bytes remained that no request could
        // obtain.
        if (n == 0 || pc::GetMem(n) == nullptr) break;
    }
}

// A drawn window picked up with no memory left for the image it carries.
void MoveWithNoRoomForTheImage() {
    // The window gets its storage and is drawn while there is still memory. Only then is the heap
    // used up, so the failure falls on the image that Move needs and the report names GWIN|MOVE.
    GWin w(10, 10, 110, 60, 2);
    w.OpenTitled("Carried", kOwnColour);
    SpendHeapDownTo(0);
    w.Move();
}

// Supplies the same label for every option and ignores the index. The bar needs a label source to
// be built, and no test here looks at the result.
void OptionText(std::string& text, int16_t) {
    text = "Option";
}

// A radio bar with no memory at all: its squares are asked for first, before its window.
void BarWithNoRoomAtAll() {
    SpendHeapDownTo(0);
    RadioBar bar(100, 100, 2, "Title", OptionText);
    (void)bar;
}

// A radio bar that gets its window's storage and nothing more: the squares take part of it.
void BarWithRoomForItsWindowOnly() {
    // Measures what the window costs as the difference in free memory before and after building
    // it. The inner braces destroy the window again before the heap is spent, so that exactly this
    // amount is left for the bar.
    uint32_t storage = pc::MemAvail();
    {
        GWin window(100, 100, 194, 168, 11);  // the bar's own window: 34 + 60 by 36 + 2 x 16
        storage -= pc::MemAvail();
    }
    SpendHeapDownTo(storage);
    RadioBar bar(100, 100, 2, "Title", OptionText);
    (void)bar;
}

TEST_F(ObjectsTest, AFailedAllocationEndsTheProgramWithItsReport) {
    // The name is the tail of the expected report, and so tells which request failed. The last two
    // rows build the same bar with different amounts of memory, and the report changes from the
    // squares to the window.
    struct Case {
        void (*program)();
        const char* name;
    } cases[] = {
        {BuildTooManyWindows, "GWIN|STORAGE"},
        {MoveWithNoRoomForTheImage, "GWIN|MOVE"},
        {BarWithNoRoomAtAll, "RADIOBAR|BUTTONS"},
        {BarWithRoomForItsWindowOnly, "GWIN|STORAGE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The program run by the previous case used up the heap and left the machine in text mode,
        // so each case needs a new start.
        SetUp();  // a fresh machine with its whole heap
        const int code = pc::RunProgram(c.program);
        EXPECT_EQ(code, 2);
        const pc::Frame& f = pc::CurrentFrame();
        EXPECT_TRUE(f.textMode);
        // Checked before the text is read through the pointer, as a missing text would otherwise
        // crash the whole test run.
        ASSERT_NE(f.text, nullptr);
        EXPECT_EQ(*f.text, std::string("Error allocating memory for graphical object: ") + c.name + "\n");
    }
}

// Two closes reach the machine while a window is drawn: the first call that takes them is the
// window's own put-back in its destructor. The program must still end cleanly, at its wait.
TEST_F(ObjectsTest, ASecondCloseTakenInsideADestructorEndsTheProgramAtItsNextWait) {
    Scenery();
    const std::vector<uint8_t> before = Screen();
    std::vector<uint8_t> screenAfterTheCloses;
    const uint64_t start = pc::Millis();
    const int code = pc::RunProgram([&] {
        {
            GWin w(10, 10, 110, 60, 2);
            w.OpenTitled("Open", kOwnColour);
            // Both requests arrive after the window has been drawn and just before the block ends.
            // The put-back in its destructor is then the next thing to reach the machine.
            host.CloseBoxNow();
            host.CloseBoxNow();
        }
        // Drawing is no wait: the program goes on.
        const pc::Frame& f = pc::CurrentFrame();
        // Copied inside the program, after the window has gone and before the wait that ends it,
        // so the check does not depend on what the screen holds once the program is over.
        screenAfterTheCloses.assign(f.pixels, f.pixels + 640 * 350);
        // An endless loop, left only when the pending close ends the program at a wait. If the
        // request were lost, the test would hang here.
        for (;;) pc::DelayMs(10);
    });
    EXPECT_EQ(code, 0);
    // The waits are 10 ms long, so the limit allows fewer than five of them: the program must end
    // almost at once, not merely at some point.
    EXPECT_LT(pc::Millis() - start, 50u);
    EXPECT_TRUE(screenAfterTheCloses == before);  // the window put its background back
    EXPECT_FALSE(pc::TakeCloseRequest());         // both closes went into that end
}

TEST_F(ObjectsTest, WriteCellPlacesTextOnAGridOfCells) {
    ClearDevice();
    SetTextStyle(DefaultFont, HorizDir, 1);
    // Makes the coordinates of a text its top left corner, which the expected cell, 119 to 126 by
    // 130 to 137, relies on.
    SetTextJustify(LeftText, TopText);
    Panel p(100, 100, 200, 100, 3);
    // The panel has not been drawn, and the text appears all the same. A window in that state
    // would drop it.
    p.WriteCell(2, 3, "W", 14);  // (x + 3 + 2 * 8, y + 3 + 3 * 9)
    EXPECT_GT(CountOf(119, 130, 126, 137, 14), 0);
    // Equal counts mean that no pixel of colour 14 lies outside the one 8 by 8 cell.
    EXPECT_EQ(CountOf(0, 0, 639, 349, 14), CountOf(119, 130, 126, 137, 14));
}

TEST_F(ObjectsTest, TagsAndGeometry) {
    GWin w(100, 50, 199, 89, 3);
    // A value that no tag in this test has, so a call that writes can be told from one that leaves
    // the variable alone.
    int16_t tag = 77;
    w.GetTag(tag);
    EXPECT_EQ(tag, 0);
    Panel p(10, 10, 20, 20, 3);
    tag = 77;
    p.GetTag(tag);  // the base leaves it alone
    EXPECT_EQ(tag, 77);
    EXPECT_EQ(w.CentreX(), 150);
    EXPECT_EQ(w.CentreY(), 70);
    // The neighbours stand four pixels away, and the ones before the window are placed as if they
    // had its size: below 50 + 40 + 4 = 94, above 50 - 40 - 4 = 6, left 100 - 100 - 4 = -4. The
    // results are not held to the screen, so a caller may get a negative position.
    EXPECT_EQ(w.NextBelow(), 94);
    EXPECT_EQ(w.NextRight(), 204);
    EXPECT_EQ(w.NextAbove(), 6);
    EXPECT_EQ(w.NextLeft(), -4);
    // The handler is a plain function: it counts in a static, set afresh for each run.
    static int calls;
    calls = 0;
    w.SetHelpHandler([] { ++calls; });
    EXPECT_TRUE(w.helpSet);
    w.helpHandler();
    EXPECT_EQ(calls, 1);
}

}  // namespace

// ---------------------------------------------------------------- the pointer

#include <functional>

#include "input/mouse.h"
#include "toolkit/msgbox.h"
#include "toolkit/poll.h"
#include "toolkit/state.h"

namespace {

// Operations hide the pointer while they draw and show it again: whatever path they take,
// the pointer the player had is there afterwards, hidden meanwhile.
TEST_F(ObjectsTest, EveryOperationGivesThePointerBack) {
    struct Case {
        const char* name;
        std::function<void(TestHost&)> run;
    };
    // Some windows are hidden by the case and others only by their destructor as the lambda ends,
    // so both ways of putting the background back are covered. So is the early return of a title
    // that does not fit: 12 letters need 96 pixels and that window has 21.
    const Case cases[] = {
        {"plain window drawn and hidden",
         [](TestHost&) {
             GWin w(100, 100, 299, 199, 3);
             w.EnableZoom();
             w.Draw();
             w.ClearInterior();
             w.WriteText(5, 5, "Text");
             w.Hide();
         }},
        {"titled window, lines and text",
         [](TestHost&) {
             GWin w(100, 100, 299, 199, 3);
             w.OpenTitled("Title", kOwnColour);
             w.ClearLines(1, 2);
             w.WriteBelowTitle(5, 5, "Text");
         }},
        {"title too wide", [](TestHost&) { GWin(100, 100, 120, 199, 3).OpenTitled("Far too wide", 1); }},
        {"panel looks",
         [](TestHost&) {
             Panel p(10, 10, 50, 30, 3);
             p.Draw();
             p.Select(4);
             p.Deselect();
             p.DrawSunkenFrame();
             p.WriteCell(0, 0, "A", 0);
         }},
        {"buttons",
         [](TestHost&) {
             PushButton b(10, 10, "Yes ");
             b.Draw();
             b.PressLook();
             b.ReleaseLook();
             b.SetCaption("No");
             IconButton i(100, 10, 3);
             i.Draw();
             DrawGlyphBox(140, 10, 9);
         }},
        {"moved window",
         [](TestHost& h) {
             // The steps are queued first and played during WaitOk: pick up at (150, 150), drop
             // 100 right and 50 down, then Enter to end the wait. The pointer has to survive the
             // hiding and showing of the whole move.
             GWin w(100, 100, 299, 199, 3);
             w.Draw();
             h.MoveTo(150, 150);
             h.Click(1);
             h.MoveTo(250, 200);
             h.SleepMs(20);
             h.Click(1);
             h.Key(kEnter);
             w.WaitOk();
         }},
        {"query answered by a click",
         [](TestHost& h) {
             h.ClickAt(230, 190);
             Query("You have an unfinished copy of this puzzle on disk.  Load it?");
         }},
        {"query answered by a key",
         [](TestHost& h) {
             h.Key(kKeyN);
             Query("Go on?");
         }},
        {"black screen woken",
         [](TestHost& h) {
             // Asks for the blank screen directly instead of letting idle time pass. The key
             // queued next wakes it again within the same PollEvent call.
             toolkit::g.BlankRequest = true;
             h.Key(kKeyA);
             bool left, right, key;
             PollEvent(left, right, key, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDevice();
        // Brings the pointer to a known state, shown once, before each case. The HideMouse after
        // the case undoes it, so the count does not grow from one case to the next.
        ShowMouse();
        ASSERT_TRUE(pc::CurrentFrame().pointer.visible);
        c.run(host);
        EXPECT_TRUE(pc::CurrentFrame().pointer.visible);
        // Being visible is not enough: after one show too many, the pointer would look right and
        // yet stay on the screen after a single hide. This one call must be enough to remove it.
        HideMouse();
        EXPECT_FALSE(pc::CurrentFrame().pointer.visible);  // shown once, not twice
        while (host.StepsLeft()) pc::Idle();
        while (KeyReady()) GetKey();
    }
}

}  // namespace
