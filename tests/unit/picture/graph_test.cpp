// graph_test.cpp: the graphics library against hand-checked pixel grids, round trips and edges.
#include "picture/graph.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "picture/font8x8.h"
#include "platform/machine.h"
#include "support/test_host.h"

namespace {

// Draws with the graphics library and checks the result in the four bit planes of the simulated
// adapter, mostly without the library's own reading calls. PlanePixel decodes one pixel, Grid
// turns a rectangle of them into text, and ExpectGrid compares that text with a fixture file or
// rewrites the file. GraphTest starts a fresh machine in the 350-line mode for each test, and
// Start boots another one when a test needs a different adapter or mode. Scenes and edge cases are
// tables of drawing functions run one by one, while lines, images and fills are also compared with
// slow reference versions worked out here.
constexpr uint32_t kPage1 = 0x8000;

// A pixel read straight from the planes (not through GetPixel): bit 7 is the leftmost pixel,
// plane k holds bit k of the colour.
int PlanePixel(int x, int y, int page = 0) {
    // A line of 640 pixels is 80 bytes: (13, 2) is in byte 161, shifted right by 2. Nothing is
    // clipped, so an x outside 0 to 639 would not read the line asked for.
    const uint32_t ofs = (page ? kPage1 : 0) + static_cast<uint32_t>(y) * 80 + static_cast<uint32_t>(x / 8);
    int c = 0;
    for (int k = 0; k < 4; ++k) c |= ((pc::Plane(k)[ofs] >> (7 - x % 8)) & 1) << k;
    return c;
}

// Uses the form of the fixture files, one hex digit a pixel and a newline after each line, so
// drawn and stored grids compare as plain strings.
std::string Grid(int x0, int y0, int w, int h, int page = 0) {
    std::string s;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) s += "0123456789ABCDEF"[PlanePixel(x, y, page)];
        s += '\n';
    }
    return s;
}

std::string FixturePath(const std::string& name) {
    return std::string(JIGSAW_SOURCE_DIR) + "/tests/unit/picture/fixtures/graph/" + name;
}

// A grid fixture: '#' lines are comments, the rest one hex digit a pixel.
std::string ReadGridFixture(const std::string& name) {
    std::ifstream in(FixturePath(name));
    std::string line, grid;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') grid += line + "\n";
    return grid;
}

bool Updating() {
    const char* u = std::getenv("JIGSAW_UPDATE_FIXTURES");
    return u != nullptr && std::string(u) == "1";
}

void ExpectGrid(const std::string& name, const std::string& about, const std::string& actual) {
    if (Updating()) {
        // In update mode the drawing becomes the new fixture and nothing is compared, so the
        // written files need a look afterwards. Reading skips the description again because of its
        // '#'.
        std::ofstream(FixturePath(name)) << "# " << about << "\n" << actual;
        return;
    }
    const std::string expected = ReadGridFixture(name);
    // ReadGridFixture gives an empty string for a file it can't open. The assertion leaves this
    // helper only, not the test that called it.
    ASSERT_FALSE(expected.empty()) << "missing fixture " << name;
    EXPECT_EQ(expected, actual) << name << " (" << about << ")\nactual:\n" << actual;
}

class GraphTest : public ::testing::Test {
protected:
    // A VGA card under the EGA driver gives 640 x 350 pixels in 16 colours and two pages.
    void SetUp() override { Start(pc::Adapter::VGA, EGA, EGAHi); }

    // A fresh machine with graphics started; the result of InitGraph is kept.
    int16_t Start(pc::Adapter adapter, int16_t driver, int16_t mode) {
        pc::Config config;
        config.adapter = adapter;
        pc::Boot(config, host_);
        (void)GraphResult();
        // The GraphResult call before this throws away any earlier error, so the value returned
        // belongs to this InitGraph.
        InitGraph(driver, mode, "");
        return GraphResult();
    }

    TestHost host_;
};

// ---------------------------------------------------------------- scenes against fixtures

void SceneLineOctants() {
    const int cx = 12, cy = 12;
    // The ends lie 10 pixels away along one axis and 3 along the other, in every combination of
    // sign and steepness. The lines share the centre, which keeps colour 8 from the last one.
    const int ends[8][2] = {{22, 15}, {22, 9}, {15, 2}, {9, 2}, {2, 9}, {2, 15}, {9, 22}, {15, 22}};
    for (int i = 0; i < 8; ++i) {
        SetColor(i + 1);
        Line(cx, cy, ends[i][0], ends[i][1]);
    }
}

void SceneLineAxes() {
    SetColor(15);
    Line(0, 0, 9, 0);
    SetColor(14);
    Line(0, 2, 0, 9);
    SetColor(13);
    Line(2, 2, 9, 9);
    SetColor(12);
    Line(9, 2, 4, 9);
    SetColor(11);
    Line(11, 5, 11, 5);  // a single point
    SetColor(10);
    MoveTo(13, 1);
    // LineRel starts at the current point and moves it to the line's end: (13, 1) to (13, 9), then
    // on to (17, 1).
    LineRel(0, 8);
    LineRel(4, -8);
}

void SceneRectangleXor() {
    SetFillStyle(SolidFill, 5);
    Bar(0, 0, 15, 7);
    // Under XOR a pixel touched twice goes back to its old colour, so the grid also shows how
    // often corners, single points and one-pixel-wide rectangles are drawn.
    SetWriteMode(XORPut);
    SetColor(3);
    Rectangle(2, 1, 17, 8);   // crosses the bar's edge: 5 xor 3 inside, 0 xor 3 outside
    Rectangle(19, 9, 19, 9);  // a single point
    Rectangle(19, 0, 19, 6);  // a vertical bar of one pixel
    // Back to copying, or the last rectangle would show 9 xor 5 over the bar.
    SetWriteMode(CopyPut);
    SetColor(9);
    Rectangle(5, 3, 10, 5);
}

void SceneBarFills() {
    SetFillStyle(SolidFill, 7);
    Bar(0, 0, 23, 17);
    SetFillStyle(SolidFill, 4);
    Bar(6, 4, 1, 1);  // corners in either order
    const FillPatternType checker = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    SetFillPattern(checker, 14);
    Bar(9, 1, 19, 6);  // starts on an odd column: the pattern stays aligned to the screen
    const FillPatternType diagonal = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    SetFillPattern(diagonal, 2);
    Bar(1, 8, 22, 16);
}

void SceneFloodTriangles() {
    SetColor(15);
    Line(2, 2, 20, 2);
    Line(20, 2, 11, 14);
    Line(11, 14, 2, 2);
    PutPixel(11, 5, 9);  // not the border colour: filled over
    SetFillStyle(SolidFill, 4);
    FloodFill(11, 4, 15);
    Line(24, 14, 33, 1);
    Line(33, 1, 42, 14);
    Line(42, 14, 24, 14);
    const FillPatternType checker = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    // Neither the checkerboard nor what it covers has the border colour, so the fill can't use the
    // border test to tell where it has already been.
    SetFillPattern(checker, 2);
    FloodFill(33, 10, 15);
    SetColor(12);
    Line(0, 15, 43, 15);  // not the border colour either: the outside fill runs over it
    SetFillStyle(SolidFill, 6);
    FloodFill(42, 2, 15);  // outside both triangles: the rest of the screen up to them
}

