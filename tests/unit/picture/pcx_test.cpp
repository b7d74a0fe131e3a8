// pcx_test.cpp: decoding PCX pictures into the display planes, their palettes, pages and sizes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <vector>

#include "support/model_fixture.h"

namespace {

using modeltest::MachineTest;
using testpcx::Header;
using testpcx::Picture;

// The colour number of a pixel of display page `pageStart` as the planes hold it.
int PixelAt(uint16_t pageStart, int x, int y) {
    // A screen line is 80 bytes a plane and the leftmost pixel is the highest bit. For x = 9, y =
    // 1 this is byte 81 of the page and bit 6. Plane k supplies bit k of the colour.
    int ofs = pageStart + y * 80 + x / 8, bit = 7 - x % 8, colour = 0;
    for (int k = 0; k < 4; ++k) colour |= ((pc::Plane(k)[ofs] >> bit) & 1) << k;
    return colour;
}

// A picture whose every pixel tells where it is, so a misplaced byte shows.
Picture Stripes(int width, int height) {
    // The colour is constant over the 8 pixels of a byte and goes up by one for each byte to the
    // right and each line down. A shift by one byte or one line thus changes the colour read; the
    // pattern repeats after 16 of either.
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.at(x, y) = static_cast<uint8_t>((x / 8 + y) % 16);
    return p;
}

// Gives the planes a known background, so that a byte still holding the value later counts as not
// written.
void FillPlanes(uint8_t value) {
    for (int k = 0; k < 4; ++k) std::fill(pc::Plane(k), pc::Plane(k) + pc::kPlaneSize, value);
}

// Copies all four planes in full, including what lies outside the visible page, for comparison
// after a load that must change nothing.
std::array<std::vector<uint8_t>, 4> PlanesNow() {
    std::array<std::vector<uint8_t>, 4> planes;
    for (int k = 0; k < 4; ++k)
        planes[static_cast<size_t>(k)].assign(pc::Plane(k), pc::Plane(k) + pc::kPlaneSize);
    return planes;
}

std::array<uint8_t, 16> RegistersNow() {
    std::array<uint8_t, 16> registers;
    for (int i = 0; i < 16; ++i) registers[static_cast<size_t>(i)] = pc::PaletteRegister(i);
    return registers;
}

// A picture of `rows` lines in colour 12 whose header palette is all 0xFF, so that a refused
// load that touched the palette registers would show.
std::vector<uint8_t> PaletteMarkedPicture(int rows) {
    Picture picture(640, rows, 12);
    Header h = testpcx::HeaderFor(picture);
    // With both top bits set in every channel, this palette would put 3Fh into all 16 registers.
    h.palette.fill(0xFF);
    return testpcx::Encode(picture, h);
}

class PcxTest : public MachineTest {
protected:
    void SetUp() override {
        // The base fixture has to be set up before EnterGraphics, which works on its machine.
        MachineTest::SetUp();
        EnterGraphics();
    }

