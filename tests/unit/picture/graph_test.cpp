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

namespace {

class QuietHost : public pc::Host {
public:
    uint64_t nowUs = 0;
    uint64_t NowUs() override { return nowUs; }
    bool NextEvent(pc::HostEvent&) override { return false; }
    void Wait(uint64_t deadlineUs, bool, bool idle) override {
        if (deadlineUs > nowUs) nowUs = deadlineUs;
        else if (idle) nowUs += 1000;
    }
    void Present(const pc::Frame&) override {}
    void Tone(double) override {}
};

constexpr uint32_t kPage1 = 0x8000;

// A pixel read straight from the planes (not through GetPixel): bit 7 is the leftmost pixel,
// plane k holds bit k of the colour.
int PlanePixel(int x, int y, int page = 0) {
    const uint32_t ofs = (page ? kPage1 : 0) + static_cast<uint32_t>(y) * 80 + static_cast<uint32_t>(x / 8);
    int c = 0;
    for (int k = 0; k < 4; ++k) c |= ((pc::Plane(k)[ofs] >> (7 - x % 8)) & 1) << k;
    return c;
}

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
        std::ofstream(FixturePath(name)) << "# " << about << "\n" << actual;
        return;
    }
    const std::string expected = ReadGridFixture(name);
    ASSERT_FALSE(expected.empty()) << "missing fixture " << name;
    EXPECT_EQ(expected, actual) << name << " (" << about << ")\nactual:\n" << actual;
}

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override { Start(pc::Adapter::VGA, EGA, EGAHi); }

    // A fresh machine with graphics started; the result of InitGraph is kept.
    int16_t Start(pc::Adapter adapter, int16_t driver, int16_t mode) {
        pc::Config config;
        config.adapter = adapter;
        pc::Boot(config, host_);
        (void)GraphResult();
        InitGraph(driver, mode, "");
        return GraphResult();
    }

    QuietHost host_;
};

// ---------------------------------------------------------------- scenes against fixtures

void SceneLineOctants() {
    const int cx = 12, cy = 12;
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
    LineRel(0, 8);
    LineRel(4, -8);
}

void SceneRectangleXor() {
    SetFillStyle(SolidFill, 5);
    Bar(0, 0, 15, 7);
    SetWriteMode(XORPut);
    SetColor(3);
    Rectangle(2, 1, 17, 8);    // crosses the bar's edge: 5 xor 3 inside, 0 xor 3 outside
    Rectangle(19, 9, 19, 9);   // a single point
    Rectangle(19, 0, 19, 6);   // a vertical bar of one pixel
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
    SetFillPattern(checker, 2);
    FloodFill(33, 10, 15);
    SetColor(12);
    Line(0, 15, 43, 15);  // not the border colour either: the outside fill runs over it
    SetFillStyle(SolidFill, 6);
    FloodFill(42, 2, 15);  // outside both triangles: the rest of the screen up to them
}

void SceneTextJustify() {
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
    static uint8_t block[64];
    ASSERT_LE(ImageSize(3, 1, 12, 3), sizeof block);
    GetImage(3, 1, 12, 3, block);
    // Targets over a background of 10 above 5.
    SetFillStyle(SolidFill, 10);
    Bar(0, 5, 69, 6);
    SetFillStyle(SolidFill, 5);
    Bar(0, 7, 69, 8);
    for (int mode = CopyPut; mode <= NotPut; ++mode) PutImage(1 + 13 * mode, 5, block, mode);
}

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
    {"flood_triangles.txt", "triangles in 15 filled solid 4 and checkerboard 2, the outside in 6", 0, 0, 44, 16,
     SceneFloodTriangles},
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

INSTANTIATE_TEST_SUITE_P(Scenes, SceneTest, ::testing::ValuesIn(kScenes), [](const auto& info) {
    std::string n = info.param.name;
    return n.substr(0, n.find('.'));
});

}  // namespace