void SceneTextJustify() {
    // The bar beneath shows whether text writes its glyph pixels alone and leaves the rest of the
    // cell as it was.
    SetFillStyle(SolidFill, 1);
    Bar(0, 0, 79, 44);
    SetColor(8);
    Line(40, 0, 40, 44);  // the reference column
    SetColor(15);
    OutTextXY(40, 1, "Ab");
    SetTextJustify(CenterText, TopText);
    SetColor(14);
    OutTextXY(40, 10, "Ab");
    SetTextJustify(RightText, TopText);
    SetColor(13);
    OutTextXY(40, 19, "Ab");
    SetTextJustify(LeftText, TopText);
    SetTextStyle(DefaultFont, HorizDir, 2);
    SetColor(10);
    OutTextXY(3, 28, "g");
    SetTextStyle(DefaultFont, HorizDir, 1);
}

void ScenePutImageModes() {
    // Source block: 10 x 3, every colour somewhere, taken from an unaligned place.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) PutPixel(3 + x, 1 + y, (x + 5 * y) % 16);
    // Ten pixels take two bytes a plane, so the block needs 4 + 4 * 2 * 3 + 2 = 30 of the 64
    // bytes.
    static uint8_t block[64];
    ASSERT_LE(ImageSize(3, 1, 12, 3), sizeof block);
    GetImage(3, 1, 12, 3, block);
    // Targets over a background of 10 above 5.
    SetFillStyle(SolidFill, 10);
    Bar(0, 5, 69, 6);
    SetFillStyle(SolidFill, 5);
    Bar(0, 7, 69, 8);
    // The mode numbers also place the copies, 13 pixels apart at x 1, 14, 27, 40 and 53. With a
    // width of 10 that leaves a gap of three columns.
    for (int mode = CopyPut; mode <= NotPut; ++mode) PutImage(1 + 13 * mode, 5, block, mode);
}

// The name is the fixture's file name and, up to the dot, also the name of the test, since
// GoogleTest allows no dot there. Names must therefore differ before the extension.
struct Scene {
    const char* name;
    const char* about;
    int x, y, w, h;
    void (*draw)();
};

const Scene kScenes[] = {
    {"line_octants.txt", "lines from (12, 12) into all eight octants, colours 1 to 8", 0, 0, 25, 25,
     SceneLineOctants},
    {"line_axes.txt", "horizontal, vertical, diagonal and steep lines, a point, two LineRel", 0, 0, 18, 10,
     SceneLineAxes},
    {"rectangle_xor.txt", "XOR rectangles in colour 3 over a colour 5 bar, a copy rectangle in 9", 0, 0, 21,
     10, SceneRectangleXor},
    {"bar_fills.txt", "solid bar 4, checkerboard in 14 from an odd column, diagonal pattern in 2", 0, 0, 24,
     18, SceneBarFills},
    {"flood_triangles.txt", "triangles in 15 filled solid 4 and checkerboard 2, the outside in 6", 0, 0, 44,
     16, SceneFloodTriangles},
    {"text_justify.txt", "\"Ab\" left, centred and right of column 40; \"g\" at size 2", 0, 0, 80, 45,
     SceneTextJustify},
    {"putimage_modes.txt", "a 10 x 3 block put in copy, XOR, OR, AND and NOT over 10 above 5", 0, 0, 70, 9,
     ScenePutImageModes},
};

class SceneTest : public GraphTest, public ::testing::WithParamInterface<Scene> {};

TEST_P(SceneTest, MatchesFixture) {
    const Scene& s = GetParam();
    s.draw();
    ExpectGrid(s.name, s.about, Grid(s.x, s.y, s.w, s.h));
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneTest, ::testing::ValuesIn(kScenes), [](const auto& test) {
    std::string n = test.param.name;
    return n.substr(0, n.find('.'));
});

// ---------------------------------------------------------------- modes and start-up

struct DetectCase {
    pc::Adapter adapter;
    int16_t driver, mode;
};
const DetectCase kDetect[] = {
    {pc::Adapter::VGA, VGA, VGAHi},       {pc::Adapter::EGA, EGA, EGAHi},
    {pc::Adapter::CGA, CGA, 4},           {pc::Adapter::MCGA, MCGA, 5},
    {pc::Adapter::Hercules, HercMono, 0}, {pc::Adapter::EGAMono, EGAMono, 3},
    {pc::Adapter::PC3270, PC3270, 0},
};

TEST_F(GraphTest, DetectGraphReportsTheAdapterWithItsBestMode) {
    for (const DetectCase& c : kDetect) {
        pc::Config config;
        config.adapter = c.adapter;
        pc::Boot(config, host_);
        // Not a value in the table, so an output that is left unset can't match.
        int16_t driver = -99, mode = -99;
        DetectGraph(driver, mode);
        EXPECT_EQ(driver, c.driver) << static_cast<int>(c.adapter);
        EXPECT_EQ(mode, c.mode) << static_cast<int>(c.adapter);
    }
}

// biosMode is what the screen must be in afterwards. For a refused start that is the text mode, 3,
// or 7 on the Hercules card.
struct InitCase {
    pc::Adapter adapter;
    int16_t driver, mode;
    int16_t result;
    int maxY;  // when it succeeds
    uint8_t biosMode;
};
// A CGA found by Detect is refused with the same code as a direct request for the CGA driver.
const InitCase kInit[] = {
    {pc::Adapter::VGA, EGA, EGAHi, grOk, 349, 0x10},
    {pc::Adapter::VGA, VGA, VGAMed, grOk, 349, 0x10},
    {pc::Adapter::VGA, VGA, VGAHi, grOk, 479, 0x12},
    {pc::Adapter::VGA, Detect, 0, grOk, 479, 0x12},
    {pc::Adapter::EGA, EGA, EGAHi, grOk, 349, 0x10},
    {pc::Adapter::EGA, EGA, VGAHi, grInvalidMode, 0, 3},  // 480 lines need a VGA
    // An EGA is a suitable adapter; it only cannot give the VGA driver's modes.
    {pc::Adapter::EGA, VGA, VGAHi, grInvalidMode, 0, 3},
    {pc::Adapter::EGA, VGA, VGAMed, grInvalidMode, 0, 3},
    {pc::Adapter::VGA, EGA, EGALo, grInvalidMode, 0, 3},
    {pc::Adapter::CGA, EGA, EGAHi, grNotDetected, 0, 3},
    {pc::Adapter::Hercules, VGA, VGAMed, grNotDetected, 0, 7},
    {pc::Adapter::VGA, CGA, 4, grInvalidDriver, 0, 3},
    {pc::Adapter::CGA, Detect, 0, grInvalidDriver, 0, 3},
};