    // GOOD.PCX, 350 lines of stripes, written and loaded: the screen a refused load must keep.
    void LoadGoodPicture() {
        Write("GOOD.PCX", testpcx::Encode(Stripes(640, 350)));
        LoadPicture("GOOD.PCX");
    }
};

TEST_F(PcxTest, DecodesAFullPictureIntoPageZero) {
    Picture p = Stripes(640, 350);
    Write("PIC.PCX", testpcx::Encode(p));
    LoadPicture("PIC.PCX");
    ASSERT_TRUE(picture::g.PictureLoaded);
    EXPECT_EQ(picture::g.PictureError, 0);
    // The samples take the first and last lines and columns, and columns 7 and 8 on either side of
    // a byte boundary.
    for (int y : {0, 1, 175, 349})
        for (int x : {0, 7, 8, 320, 639}) EXPECT_EQ(PixelAt(0, x, y), p.at(x, y)) << x << "," << y;
    EXPECT_EQ(picture::g.GraphMode, 1);
}

// Each row starts from a valid header and changes at most one field, so a refusal can be traced to
// that field.
TEST_F(PcxTest, HeaderFieldsAcceptedAndRefused) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(Header&);
        bool accepted;
    } cases[] = {
        {"maker 10", [](Header&) {}, true},
        {"maker 9", [](Header& h) { h.maker = 9; }, false},
        {"maker 11", [](Header& h) { h.maker = 11; }, false},
        {"version 0", [](Header& h) { h.version = 0; }, true},
        {"version 2", [](Header& h) { h.version = 2; }, true},
        {"version 3", [](Header& h) { h.version = 3; }, true},
        {"version 1", [](Header& h) { h.version = 1; }, false},
        {"version 4", [](Header& h) { h.version = 4; }, false},
        {"version 6", [](Header& h) { h.version = 6; }, false},
        {"encoding 0", [](Header& h) { h.encoding = 0; }, false},
        {"encoding 2", [](Header& h) { h.encoding = 2; }, false},
        {"bits 8", [](Header& h) { h.bitsPerPixel = 8; }, false},
        {"bits 2", [](Header& h) { h.bitsPerPixel = 2; }, false},
        {"planes 1", [](Header& h) { h.planes = 1; }, false},
        {"planes 3", [](Header& h) { h.planes = 3; }, false},
        {"planes 8", [](Header& h) { h.planes = 8; }, false},
        // Nothing else is looked at.
        {"odd xMin", [](Header& h) { h.xMin = 17; }, true},
    };
    Picture p(640, 350, 9);
    for (const Case& c : cases) {
        FillPlanes(0x5A);
        // Cleared by hand for each case, because a successful load leaves an earlier error
        // standing.
        picture::g.PictureError = 0;
        Header h = testpcx::HeaderFor(p);
        c.change(h);
        Write("PIC.PCX", testpcx::Encode(p, h));
        LoadPicture("PIC.PCX");
        EXPECT_EQ(picture::g.PictureLoaded, c.accepted) << c.what;
        EXPECT_EQ(picture::g.PictureError, c.accepted ? 0 : PictureHeaderRefused) << c.what;
        if (c.accepted)
            EXPECT_EQ(PixelAt(0, 100, 100), 9) << c.what;
        else
            EXPECT_EQ(pc::Plane(2)[4000], 0x5A) << c.what << ": nothing drawn";
    }
}

// Three channels of two bits make 64 combinations. A picture has 16 palette entries, so four files
// are loaded to try them all.
TEST_F(PcxTest, PaletteConvertsEveryTwoBitCombination) {
    // Each channel's top two bits give its EGA intensity: 1 the dim bit, 2 the bright one, 3 both.
    auto level = [](uint8_t ega, int bright, int dim) {
        // Joins the two separate bits of a channel into a number from 0 to 3. For red the bright
        // bit is bit 2 and the dim one bit 5, so 20h gives 1, 04h gives 2 and 24h gives 3.
        return ((ega >> bright) & 1) * 2 + ((ega >> dim) & 1);
    };
    for (int batch = 0; batch < 4; ++batch) {
        Picture p(640, 350);
        Header h = testpcx::HeaderFor(p);
        for (int i = 0; i < 16; ++i) {
            // Combination 27 is binary 011011: red 1, green 2, blue 3. Its EGA value is 20h for
            // dim red, 02h for bright green and 09h for both blue bits, together 2Bh.
            int combo = batch * 16 + i;
            int r = combo >> 4, g = (combo >> 2) & 3, b = combo & 3;
            // Low bits vary too: only the top two may count.
            h.palette[static_cast<size_t>(i * 3)] = static_cast<uint8_t>(r << 6 | (i * 7 & 0x3F));
            h.palette[static_cast<size_t>(i * 3 + 1)] = static_cast<uint8_t>(g << 6 | (i * 5 & 0x3F));
            h.palette[static_cast<size_t>(i * 3 + 2)] = static_cast<uint8_t>(b << 6 | (i * 3 & 0x3F));
        }
        Write("PAL.PCX", testpcx::Encode(p, h));
        LoadPicture("PAL.PCX");
        ASSERT_TRUE(picture::g.PictureLoaded);
        EXPECT_EQ(picture::g.PicturePalette.count, 16);
        for (int i = 0; i < 16; ++i) {
            int combo = batch * 16 + i;
            // The record keeps signed bytes; the cast makes the value comparable with the register
            // and usable for the bit tests.
            uint8_t ega = static_cast<uint8_t>(picture::g.PicturePalette.colors[i]);
            EXPECT_EQ(ega, pc::PaletteRegister(i)) << combo;
            EXPECT_EQ(level(ega, 2, 5), combo >> 4) << "red of " << combo;
            EXPECT_EQ(level(ega, 1, 4), (combo >> 2) & 3) << "green of " << combo;
            EXPECT_EQ(level(ega, 0, 3), combo & 3) << "blue of " << combo;
            // An EGA colour has six bits, so the top two must stay clear.
            EXPECT_EQ(ega & 0xC0, 0);
        }
    }
    // The record handed out must match the palette of the last file loaded, in its count and in
    // its 16 colours.
    PaletteRecord copy;
    GetPicturePalette(copy);
    EXPECT_EQ(copy.count, 16);
    EXPECT_EQ(std::vector<int8_t>(copy.colors, copy.colors + 16),
              std::vector<int8_t>(picture::g.PicturePalette.colors, picture::g.PicturePalette.colors + 16));
}