TEST_F(GraphTest, InitGraphSetsTheModeOrRefusesIt) {
    for (const InitCase& c : kInit) {
        SCOPED_TRACE(testing::Message() << "adapter " << static_cast<int>(c.adapter) << " driver " << c.driver
                                        << " mode " << c.mode);
        EXPECT_EQ(Start(c.adapter, c.driver, c.mode), c.result);
        EXPECT_EQ(pc::VideoMode(), c.biosMode);
        if (c.result == grOk) {
            EXPECT_EQ(GetMaxY(), c.maxY);
            EXPECT_EQ(GetMaxX(), 639);
            EXPECT_EQ(GetMaxColor(), 15);
        } else {
            // Nothing is drawn while graphics are not started.
            Bar(0, 0, 639, 349);
            PutPixel(1, 1, 15);
            EXPECT_EQ(GetPixel(1, 1), 0);
        }
    }
}

TEST_F(GraphTest, ErrorTextsAreOurOwnAndDistinct) {
    const int16_t codes[] = {
        grOk,        grNoInitGraph, grNotDetected,    grFileNotFound,  grInvalidDriver, grNoLoadMem,
        grNoScanMem, grNoFloodMem,  grFontNotFound,   grNoFontMem,     grInvalidMode,   grError,
        grIOerror,   grInvalidFont, grInvalidFontNum, grInvalidVersion};
    std::vector<std::string> seen;
    for (int16_t c : codes) {
        const std::string text = GraphErrorMsg(c);
        EXPECT_FALSE(text.empty()) << c;
        // Compared with the texts gathered so far, so each pair of codes is checked once.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), text), 0) << c << " " << text;
        seen.push_back(text);
    }
    EXPECT_FALSE(GraphErrorMsg(-77).empty());
}

TEST_F(GraphTest, GraphResultIsReadOnce) {
    // Page 7 does not exist in this mode, which sets the error; the first GraphResult call then
    // reports and clears it.
    SetActivePage(7);
    EXPECT_EQ(GraphResult(), grError);
    EXPECT_EQ(GraphResult(), grOk);
}

TEST_F(GraphTest, InitGraphStartsFromTheDefaults) {
    // Change everything, then start again.
    PaletteRecord black;
    black.count = 16;
    SetAllPalette(black);
    SetColor(3);
    SetWriteMode(XORPut);
    SetFillStyle(SolidFill, 2);
    SetTextStyle(DefaultFont, HorizDir, 3);
    SetTextJustify(RightText, TopText);
    MoveTo(100, 100);
    // Both pages are filled, so a start that cleared just the active one would be caught below.
    SetActivePage(1);
    Bar(0, 0, 639, 349);
    SetActivePage(0);
    Bar(0, 0, 639, 349);

    int16_t driver = EGA, mode = EGAHi;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
    // The usual EGA defaults: colour 6 has the value 20, which shows as brown, and the bright
    // colours 8 to 15 have 56 to 63.
    const int expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    PaletteRecord p;
    GetPalette(p);
    EXPECT_EQ(p.count, 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(pc::PaletteRegister(i), expected[i]) << i;
        EXPECT_EQ(p.colors[i], expected[i]) << i;
    }
    EXPECT_EQ(pc::BorderColour(), 0);
    EXPECT_EQ(GetColor(), 15);
    EXPECT_EQ(GetX(), 0);
    EXPECT_EQ(GetY(), 0);
    TextSettingsType t;
    GetTextSettings(t);
    EXPECT_EQ(t.font, DefaultFont);
    EXPECT_EQ(t.direction, HorizDir);
    EXPECT_EQ(t.charsize, 1);
    EXPECT_EQ(t.horiz, LeftText);
    EXPECT_EQ(t.vert, TopText);
    EXPECT_EQ(GetGraphMode(), EGAHi);
    EXPECT_EQ(pc::DisplayStart(), 0);
    // A sample instead of every pixel. A step of 13 columns still meets each of the eight bit
    // positions within a byte.
    for (int page = 0; page < 2; ++page)
        for (int y = 0; y < 350; y += 7)
            for (int x = 0; x < 640; x += 13) ASSERT_EQ(PlanePixel(x, y, page), 0) << page;
    // Copy mode and solid fill in 15.
    Line(0, 0, 9, 0);
    // Under XOR this second line would erase the first, so a 15 that remains proves copy mode.
    Line(0, 0, 9, 0);
    EXPECT_EQ(PlanePixel(5, 0), 15);
    Bar(20, 20, 21, 21);
    EXPECT_EQ(PlanePixel(21, 21), 15);
}

// ---------------------------------------------------------------- pages

TEST_F(GraphTest, PagesAreSeparateAndTheVisualPageIsShown) {
    SetActivePage(1);
    SetFillStyle(SolidFill, 9);
    Bar(10, 10, 20, 20);
    OutTextXY(0, 340, "page 1");
    EXPECT_EQ(PlanePixel(15, 15, 1), 9);
    EXPECT_EQ(PlanePixel(15, 15, 0), 0);
    EXPECT_EQ(GetPixel(15, 15), 9);  // reads the active page
    SetVisualPage(1);
    EXPECT_EQ(pc::DisplayStart(), 0x8000);
    const pc::Frame& f = pc::CurrentFrame();
    EXPECT_EQ(f.pixels[15 * 640 + 15], 9);
    SetActivePage(0);
    EXPECT_EQ(GetPixel(15, 15), 0);
    ClearDevice();  // the active page only
    EXPECT_EQ(PlanePixel(15, 15, 1), 9);
    SetActivePage(1);
    ClearDevice();
    EXPECT_EQ(PlanePixel(15, 15, 1), 0);
}

TEST_F(GraphTest, The480LineModeHasOnePage) {
    ASSERT_EQ(Start(pc::Adapter::VGA, VGA, VGAHi), grOk);
    // At 80 bytes a line, 480 lines take 38400 bytes a plane. That runs past 8000h, where a second
    // page would have to start.
    SetActivePage(1);
    EXPECT_EQ(GraphResult(), grError);
    SetVisualPage(1);
    EXPECT_EQ(GraphResult(), grError);
    EXPECT_EQ(pc::DisplayStart(), 0);
    SetFillStyle(SolidFill, 12);
    Bar(0, 479, 639, 479);
    EXPECT_EQ(PlanePixel(639, 479), 12);
    EXPECT_EQ(GetPixel(0, 479), 12);
}

// ---------------------------------------------------------------- palettes