// Hand-made data for the run-length corner cases: a one-line picture, 2 bytes a plane.
std::vector<uint8_t> OneLine(int16_t bytesPerLine, std::vector<uint8_t> data) {
    Header h;
    h.yMax = 0;
    // The line length goes into the header independently of the data, so a run may be longer than
    // the line it starts in.
    h.bytesPerLine = bytesPerLine;
    std::vector<uint8_t> file = testpcx::HeaderBytes(h);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// A byte with both top bits set is a run count in its low six bits, and the byte after it is the
// value: C2h 33h writes 33h twice. In the second case C3h 44h writes three bytes into a two-byte
// line, and the extra one is not carried over: plane 1 begins with the next data byte, 01h.
TEST_F(PcxTest, RunLengthCornerCases) {
    struct Case {
        const char* what;
        int16_t bytesPerLine;
        std::vector<uint8_t> data;
        // Expected first four bytes of line 0 in planes 0..3.
        std::array<std::array<uint8_t, 4>, 4> planes;
    } cases[] = {
        {"C0h is one byte of value C0h",
         2,
         {0xC0, 0x11, 0xC0, 0x22, 0xC2, 0x33, 0xC1, 0xC0, 0xC1, 0xFF},
         {{{0xC0, 0x11, 0xEE, 0xEE},
           {0xC0, 0x22, 0xEE, 0xEE},
           {0x33, 0x33, 0xEE, 0xEE},
           {0xC0, 0xFF, 0xEE, 0xEE}}}},
        {"a run crossing the line end is written whole; the next plane starts afresh",
         2,
         {0xC3, 0x44, 0x01, 0x02, 0xC4, 0x55, 0x66, 0x77},
         {{{0x44, 0x44, 0x44, 0xEE},
           {0x01, 0x02, 0xEE, 0xEE},
           {0x55, 0x55, 0x55, 0x55},
           {0x66, 0x77, 0xEE, 0xEE}}}},
        {"a run of 63 in a short line",
         2,
         {0xFF, 0x99, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06},
         {{{0x99, 0x99, 0x99, 0x99},
           {0x01, 0x02, 0xEE, 0xEE},
           {0x03, 0x04, 0xEE, 0xEE},
           {0x05, 0x06, 0xEE, 0xEE}}}},
    };
    for (const Case& c : cases) {
        // EEh occurs in none of the data, so the expected EEh bytes mark places the decoder must
        // leave alone.
        FillPlanes(0xEE);
        Write("RLE.PCX", OneLine(c.bytesPerLine, c.data));
        LoadPicture("RLE.PCX");
        ASSERT_TRUE(picture::g.PictureLoaded) << c.what;
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(pc::Plane(k)[i], c.planes[static_cast<size_t>(k)][static_cast<size_t>(i)])
                    << c.what << ": plane " << k << " byte " << i;
        // Byte 80 is the start of the next screen line. The longest run here covers bytes 0 to 62
        // and must not come near it.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(pc::Plane(k)[80], 0xEE) << c.what;
    }
}

TEST_F(PcxTest, RunPastThePageWidthIsCutThere) {
    // 79 bytes a line: plane 0 has 78 bytes, then a run of 63 that would reach byte 140.
    std::vector<uint8_t> data = {0xFF, 0x99, 0xCF, 0x99, 0xFF, 0x77};
    // The other planes get 63 + 16 = 79 bytes of their own number, exactly one line. If the rest
    // of plane 0's long run were carried over, these bytes would be out of step.
    for (int k = 1; k < 4; ++k)
        data.insert(data.end(), {0xFF, static_cast<uint8_t>(k), 0xD0, static_cast<uint8_t>(k)});
    FillPlanes(0xEE);
    Write("WIDE.PCX", OneLine(79, data));
    LoadPicture("WIDE.PCX");
    ASSERT_TRUE(picture::g.PictureLoaded);
    EXPECT_EQ(pc::Plane(0)[77], 0x99);
    // The runs of 63 and 15 fill bytes 0 to 77, so the run of 77h begins at byte 78 and has room
    // for two bytes before the page edge.
    EXPECT_EQ(pc::Plane(0)[78], 0x77);
    EXPECT_EQ(pc::Plane(0)[79], 0x77);
    EXPECT_EQ(pc::Plane(0)[80], 0xEE) << "the next line is not written";
    for (int k = 1; k < 4; ++k) {
        EXPECT_EQ(pc::Plane(k)[78], k) << "plane " << k << " starts with the byte after the run";
        // Byte 79 lies within the screen line but beyond the picture's 79 bytes, so it keeps the
        // background.
        EXPECT_EQ(pc::Plane(k)[79], 0xEE);
    }
}

TEST_F(PcxTest, HalfWidthPictureLeavesTheRightHalf) {
    // 320 pixels are 40 bytes a plane, half of the 80 bytes in a screen line; lines must still be
    // placed 80 bytes apart.
    Picture p = Stripes(320, 350);
    Write("HALF.PCX", testpcx::Encode(p));
    FillPlanes(0xFF);  // colour 15 everywhere
    LoadPicture("HALF.PCX");
    ASSERT_TRUE(picture::g.PictureLoaded);
    for (int y : {0, 200, 349}) {
        for (int x : {0, 100, 319}) EXPECT_EQ(PixelAt(0, x, y), p.at(x, y));
        for (int x : {320, 500, 639}) EXPECT_EQ(PixelAt(0, x, y), 15);
    }
}

// The order of the cases matters, since each load starts in the mode the one before left. 349 and
// 350 are the two sides of the limit, and 199 after 479 shows that a lower picture brings the
// 350-line mode back.
TEST_F(PcxTest, HeightChoosesTheScreenMode) {
    struct Case {
        int16_t yMax;
        int16_t mode;
        int maxY;
    } cases[] = {{349, 1, 349}, {350, 2, 479}, {479, 2, 479}, {199, 1, 349}, {349, 1, 349}};
    for (const Case& c : cases) {
        Picture p(640, c.yMax + 1, 3);
        Write("TALL.PCX", testpcx::Encode(p));
        LoadPicture("TALL.PCX");
        ASSERT_TRUE(picture::g.PictureLoaded) << c.yMax;
        EXPECT_EQ(picture::g.GraphMode, c.mode) << c.yMax;
        EXPECT_EQ(picture::g.MaxY, c.maxY) << c.yMax;
        // Reads the picture's last line, which for yMax 479 exists only if the mode really
        // changed.
        EXPECT_EQ(PixelAt(0, 10, c.yMax), 3) << c.yMax;
    }
}

TEST_F(PcxTest, DataEndingEarlyIsRefusedAndNothingChanges) {
    LoadGoodPicture();
    ASSERT_TRUE(picture::g.PictureLoaded);
    auto before = PlanesNow();
    const std::array<uint8_t, 16> registers = RegistersNow();

    // Had a cut file been accepted, its 480 lines would change the mode and its palette the
    // registers, so every kind of early change is noticed.
    std::vector<uint8_t> whole = PaletteMarkedPicture(480);
    // The cuts leave an empty file, part of the header, the 128-byte header alone, one byte of
    // data, half the file, and all but the last byte. The last one means the whole data has to be
    // checked before anything is drawn.
    for (size_t keep :
         {size_t{0}, size_t{60}, size_t{128}, size_t{129}, whole.size() / 2, whole.size() - 1}) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(keep));
        Write("CUT.PCX", cut);
        picture::g.PictureError = 0;
        LoadPicture("CUT.PCX");
        EXPECT_FALSE(picture::g.PictureLoaded) << keep;
        EXPECT_EQ(picture::g.PictureError, PictureHeaderRefused) << keep;
        EXPECT_EQ(picture::g.GraphMode, 1) << keep << ": the mode stays";
        EXPECT_TRUE(PlanesNow() == before) << keep << ": nothing half drawn";
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(pc::PaletteRegister(i), registers[static_cast<size_t>(i)]) << keep;
    }
}

// Inherits the set-up and the good picture from PcxTest; the adapter alone differs.
class EgaPcxTest : public PcxTest {
protected:
    void Configure(pc::Config& config) override { config.adapter = pc::Adapter::EGA; }
};

// An EGA has no 480-line mode: a taller picture is refused before any mode change, with the
// screen, the palette and the mode as they were; a 350-line one still loads.
TEST_F(EgaPcxTest, ATallPictureIsRefusedBeforeAnyModeChange) {
    LoadGoodPicture();
    ASSERT_TRUE(picture::g.PictureLoaded);
    auto before = PlanesNow();
    const std::array<uint8_t, 16> registers = RegistersNow();
    // 351 lines is the smallest height over the limit and 480 the full height of the mode an EGA
    // does not have.
    for (int rows : {351, 480}) {
        SCOPED_TRACE(rows);
        Write("TALL.PCX", PaletteMarkedPicture(rows));
        LoadPicture("TALL.PCX");
        EXPECT_FALSE(picture::g.PictureLoaded);
        EXPECT_EQ(picture::g.PictureError, PictureNeedsVga);
        EXPECT_EQ(picture::g.GraphMode, 1);
        EXPECT_EQ(pc::VideoMode(), 0x10);
        EXPECT_TRUE(PlanesNow() == before) << "nothing drawn";
        for (int i = 0; i < 16; ++i) EXPECT_EQ(pc::PaletteRegister(i), registers[static_cast<size_t>(i)]);
    }
    // The refusals must not leave anything behind that would stop a fitting picture from loading.
    LoadPicture("GOOD.PCX");
    EXPECT_TRUE(picture::g.PictureLoaded);
}