TEST_F(GraphTest, SetAllPaletteWritesTheRegistersAtOnce) {
    PaletteRecord p;
    p.count = 16;
    for (int i = 0; i < 16; ++i) p.colors[i] = static_cast<int8_t>(63 - i);
    p.colors[3] = -1;  // keeps its colour
    SetAllPalette(p);
    // Colour 0 gets 63, colour 1 gets 62 and so on, while register 3 keeps its default of 3.
    // GetPalette must then report that 3 and not the -1.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pc::PaletteRegister(i), i == 3 ? 3 : 63 - i) << i;
    PaletteRecord back;
    GetPalette(back);
    EXPECT_EQ(back.count, 16);
    EXPECT_EQ(back.colors[3], 3);
    EXPECT_EQ(back.colors[0], 63);
    // The screen shows it: colour 0 is now white.
    const pc::Frame& f = pc::CurrentFrame();
    EXPECT_EQ(f.rgb[0], pc::EgaToRgb(63));
    EXPECT_EQ(f.rgb[3], pc::EgaToRgb(3));
}

TEST_F(GraphTest, A17EntryRecordSetsTheBorderAndGetPaletteStaysAt16) {
    PaletteRecord black;
    // With a count of 17 the entry after the 16 colours sets the border. GetPalette still reports
    // 16 entries, so a record saved with it carries no border.
    black.count = 17;
    for (auto& c : black.colors) c = 0;
    PaletteRecord saved;
    GetPalette(saved);
    SetColor(4);
    SetAllPalette(black);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pc::PaletteRegister(i), 0);
    EXPECT_EQ(pc::BorderColour(), 0);
    PaletteRecord got;
    GetPalette(got);
    EXPECT_EQ(got.count, 16);
    SetAllPalette(saved);
    EXPECT_EQ(pc::PaletteRegister(6), 20);
    EXPECT_EQ(pc::PaletteRegister(15), 63);

    PaletteRecord border;
    border.count = 17;
    // Entries of -1 leave their colours alone, so this record changes nothing but the border.
    for (auto& c : border.colors) c = -1;
    border.colors[16] = 5;
    SetAllPalette(border);
    EXPECT_EQ(pc::BorderColour(), 5);
    EXPECT_EQ(pc::PaletteRegister(6), 20);
}

// ---------------------------------------------------------------- images

TEST_F(GraphTest, ImageSizeCountsHeaderPlanarLinesAndTwoSpareBytes) {
    struct Case {
        int x1, y1, x2, y2;
        // Four header bytes, whole bytes for each line in four planes, and two spare bytes. Nine
        // pixels need two bytes a plane, so a 9 x 1 block takes 4 + 8 + 2 = 14.
        uint32_t size;
    } const cases[] = {
        {0, 0, 0, 0, 4 + 4 * 1 + 2},
        {3, 5, 10, 5, 4 + 4 * 1 + 2},            // 8 pixels wide
        {3, 5, 11, 5, 4 + 4 * 2 + 2},            // 9
        {10, 5, 3, 7, 4 + 4 * 3 + 2},            // corners in either order
        {0, 0, 639, 203, 4 + 4 * 80 * 204 + 2},  // 65286: fits
        {0, 0, 639, 204, 0},                     // 65606: over 65520
        {0, 0, 639, 349, 0},
        {0, 0, 95, 339, 4 + 4 * 12 * 340 + 2},  // 16326
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageSize(c.x1, c.y1, c.x2, c.y2), c.size)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
    // ImageBytes does not stop at 65520: the full page that ImageSize answers with 0 takes 112006
    // bytes here.
    EXPECT_EQ(ImageBytes(0, 0, 639, 349), 4u + 4 * 80 * 350 + 2);
}

// The layout is what the piece checksums are taken over: header, then plane 0..3 of each line.
TEST_F(GraphTest, GetImageLaysOutHeaderAndPlanarLines) {
    // A 9 x 2 block at an unaligned column: line 0 colours 1 2 4 8 15 0 0 0 3, line 1 all 5.
    const int colours[9] = {1, 2, 4, 8, 15, 0, 0, 0, 3};
    // In plane 0 the pixels of colours 1, 15 and 3 are set, which are the first, fifth and ninth.
    // That is 1000 1000 1, or 88h 80h in the expected bytes.
    for (int i = 0; i < 9; ++i) PutPixel(5 + i, 7, colours[i]);
    for (int i = 0; i < 9; ++i) PutPixel(5 + i, 8, 5);
    // Longer than needed and filled with EEh, so that bytes GetImage does not write can be
    // recognised. The comparison takes the 22 bytes of header, lines and spare bytes.
    std::vector<uint8_t> buf(ImageSize(5, 7, 13, 8) + 4, 0xEE);
    ASSERT_EQ(buf.size(), 4u + 2 * 4 * 2 + 2 + 4);
    GetImage(5, 7, 13, 8, buf.data());
    const std::vector<uint8_t> expected = {
        8,    0,    1,    0,                             // width - 1, height - 1
        0x88, 0x80, 0x48, 0x80, 0x28, 0x00, 0x18, 0x00,  // line 0, planes 0..3 (2 bytes each)
        0xFF, 0x80, 0x00, 0x00, 0xFF, 0x80, 0x00, 0x00,  // line 1: colour 5 = planes 0 and 2
        0xEE, 0xEE,                                      // the spare bytes are not written
    };
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 22), expected);
}

TEST_F(GraphTest, GetAndPutImageRoundTripAnyBlock) {
    std::mt19937 rng(7);
    // A noisy page to copy from.
    for (int k = 0; k < 4; ++k)
        for (uint32_t i = 0; i < 28000; ++i) pc::Plane(k)[i] = static_cast<uint8_t>(rng());
    // Keeps the page as one colour number a pixel, so the expected value can be looked up without
    // the library's own image code.
    std::vector<int> original(640 * 350);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) original[static_cast<size_t>(y * 640 + x)] = PlanePixel(x, y);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 300; ++round) {
        // Blocks may begin up to 20 pixels off the screen. Every third round allows a width of up
        // to 701 and every fifth a height of up to 401, so the far edges are crossed too.
        const int x1 = pick(-20, 639), y1 = pick(-20, 349);
        const int x2 = x1 + pick(0, round % 3 == 0 ? 700 : 40), y2 = y1 + pick(0, round % 5 == 0 ? 400 : 30);
        // ImageSize would give 0 for the largest of these blocks, and the buffer would be empty.
        std::vector<uint8_t> buf(ImageBytes(x1, y1, x2, y2));
        GetImage(x1, y1, x2, y2, buf.data());
        // Put it back elsewhere on page 1 and compare pixel by pixel.
        const int tx = pick(-30, 630), ty = pick(-30, 340);
        SetActivePage(1);
        // Page 1 is emptied first, so a pixel that is not 0 must come from this PutImage.
        ClearDevice();
        PutImage(tx, ty, buf.data(), CopyPut);
        SetActivePage(0);
        for (int y = std::max(ty, 0); y <= std::min(ty + (y2 - y1), 349); ++y) {
            for (int x = std::max(tx, 0); x <= std::min(tx + (x2 - x1), 639); ++x) {
                // Goes back from the screen position to the source pixel. Parts of the block that
                // lay off the screen when it was taken must come out as 0.
                const int sx = x1 + (x - tx), sy = y1 + (y - ty);
                const bool on = sx >= 0 && sx < 640 && sy >= 0 && sy < 350;
                ASSERT_EQ(PlanePixel(x, y, 1), on ? original[static_cast<size_t>(sy * 640 + sx)] : 0)
                    << "block " << x1 << "," << y1 << "-" << x2 << "," << y2 << " put at " << tx << "," << ty;
            }
        }
        // Outside the block page 1 stays clear (spot checks around it).
        for (int d : {-1, 0, 1}) {
            // The columns and lines just outside the block, where a width or a shift that is one
            // pixel off would show.
            const int xs[] = {tx - 1, tx + (x2 - x1) + 1}, ys[] = {ty - 1, ty + (y2 - y1) + 1};
            for (int x : xs)
                if (x >= 0 && x < 640 && ty + d >= 0 && ty + d < 350) {
                    ASSERT_EQ(PlanePixel(x, ty + d, 1), 0);
                }
            for (int y : ys)
                if (y >= 0 && y < 350 && tx + d >= 0 && tx + d < 640) {
                    ASSERT_EQ(PlanePixel(tx + d, y, 1), 0);
                }
        }
    }
}