TEST_F(PcxTest, ReadOnlyPictureLoads) {
    Write("RO.PCX", testpcx::Encode(Picture(640, 350, 6)));
    ::chmod(Path("RO.PCX").c_str(), 0444);
    LoadPicture("RO.PCX");
    EXPECT_TRUE(picture::g.PictureLoaded);
    EXPECT_EQ(PixelAt(0, 5, 5), 6);
    EXPECT_TRUE(FileExists("RO.PCX"));
}

// The extension may be left out, and neither letter case nor trailing spaces matter. Names with a
// folder are not opened, and a name of nothing but spaces counts like an empty one.
TEST_F(PcxTest, NamesAsTheLoaderOpensThem) {
    Write("PIC.PCX", testpcx::Encode(Picture(640, 350, 4)));
    ::mkdir(Path("A.B").c_str(), 0755);
    // The picture does exist in the folder, so "A.B\PIC" is refused for its form and not because
    // the file is absent.
    testpcx::WriteFile(Path("A.B/PIC.PCX"), testpcx::Encode(Picture(640, 350, 4)));
    struct Case {
        const char* name;
        bool opened;
    } cases[] = {
        {"PIC", true},
        {"PIC.PCX", true},
        {"pic.pcx", true},
        {"PIC.PCX   ", true},
        {"C:\\A.B\\PIC.PCX", false},
        {"A.B\\PIC", false},
        {"", false},
        {"   ", false},
        {"NONE.PCX", false},
        {"PIC.PCX.PCX", false},
    };
    for (const Case& c : cases) {
        // The error has to be cleared before each name, or a refusal would still show in the next
        // good case.
        picture::g.PictureError = 0;
        LoadPicture(c.name);
        EXPECT_EQ(picture::g.PictureLoaded, c.opened) << "'" << c.name << "'";
        EXPECT_EQ(picture::g.PictureError, c.opened ? 0 : PictureNotOpened) << "'" << c.name << "'";
    }
}

// PictureError keeps the first failure through a later good load. Code that wants the result of
// one load must clear it beforehand or look at PictureLoaded.
TEST_F(PcxTest, GoodLoadAfterRefusedOneKeepsTheError) {
    Picture p(640, 350, 2);
    Header h = testpcx::HeaderFor(p);
    h.planes = 1;
    Write("BAD.PCX", testpcx::Encode(p, h));
    Write("GOOD.PCX", testpcx::Encode(p));
    LoadPicture("BAD.PCX");
    EXPECT_EQ(picture::g.PictureError, PictureHeaderRefused);
    LoadPicture("GOOD.PCX");
    EXPECT_TRUE(picture::g.PictureLoaded);
    EXPECT_EQ(picture::g.PictureError, PictureHeaderRefused);
}