TEST_F(GraphTest, PutImageModesTwiceGiveTheirAlgebra) {
    // XOR twice restores; NOT of NOT is copy; OR and AND are idempotent.
    SetFillStyle(SolidFill, 6);
    Bar(0, 0, 100, 20);
    for (int x = 0; x < 30; ++x) PutPixel(x + 3, 4, x % 16);
    std::vector<uint8_t> buf(ImageSize(3, 2, 32, 6));
    GetImage(3, 2, 32, 6, buf.data());
    const std::string before = Grid(0, 0, 101, 21);
    PutImage(37, 9, buf.data(), XORPut);
    // Makes sure that the first XOR changed something; otherwise the restored screen below would
    // prove nothing.
    EXPECT_NE(Grid(0, 0, 101, 21), before);
    PutImage(37, 9, buf.data(), XORPut);
    EXPECT_EQ(Grid(0, 0, 101, 21), before);
    PutImage(41, 1, buf.data(), OrPut);
    const std::string once = Grid(0, 0, 101, 21);
    // The second OR has no bits to add that the first has not set already.
    PutImage(41, 1, buf.data(), OrPut);
    EXPECT_EQ(Grid(0, 0, 101, 21), once);
}

// ---------------------------------------------------------------- edges of the screen

// Everything outside the page, in every plane: page 1 and the gap after page 0 in the 350-line
// mode, the rest of the segment in the 480-line mode.
struct Sentinel {
    uint32_t from;
    std::vector<uint8_t> bytes[4];
    // Overwrites each plane from start to its end, so it must be built after graphics are started
    // and before the drawing under test. The pattern differs from plane to plane and from byte to
    // byte, so shifted data shows too.
    explicit Sentinel(uint32_t start) : from(start) {
        for (int k = 0; k < 4; ++k) {
            for (uint32_t i = from; i < pc::kPlaneSize; ++i)
                pc::Plane(k)[i] = static_cast<uint8_t>(i * 7 + static_cast<uint32_t>(k));
            bytes[k].assign(pc::Plane(k) + from, pc::Plane(k) + pc::kPlaneSize);
        }
    }
    bool Intact() const {
        for (int k = 0; k < 4; ++k)
            if (!std::equal(bytes[k].begin(), bytes[k].end(), pc::Plane(k) + from)) return false;
        return true;
    }
};

struct EdgeCase {
    const char* what;
    void (*draw)();
    int expectedPixels;  // pixels set on the page afterwards, -1 for "not counted"
};

// A global, because the table holds plain function pointers and a lambda with captures does not
// convert to one. 711 pixels take 89 bytes a plane.
uint8_t gBlock[4 + 4 * 89 * 511 + 2];  // the largest block below: 711 x 511

// The counts are for the 350-line page. The first line keeps columns 600 to 639, which is 40
// pixels; the rectangle at (630, 340) keeps 10 along the top and 9 more down each side, as its
// bottom is off the screen.
const EdgeCase kEdges[] = {
    {"line far off to the right", [] { Line(600, 10, 2000000000, 10); }, 40},
    {"line through the corner from far away", [] { Line(-1000000, -1000000, 1000000, 1000000); }, -1},
    {"line wholly off-screen", [] { Line(-5, -5, -100, 200); }, 0},
    {"steep line past the bottom", [] { Line(5, 340, 6, 100000); }, 10},
    {"rectangle around the screen", [] { Rectangle(-1, -1, 640, 10000); }, 0},
    {"rectangle on the last column and line", [] { Rectangle(630, 340, 639, 10000); }, 10 + 9 + 9},
    {"bar over the right edge does not wrap", [] { Bar(630, 5, 700, 6); }, 20},
    {"bar of the whole plane and more", [] { Bar(-5000, -5000, 5000, 5000); }, -1},
    {"putpixel just outside",
     [] {
         PutPixel(640, 0, 15);
         PutPixel(-1, 0, 15);
         PutPixel(0, -1, 15);
     },
     0},
    {"text over the right edge", [] { OutTextXY(636, 0, "WW"); }, -1},
    {"text past the bottom at size 10",
     [] {
         SetTextStyle(0, 0, 10);
         OutTextXY(-30, 300, "Hello");
     },
     -1},
    {"text far left", [] { OutTextXY(-2000000000, 0, "x"); }, 0},
    {"largest coordinates",
     [] {
         // The distance between these two is 4294967295, which a signed 32-bit difference can't
         // hold.
         const int big = 2147483647, small = -2147483647 - 1;
         Rectangle(big, big, small, small);
         Rectangle(small, 3, big, 3);
         SetTextJustify(RightText, BottomText);
         // 300 letters are 2400 pixels wide, and stepping back by that much from the smallest int
         // would overflow.
         OutTextXY(small, big, std::string(300, 'W'));
         SetTextJustify(CenterText, TopText);
         OutTextXY(big, 5, "edge");
         SetTextJustify(LeftText, TopText);
         OutTextXY(big - 3, small, "x");
         MoveTo(big, big);
         // The current point is already at the largest int, so a plain addition would overflow
         // here as well.
         LineRel(big, big);
         Line(small, small, big, big);
         Bar(small, small, big, big);
     },
     -1},
    {"flood fill from the last pixel", [] { FloodFill(639, 479, 3); }, -1},
    {"flood fill off-screen",
     [] {
         FloodFill(640, 0, 3);
         FloodFill(0, -1, 3);
     },
     0},
    {"putimage at the bottom right",
     [] {
         SetFillStyle(SolidFill, 9);
         Bar(0, 0, 99, 99);
         GetImage(0, 0, 99, 99, gBlock);
         // Cleared once the block is saved, so what remains is the part put at the corner: 10 x 10
         // pixels on the 480-line page and nothing on the 350-line one.
         ClearDevice();
         PutImage(630, 470, gBlock, CopyPut);
     },
     -1},
    {"putimage at far negative and positive corners",
     [] {
         GetImage(0, 0, 639, 479, gBlock);
         // One pixel of the 640 x 480 block reaches the screen here, its last one at (0, 0).
         PutImage(-639, -479, gBlock, XORPut);
         PutImage(639, 479, gBlock, OrPut);
         PutImage(-2000000000, 2000000000, gBlock, CopyPut);
     },
     -1},
    {"getimage of a block hanging over every edge",
     [] {
         ASSERT_LE(ImageBytes(-10, -10, 700, 500), sizeof gBlock);
         // The parts hanging over the edges are stored too, so the block has its full size of 711
         // x 511, which the assertion has just compared with gBlock.
         GetImage(-10, -10, 700, 500, gBlock);
         PutImage(0, 0, gBlock, NotPut);
     },
     -1},
};

// GoogleTest finds PrintTo by the type of the argument and uses it in its messages; without it the
// parameter would be printed as raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.what;
}
void PrintTo(const Scene& s, std::ostream* os) {
    *os << s.name;
}

class EdgeTest : public GraphTest, public ::testing::WithParamInterface<EdgeCase> {};

// Counts the pixels that are not 0, which are the drawn ones as long as the page was blank before.
int CountSetPixels(int lines) {
    int n = 0;
    for (int y = 0; y < lines; ++y)
        for (int x = 0; x < 640; ++x) n += PlanePixel(x, y) != 0;
    return n;
}

TEST_P(EdgeTest, NothingLandsOutsideThePageInEitherMode) {
    const EdgeCase& c = GetParam();
    // 350 lines: page 0 plus the gap before page 1, and page 1 itself, must stay as they were.
    Sentinel outside350(28000);
    c.draw();
    EXPECT_TRUE(outside350.Intact()) << c.what;
    if (c.expectedPixels >= 0) {
        EXPECT_EQ(CountSetPixels(350), c.expectedPixels) << c.what;
    }

    // The new start also brings text size, justification and colours back to their defaults before
    // the case is drawn a second time.
    ASSERT_EQ(Start(pc::Adapter::VGA, VGA, VGAHi), grOk);
    // 480 lines of 80 bytes take 38400, so the sentinel begins right after the page.
    Sentinel outside480(38400);
    c.draw();
    EXPECT_TRUE(outside480.Intact()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Edges, EdgeTest, ::testing::ValuesIn(kEdges), [](const auto& test) {
    // Test names may hold letters, digits and underscores, so other characters become '_'. Two
    // descriptions must still differ after that.
    std::string n;
    for (const char* p = test.param.what; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST_F(GraphTest, BarAtTheRightEdgeLeavesTheNextLineAlone) {
    SetFillStyle(SolidFill, 15);
    Bar(632, 10, 1000, 10);
    for (int x = 0; x < 640; ++x) EXPECT_EQ(PlanePixel(x, 11), 0) << x;
    for (int x = 0; x < 632; ++x) EXPECT_EQ(PlanePixel(x, 10), 0) << x;
    for (int x = 632; x < 640; ++x) EXPECT_EQ(PlanePixel(x, 10), 15) << x;
}

// A line whose ends lie far off the screen shows exactly the on-screen pixels of the whole
// line, walked here step by step from its first end.
TEST_F(GraphTest, LinesFromFarAwayShowThePixelsOfTheWholeLine) {
    // The second case is the first with its ends exchanged. Rounding can depend on the end a line
    // starts from, so both directions are checked.
    struct Case {
        int x1, y1, x2, y2;
    } const cases[] = {
        {-3000, -1000, 3000, 1500}, {3000, 1500, -3000, -1000}, {-50, 9000, 700, -8000},
        {645, -7, -4000, 300},      {-20000, 2, 20000, 9},      {1, -20000, 30, 20000},
        {-999, -999, 999, 999},     {639, 349, -4999, -1},
    };
    for (const Case& c : cases) {
        ClearDevice();
        SetColor(7);
        Line(c.x1, c.y1, c.x2, c.y2);
        std::vector<int> expected(640 * 350, 0);
        const int dx = std::abs(c.x2 - c.x1), dy = std::abs(c.y2 - c.y1);
        const int sx = c.x2 >= c.x1 ? 1 : -1, sy = c.y2 >= c.y1 ? 1 : -1;
        const int major = std::max(dx, dy), minor = std::min(dx, dy);
        // err starts at half the longer distance and loses the shorter one at each step; below
        // zero the short axis moves too. In the first case 3000 falls to 500 and then to -2000, so
        // y first changes after the second pixel and err goes back up to 4000.
        int x = c.x1, y = c.y1, err = major / 2;
        for (int i = 0; i <= major; ++i) {
            // Each step is walked, on the screen or off it, so the rounding at the edge is that of
            // the whole line and not of a clipped one.
            if (x >= 0 && x < 640 && y >= 0 && y < 350) expected[static_cast<size_t>(y * 640 + x)] = 7;
            err -= minor;
            const bool stepMinor = err < 0;
            if (stepMinor) err += major;
            if (dx >= dy) {
                x += sx;
                if (stepMinor) y += sy;
            } else {
                y += sy;
                if (stepMinor) x += sx;
            }
        }
        // Differences are counted and reported once a line instead of pixel by pixel. The count in
        // shown guards against a case that misses the screen and would pass on an empty page.
        int wrong = 0, shown = 0;
        for (int py = 0; py < 350; ++py)
            for (int px = 0; px < 640; ++px) {
                wrong += PlanePixel(px, py) != expected[static_cast<size_t>(py * 640 + px)];
                shown += expected[static_cast<size_t>(py * 640 + px)] != 0;
            }
        EXPECT_EQ(wrong, 0) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        EXPECT_GT(shown, 0) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

// ---------------------------------------------------------------- XOR drawing

TEST_F(GraphTest, XorDrawingTwiceRestoresTheScreen) {
    std::mt19937 rng(3);
    for (int k = 0; k < 4; ++k)
        for (uint32_t i = 0; i < 28000; ++i) pc::Plane(k)[i] = static_cast<uint8_t>(rng());
    const std::string before = Grid(0, 0, 640, 350);
    SetWriteMode(XORPut);
    SetColor(11);
    // Kind 0 is a line and kind 1 a rectangle, both given by two points; kind 2 uses a and b
    // alone, as a relative step.
    struct Shape {
        int kind, a, b, c, d;
    } const shapes[] = {
        {0, 3, 4, 600, 300}, {0, 600, 4, 3, 300}, {0, 10, 10, 10, 10},     {0, -50, 20, 700, 25},
        {1, 5, 5, 5, 5},     {1, 5, 5, 6, 200},   {1, 630, 340, 700, 400}, {1, 20, 20, 300, 21},
        {2, 7, -3, 0, 0},    {2, 100, 200, 0, 0},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const Shape& s : shapes) {
            if (s.kind == 0) Line(s.a, s.b, s.c, s.d);
            if (s.kind == 1) Rectangle(s.a, s.b, s.c, s.d);
            if (s.kind == 2) {
                // Both passes must start from the same point, or the second would not retrace the
                // first.
                MoveTo(50, 60);
                LineRel(s.a, s.b);
                // The second step is the first one turned by a right angle: (100, 200) is followed
                // by (-200, 100).
                LineRel(-s.b, s.a);
            }
        }
        if (pass == 0) {
            EXPECT_NE(Grid(0, 0, 640, 350), before);
        }
    }
    EXPECT_EQ(Grid(0, 0, 640, 350), before);
    // The last shape ends at (-50, 360), outside the screen: the current point keeps its true
    // place although the drawing is clipped.
    EXPECT_EQ(GetX(), 50 + 100 - 200);
    EXPECT_EQ(GetY(), 60 + 200 + 100);
}

// ---------------------------------------------------------------- flood fill

// The 4-connected region of non-border pixels through the seed, found pixel by pixel.
std::vector<bool> ReferenceRegion(int sx, int sy, int border) {
    std::vector<bool> in(640 * 350, false);
    // A seed on the border gives an empty region, which means that the fill has to change nothing.
    if (PlanePixel(sx, sy) == border) return in;
    std::vector<std::pair<int, int>> todo = {{sx, sy}};
    // Marked when it goes onto the list and not when it is taken off, so no pixel is listed twice
    // and the list can't outgrow the page.
    in[static_cast<size_t>(sy * 640 + sx)] = true;
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        // The four sides count and the diagonals do not, so a border that touches only at its
        // corners still holds the fill back.
        const int nx[4] = {x + 1, x - 1, x, x}, ny[4] = {y, y, y + 1, y - 1};
        for (int i = 0; i < 4; ++i) {
            if (nx[i] < 0 || nx[i] >= 640 || ny[i] < 0 || ny[i] >= 350) continue;
            if (in[static_cast<size_t>(ny[i] * 640 + nx[i])] || PlanePixel(nx[i], ny[i]) == border) continue;
            in[static_cast<size_t>(ny[i] * 640 + nx[i])] = true;
            todo.push_back({nx[i], ny[i]});
        }
    }
    return in;
}

TEST_F(GraphTest, FloodFillCoversExactlyTheRegionOnAnyShape) {
    std::mt19937 rng(11);
    // Noise of several densities (mazes of short spans that overflow any small stack), a comb
    // and a spiral; the fill colour is the border colour or a colour of the inside as well.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        ClearDevice();
        const int border = 1 + round % 3;
        if (round < 5) {
            // The share of border pixels goes from 20 to 52 per cent over the five rounds. Some of
            // the other pixels get colour 5, which the fill must cross.
            const int density = 20 + 8 * round;
            for (int y = 0; y < 350; ++y)
                for (int x = 0; x < 640; ++x)
                    if (static_cast<int>(rng() % 100) < density)
                        PutPixel(x, y, border);
                    else if (rng() % 7 == 0)
                        PutPixel(x, y, 5);
        } else if (round == 5) {
            SetColor(border);
            // Each wall leaves one pixel open, at the bottom for x 1, 5, 9 and at the top for x 3,
            // 7, 11, so the space between them is a single long path up and down.
            for (int x = 1; x < 640; x += 2) Line(x, x % 4 == 1 ? 0 : 1, x, x % 4 == 1 ? 348 : 349);
        } else {
            SetColor(border);
            // Nested frames four pixels apart. The pixel cleared on the left side of each, just
            // below its corner, joins the space inside to the space outside.
            for (int i = 0; i < 80; i += 2) Rectangle(i * 2, i * 2, 639 - i * 2, 349 - i * 2 + (i % 4) * 0);
            for (int i = 0; i < 80; i += 2) PutPixel(i * 2, i * 2 + 1, 0);  // doors
        }
        const int sx = static_cast<int>(rng() % 640), sy = static_cast<int>(rng() % 350);
        // Worked out before the fill, because it reads the border from the planes that the fill
        // then changes.
        const std::vector<bool> region = ReferenceRegion(sx, sy, border);
        std::vector<int> before(640 * 350);
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) before[static_cast<size_t>(y * 640 + x)] = PlanePixel(x, y);
        // Odd rounds fill with the border colour itself. Even ones fill with 5, which the noise
        // already contains, so a 5 does not mean that a pixel has been filled.
        const int fill = round % 2 ? border : 5;
        SetFillStyle(SolidFill, fill);
        FloodFill(sx, sy, border);
        int wrong = 0;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x)
                wrong += PlanePixel(x, y) != (region[static_cast<size_t>(y * 640 + x)]
                                                  ? fill
                                                  : before[static_cast<size_t>(y * 640 + x)]);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(GraphTest, FloodFillFromTheBorderColourDoesNothing) {
    SetColor(4);
    Rectangle(10, 10, 20, 20);
    const std::string before = Grid(0, 0, 40, 40);
    SetFillStyle(SolidFill, 9);
    // The point (10, 15) is on the left side of the rectangle, so the seed itself has the border
    // colour.
    FloodFill(10, 15, 4);
    EXPECT_EQ(Grid(0, 0, 40, 40), before);
}

// ---------------------------------------------------------------- text

TEST_F(GraphTest, TextMeasuresScaleWithTheSize) {
    for (int size : {1, 2, 3, 10}) {
        SetTextStyle(DefaultFont, HorizDir, size);
        // The trailing space counts like any other character: at size 3 the width is 4 * 8 * 3 =
        // 96.
        EXPECT_EQ(TextWidth("Yes "), 4 * 8 * size);
        EXPECT_EQ(TextHeight("A"), 8 * size);
        EXPECT_EQ(TextWidth(""), 0);
    }
    SetTextStyle(DefaultFont, HorizDir, 0);  // sizes start at 1
    EXPECT_EQ(TextHeight("A"), 8);
}

// Size n is size 1 with every pixel an n x n block; the background stays as it was.
TEST_F(GraphTest, TextAtSizeNIsSizeOneScaledOverAnUntouchedBackground) {
    // Code 01h checks that control codes are drawn as glyphs; DBh and C5h are negative where char
    // is signed, so they would expose an unconverted table index.
    const std::string text = "Qj#%\x01\xDB\xC5";
    SetFillStyle(SolidFill, 6);
    Bar(0, 0, 639, 349);
    SetColor(12);
    OutTextXY(3, 2, text);
    for (int n : {2, 3}) {
        SetTextStyle(DefaultFont, HorizDir, n);
        const int ox = 5, oy = 20 + 40 * (n - 2);
        OutTextXY(ox, oy, text);
        // Pixel (7, 4) of the size 3 text, for example, must equal pixel (2, 1) of the size 1
        // text.
        for (int y = 0; y < 8 * n; ++y)
            for (int x = 0; x < TextWidth(text); ++x)
                ASSERT_EQ(PlanePixel(ox + x, oy + y), PlanePixel(3 + x / n, 2 + y / n))
                    << n << " " << x << "," << y;
    }
    // Glyph pixels come from the font, everything else keeps the bar's colour 6.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool on = (Font8x8['Q'][static_cast<size_t>(y)] >> (7 - x)) & 1;
            EXPECT_EQ(PlanePixel(3 + x, 2 + y), on ? 12 : 6);
        }
}

// ---------------------------------------------------------------- the font

TEST(Font, EveryCodeButTheBlanksHasAGlyphAndPrintableOnesDiffer) {
    for (int c = 0; c < 256; ++c) {
        const bool blank = c == 0 || c == 32 || c == 255;
        bool any = false;
        for (uint8_t row : Font8x8[static_cast<size_t>(c)]) any = any || row != 0;
        EXPECT_EQ(any, !blank) << "code " << c;
    }
    for (int a = 33; a < 127; ++a)
        for (int b = a + 1; b < 127; ++b)
            EXPECT_NE(Font8x8[static_cast<size_t>(a)], Font8x8[static_cast<size_t>(b)]) << a << " and " << b;
}

// Box lines must meet the neighbouring cell: the pixels on the cell's edge are exactly the
// rails of the arms leaving on that side (single: row or column 3; double: 2 and 4).
TEST(Font, BoxDrawingArmsMeetAtTheCellEdges) {
    struct Box {
        int code;
        int up, down, left, right;  // 0 none, 1 single, 2 double
    };
    const Box boxes[] = {
        {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0}, {0xB7, 0, 2, 1, 0},
        {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0}, {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0},
        {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0}, {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1},
        {0xC2, 0, 1, 1, 1}, {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
        {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2}, {0xCB, 0, 2, 2, 2},
        {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2}, {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1},
        {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1}, {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2},
        {0xD6, 0, 2, 0, 1}, {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
    };
    // A single arm is the value 10h, position 3 counted from bit 7; a double arm is 28h, positions
    // 2 and 4.
    auto rails = [](int kind) -> uint8_t {
        return kind == 0   ? 0
               : kind == 1 ? static_cast<uint8_t>(0x80 >> 3)
                           : static_cast<uint8_t>((0x80 >> 2) | (0x80 >> 4));
    };
    for (const Box& b : boxes) {
        const auto& glyph = Font8x8[static_cast<size_t>(b.code)];
        uint8_t leftEdge = 0, rightEdge = 0;  // row bits read down the first and last column
        for (int r = 0; r < 8; ++r) {
            // Row r becomes bit 7 - r, so a side edge reads from top to bottom as a font row does
            // from left to right, and both compare with the same rails.
            leftEdge =
                static_cast<uint8_t>(leftEdge | (((glyph[static_cast<size_t>(r)] >> 7) & 1) << (7 - r)));
            rightEdge = static_cast<uint8_t>(rightEdge | ((glyph[static_cast<size_t>(r)] & 1) << (7 - r)));
        }
        // Code C9h has double arms down and to the right: it needs 28h in the bottom row and on
        // the right edge, and 0 at the top and on the left.
        EXPECT_EQ(glyph[0], rails(b.up)) << std::hex << b.code;
        EXPECT_EQ(glyph[7], rails(b.down)) << std::hex << b.code;
        EXPECT_EQ(leftEdge, rails(b.left)) << std::hex << b.code;
        EXPECT_EQ(rightEdge, rails(b.right)) << std::hex << b.code;
    }
}

// Renders the printable characters as a person sees them and keeps docs/font.png in step.
TEST_F(GraphTest, PrintableAsciiScreenshotMatchesTheOneInTheDocs) {
    // Sixteen characters of 16 pixels across, six lines of 20 down and a margin of 8 all round
    // make 272 x 136. The 95 characters fill five lines and all but one place of the sixth.
    constexpr int kW = 16 * 8 * 2 + 16, kH = 6 * 10 * 2 + 16;
    SetFillStyle(SolidFill, 1);
    Bar(0, 0, kW - 1, kH - 1);
    SetColor(15);
    SetTextStyle(DefaultFont, HorizDir, 2);
    for (int c = 32; c < 127; ++c) {
        const int i = c - 32;
        OutTextXY(8 + (i % 16) * 16, 8 + (i / 16) * 20, std::string(1, static_cast<char>(c)));
    }
    std::vector<uint8_t> pixels(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            pixels[static_cast<size_t>(y * kW + x)] = static_cast<uint8_t>(PlanePixel(x, y));

    const std::string docs = std::string(JIGSAW_SOURCE_DIR) + "/docs/font.png";
    // Written into the build tree on each run, so the new picture is there to look at when the
    // comparison fails.
    const std::string built = std::string(JIGSAW_BINARY_DIR) + "/font.png";
    auto write = [&](const std::string& path) {
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        img.width = kW;
        img.height = kH;
        img.format = PNG_FORMAT_RGB_COLORMAP;
        img.colormap_entries = 16;
        uint8_t map[16 * 3];
        for (int i = 0; i < 16; ++i) {
            // The colour map comes from the palette registers as they are now, in the order red,
            // green, blue, so the pixels can stay plain colour numbers.
            const uint32_t rgb = pc::EgaToRgb(pc::PaletteRegister(i));
            map[i * 3] = static_cast<uint8_t>(rgb >> 16);
            map[i * 3 + 1] = static_cast<uint8_t>(rgb >> 8);
            map[i * 3 + 2] = static_cast<uint8_t>(rgb);
        }
        return png_image_write_to_file(&img, path.c_str(), 0, pixels.data(), kW, map) != 0;
    };
    ASSERT_TRUE(write(built));
    if (Updating()) {
        ASSERT_TRUE(write(docs));
    }
    // Compare as RGB so that the file's own palette order does not matter.
    auto readRgb = [](const std::string& path, std::vector<uint8_t>& out, png_uint_32& w, png_uint_32& h) {
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
        // Asking for plain RGB makes libpng expand the colour map. PNG_IMAGE_SIZE depends on the
        // format, so it has to be set before the buffer is sized.
        img.format = PNG_FORMAT_RGB;
        out.resize(PNG_IMAGE_SIZE(img));
        w = img.width;
        h = img.height;
        return png_image_finish_read(&img, nullptr, out.data(), 0, nullptr) != 0;
    };
    std::vector<uint8_t> a, b;
    png_uint_32 wa = 0, ha = 0, wb = 0, hb = 0;
    // The new picture is read back from its file too, so both sides go through the same
    // conversion.
    ASSERT_TRUE(readRgb(built, a, wa, ha));
    ASSERT_TRUE(readRgb(docs, b, wb, hb)) << "docs/font.png is missing: run with JIGSAW_UPDATE_FIXTURES=1";
    EXPECT_EQ(wa, wb);
    EXPECT_EQ(ha, hb);
    EXPECT_TRUE(a == b) << "docs/font.png differs from the font: run with JIGSAW_UPDATE_FIXTURES=1 and look";
}

}  // namespace