TEST_F(PcxTest, OversizedLinesAndPagesStayInsideTheirPlace) {
    // 100 bytes a plane line and 450 lines (Ymin -100): bytes past 80 and lines past the page
    // are dropped, and each line still starts where it should.
    Picture p = Stripes(800, 450);
    Header h = testpcx::HeaderFor(p);
    // The height comes from both fields: 349 - (-100) + 1 = 450 lines. The width of 800 pixels
    // gives 100 bytes a plane line, 20 more than the screen has.
    h.yMin = -100;
    h.yMax = 349;
    Write("BIG.PCX", testpcx::Encode(p, h));
    FillPlanes(0xEE);
    // The page has to be chosen before the load, which draws into the selected one; page 0 is
    // selected again afterwards.
    SelectPicturePage(1);
    LoadPicture("BIG.PCX");
    SelectPicturePage(0);
    ASSERT_TRUE(picture::g.PictureLoaded);
    for (int y : {0, 1, 349})
        for (int x : {0, 639}) EXPECT_EQ(PixelAt(kPage1Offset, x, y), p.at(x, y)) << x << "," << y;
    for (int k = 0; k < 4; ++k) {
        // The first byte after page 1 would be overwritten if the 100 surplus lines were drawn.
        EXPECT_EQ(pc::Plane(k)[kPage1Offset + kPageBytes350], 0xEE) << "past the page, plane " << k;
        EXPECT_EQ(pc::Plane(k)[0], 0xEE) << "page 0 untouched, plane " << k;
    }
}

TEST_F(PcxTest, TallPictureIntoPageOneStaysInsideThePlane) {
    // A 480-line picture sent to page 1 switches to the one-page mode; what does not fit in the
    // plane above page 1's start is dropped.
    Picture p = Stripes(640, 480);
    Write("TALL.PCX", testpcx::Encode(p));
    SelectPicturePage(1);
    LoadPicture("TALL.PCX");
    SelectPicturePage(0);
    ASSERT_TRUE(picture::g.PictureLoaded);
    EXPECT_EQ(picture::g.GraphMode, 2);
    // The division gives the number of whole 80-byte lines between the start of page 1 and the end
    // of the 65536-byte plane; less one, it is the number of the last of them.
    int lastLine = (65536 - kPage1Offset) / 80 - 1;
    EXPECT_EQ(PixelAt(kPage1Offset, 9, lastLine), p.at(9, lastLine));
}

TEST_F(PcxTest, CopyPageCopiesOnePageOfEachPlane) {
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 65536; ++i) pc::Plane(k)[i] = static_cast<uint8_t>(i * 7 + k * 31);
    auto before = PlanesNow();
    // Index 2 selects the sequencer's map mask, and 0Bh enables writing to planes 0, 1 and 3. The
    // copy has to reach plane 2 all the same and then restore this mask.
    pc::Out(0x3C4, 2);
    pc::Out(0x3C5, 0x0B);
    CopyPage(0, 1);
    for (int k = 0; k < 4; ++k) {
        // 27999 is the last byte of a 350-line page, 350 * 80 - 1; the byte after the page is
        // checked next and must keep its old value.
        for (int i : {0, 1, 27999})
            EXPECT_EQ(pc::Plane(k)[kPage1Offset + i], before[static_cast<size_t>(k)][static_cast<size_t>(i)])
                << k << " " << i;
        EXPECT_EQ(pc::Plane(k)[kPage1Offset + kPageBytes350],
                  before[static_cast<size_t>(k)][kPage1Offset + kPageBytes350]);
        EXPECT_TRUE(std::equal(before[static_cast<size_t>(k)].begin(),
                               before[static_cast<size_t>(k)].begin() + kPage1Offset, pc::Plane(k)))
            << "page 0 of plane " << k << " unchanged";
    }
    // The mask is found by probing the planes instead of reading the port.
    EXPECT_EQ(ProbePlaneMask(0), 0x0B) << "the map mask is put back";
}

// The probe has to work on display memory that is in use, so it must report the mask and also put
// back the byte it tried, in all four planes. Mask 0, where no plane takes a write, is among the
// cases.
TEST_F(PcxTest, PlaneProbeFindsTheMaskAndLeavesNoMark) {
    for (uint8_t mask : std::initializer_list<uint8_t>{0x0F, 0x01, 0x0A, 0x00, 0x07}) {
        // The planes get 13h, 23h, 33h and 43h, all different, so a byte restored from the wrong
        // plane is noticed.
        for (int k = 0; k < 4; ++k) pc::Plane(k)[100] = static_cast<uint8_t>(0x10 * (k + 1) + 3);
        pc::Out(0x3C4, 2);
        pc::Out(0x3C5, mask);
        EXPECT_EQ(ProbePlaneMask(100), mask);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(pc::Plane(k)[100], 0x10 * (k + 1) + 3) << int(mask) << " " << k;
    }
}

// The header is made to disagree with the 640 by 480 picture, which shows that the answer comes
// from its fields. They are returned as they stand: xMin 5 is not subtracted from 319, and no one
// is added.
TEST_F(PcxTest, PictureSizeFromTheHeader) {
    Picture p(640, 480);
    Header h = testpcx::HeaderFor(p);
    h.xMax = 319;
    h.yMax = 199;
    h.xMin = 5;
    h.maker = 0;  // the header is not tested
    Write("SIZE.PCX", testpcx::Encode(p, h));
    struct Case {
        const char* name;
        int16_t x, y;
    } cases[] = {
        {"SIZE.PCX", 319, 199},
        {"size", 319, 199},
        {"Size.pcx", 319, 199},
        {"MISSING", 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that the zeros for a missing file are really stored by the call.
        int16_t x = -1, y = -1;
        GetPictureSize(c.name, x, y);
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(y, c.y) << c.name;
    }
    // 20 bytes are too few for a header, though they reach past the two size fields. Had these
    // been used, both sizes would be 0A0Ah, or 2570, instead of 0.
    Write("SHORT.PCX", std::vector<uint8_t>(20, 10));
    int16_t x = -1, y = -1;
    GetPictureSize("SHORT", x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(PcxTest, GarbledFilesNeverReachPastTheirPage) {
    // Random damage to a good file, sizes from the header at their extremes included: every
    // load either refuses or decodes, and page 1 of the 350-line mode (beyond page 0) and the
    // bytes after it never change when page 0 is the target.
    Picture p = Stripes(640, 350);
    std::vector<uint8_t> good = testpcx::Encode(p);
    // A fixed seed gives the same 300 files on every run, so the round number in a failure message
    // is enough to repeat it. The unsigned arithmetic wraps round by definition.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    // The values lie on and beside the limits the decoder works with (80 bytes a line, 350 and 480
    // lines) and at the ends of the 16-bit range.
    const int16_t extremes[] = {-32768, -1, 0, 1, 79, 80, 81, 349, 350, 479, 480, 32767};
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> file = good;
        int damage = static_cast<int>(next() % 8);
        for (int i = 0; i < damage; ++i) file[next() % file.size()] = static_cast<uint8_t>(next());
        // These are the header offsets of yMin, yMax and bytes per line; each is replaced in about
        // one round out of three.
        for (int field : {6, 10, 66})
            if (next() % 3 == 0) {
                int16_t v = extremes[next() % (sizeof extremes / sizeof extremes[0])];
                // Stored low byte first: 350 is 015Eh and becomes 5Eh, 01h; -1 becomes FFh twice.
                file[static_cast<size_t>(field)] = static_cast<uint8_t>(v & 0xFF);
                file[static_cast<size_t>(field + 1)] = static_cast<uint8_t>((v >> 8) & 0xFF);
            }
        // The new length is smaller than the old one and may be 0, so an empty file is possible
        // too.
        if (next() % 4 == 0) file.resize(next() % file.size());
        Write("G.PCX", file);
        // An earlier round may have ended in the 480-line mode, so each one sets the 350-line mode
        // again. The marks follow afterwards, because setting a mode can clear the planes.
        picture::g.GraphMode = 1;
        InitGraphics();
        for (int k = 0; k < 4; ++k)
            std::fill(pc::Plane(k) + kPageBytes350, pc::Plane(k) + pc::kPlaneSize, 0xA5);
        LoadPicture("G.PCX");
        if (picture::g.GraphMode != 1) continue;  // a tall picture owns the whole plane
        for (int k = 0; k < 4; ++k)
            ASSERT_TRUE(std::all_of(pc::Plane(k) + kPageBytes350, pc::Plane(k) + pc::kPlaneSize,
                                    [](uint8_t b) { return b == 0xA5; }))
                << "round " << round << ", plane " << k;
    }
}

}  // namespace
