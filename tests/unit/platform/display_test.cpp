// display_test.cpp: display planes, pages, registers and the frame the back ends show.
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

// INT 10h with these registers; gives them as it left them.
pc::Regs Video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, void* ptr = nullptr) {
    // Arguments left out go in as zero, so a call that gives only AX also clears BX and CX. The
    // rows below that check whether a function touched BX or CX pass their own marker values
    // instead.
    pc::Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.ptr = ptr;
    pc::Intr(0x10, r);
    return r;
}

// The mode widens to 16 bits, so AH is 0, the set-mode function, and AL carries the whole byte,
// bit 7 included: 0x90 goes in as AX = 0090h.
void SetMode(uint8_t mode) {
    Video(mode);
}

// Function 0Fh answers with the columns in AH and the mode in AL, so only the low byte is taken:
// 5003h gives 3.
uint8_t GetMode() {
    return Video(0x0F00).al();
}

pc::Config OnAdapter(pc::Adapter adapter) {
    pc::Config cfg;
    cfg.adapter = adapter;
    return cfg;
}

// A word written to 3C4h puts its low byte in the index and its high byte in the register chosen:
// mask 0x0A becomes 0A02h, map mask = planes 1 and 3. The mask stays set afterwards. The value
// reaches the planes unaltered only in write mode 0 with a full bit mask, so this helper relies on
// the state a mode set leaves.
void WritePlanes(uint16_t ofs, uint8_t mask, uint8_t value) {
    pc::OutW(0x3C4, static_cast<uint16_t>(0x02 | (mask << 8)));
    pc::VgaWrite(ofs, value);
}

// Index 4 of 3CEh selects the one plane a read returns: plane 2 is sent as 0204h. The selection
// stays until the next call.
uint8_t ReadPlane(int plane, uint16_t ofs) {
    pc::OutW(0x3CE, static_cast<uint16_t>(0x04 | (plane << 8)));
    return pc::VgaRead(ofs);
}

// Port 3C0h takes index and data in turn, and reading 3DAh makes the next write an index. An index
// below 20h has bit 5 clear, which blanks the picture, so the last two lines go back to the index
// state and write 20h to show it again. Without them CurrentFrame() would give black.
void SetPalette(uint8_t index, uint8_t colour) {
    pc::In(0x3DA);
    pc::Out(0x3C0, index);
    pc::Out(0x3C0, colour);
    pc::In(0x3DA);
    pc::Out(0x3C0, 0x20);
}

TEST(Display, StartsInTextModeThree) {
    TestMachine m;
    EXPECT_EQ(GetMode(), 3);
    EXPECT_TRUE(pc::CurrentFrame().textMode);
    // The BIOS data area keeps the CRT controller's base port at 40h:63h; 3D4h is the colour
    // address, 3B4h the mono one.
    EXPECT_EQ(pc::PeekW(0x40, 0x63), 0x3D4);
}

TEST(Display, PixelBitsComeFromTheFourPlanesLeftmostInTheTopBit) {
    TestMachine m;
    SetMode(0x10);
    // colour 0b1010 (10) at x = 0 and colour 0b0101 (5) at x = 7 of line 2
    const uint16_t ofs = 2 * 80;
    // Both writes go to the same byte, 160. Mask 0x0A sets bit 7 in planes 1 and 3, then mask 0x05
    // sets bit 0 in planes 0 and 2 and leaves the other two planes alone. Pixel 0 thus reads 1010b
    // = 10 and pixel 7 reads 0101b = 5.
    WritePlanes(ofs, 0x0A, 0x80);
    WritePlanes(ofs, 0x05, 0x01);
    EXPECT_EQ(m.Pixel(0, 2), 10);
    EXPECT_EQ(m.Pixel(7, 2), 5);
    EXPECT_EQ(m.Pixel(1, 2), 0);
    EXPECT_EQ(ReadPlane(1, ofs), 0x80);
    EXPECT_EQ(ReadPlane(0, ofs), 0x01);
    EXPECT_EQ(ReadPlane(3, ofs), 0x80);
    EXPECT_EQ(ReadPlane(2, ofs), 0x01);
}

TEST(Display, MapMaskLimitsWritesToTheEnabledPlanes) {
    TestMachine m;
    SetMode(0x10);
    WritePlanes(100, 0x0F, 0xFF);
    WritePlanes(100, 0x04, 0x00);  // only plane 2 cleared
    EXPECT_EQ(m.Pixel(100 % 80 * 8, 100 / 80), 0x0B);
    EXPECT_EQ(pc::Plane(2)[100], 0);
    EXPECT_EQ(pc::Plane(1)[100], 0xFF);
}

TEST(Display, PageOneIsShownFromOffset8000hWhenTheStartAddressSaysSo) {
    TestMachine m;
    SetMode(0x10);
    WritePlanes(0x8000 + 5 * 80 + 1, 0x0F, 0xFF);  // page 1, line 5, pixels 8..15: colour 15
    // The byte is in memory but outside the page on show, where the same place is still blank.
    EXPECT_EQ(m.Pixel(8, 5), 0);
    // The low byte is the CRT controller's index, the high byte its data: 800Ch puts 80h in
    // register 0Ch, and 000Dh puts 0 in register 0Dh, together 8000h.
    pc::OutW(0x3D4, 0x800C);  // start address high byte
    pc::OutW(0x3D4, 0x000D);
    EXPECT_EQ(pc::DisplayStart(), 0x8000);
    EXPECT_EQ(m.Pixel(8, 5), 15);
    EXPECT_EQ(m.Pixel(15, 5), 15);
    EXPECT_EQ(m.Pixel(16, 5), 0);
}

TEST(Display, ModesGiveTheirHeightsAndAdaptersRefuseWhatTheyLack) {
    struct Case {
        pc::Adapter adapter;
        uint8_t mode;
        uint8_t expected;  // the mode afterwards
        int height;
    };
    // A refused mode leaves the machine in its start mode, which is 3 on the colour adapters and 7
    // on Hercules.
    const Case cases[] = {
        {pc::Adapter::VGA, 0x10, 0x10, 350},      {pc::Adapter::VGA, 0x12, 0x12, 480},
        {pc::Adapter::EGA, 0x10, 0x10, 350},      {pc::Adapter::EGA, 0x12, 0x03, 350},
        {pc::Adapter::CGA, 0x10, 0x03, 350},      {pc::Adapter::MCGA, 0x12, 0x03, 350},
        {pc::Adapter::Hercules, 0x10, 0x07, 350},
    };
    for (const Case& c : cases) {
        TestMachine m(OnAdapter(c.adapter));
        SetMode(c.mode);
        EXPECT_EQ(GetMode(), c.expected) << static_cast<int>(c.adapter) << " mode " << int(c.mode);
        // Heights are compared for graphics modes alone; the 350 in the rows that end in mode 3 or
        // 7 is not looked at.
        if (c.expected >= 0x10) {
            EXPECT_EQ(pc::CurrentFrame().height, c.height);
        }
    }
}

TEST(Display, ModeSetClearsThePlanesUnlessBitSevenIsSet) {
    TestMachine m;
    SetMode(0x10);
    WritePlanes(0, 0x0F, 0xFF);
    // 90h is mode 10h with bit 7 set: the mode is set again but the planes keep their bytes, so
    // the white pixel stays until the plain 10h below wipes it.
    SetMode(0x90);
    EXPECT_EQ(m.Pixel(0, 0), 15);
    SetMode(0x10);
    EXPECT_EQ(m.Pixel(0, 0), 0);
}

TEST(Display, PaletteRegistersHoldSixBitColoursShownAsRgb) {
    struct Case {
        uint8_t ega;
        uint32_t rgb;
    };
    // Bits 0 to 2 give blue, green and red at AAh, and bits 3 to 5 add 55h to the same three. 14h
    // = 010100b is red AAh and green 55h, so AA5500; 39h = 111001b is blue AAh + 55h = FFh with
    // 55h of red and green, so 5555FF.
    const Case cases[] = {
        {0x00, 0x000000}, {0x01, 0x0000AA}, {0x02, 0x00AA00}, {0x04, 0xAA0000},
        {0x14, 0xAA5500}, {0x07, 0xAAAAAA}, {0x38, 0x555555}, {0x3F, 0xFFFFFF},
        {0x09, 0x0000FF}, {0x39, 0x5555FF}, {0x24, 0xFF0000},
    };
    TestMachine m;
    SetMode(0x10);
    for (const Case& c : cases) {
        EXPECT_EQ(pc::EgaToRgb(c.ega), c.rgb) << int(c.ega);
        SetPalette(3, c.ega);
        EXPECT_EQ(pc::PaletteRegister(3), c.ega);
        EXPECT_EQ(pc::CurrentFrame().rgb[3], c.rgb);
    }
}

TEST(Display, VideoBiosPaletteFunctionsFollowTheAdapter) {
    // Registers 0..15 keep six bits, 10h..14h eight; register 11h is the border. Only a VGA
    // reads them back; an adapter without an attribute controller has none of it.
    static uint8_t kAll[17] = {0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8, 0xF7,
                               0xF6, 0xF5, 0xF4, 0xF3, 0xF2, 0xF1, 0xF0, 0xAB};
    // Each row makes one setting call and one reading call on a fresh machine. The last two fields
    // look at the registers directly, so a setting is still checked on adapters whose BIOS cannot
    // read it back.
    struct Case {
        const char* what;
        pc::Adapter adapter;
        uint16_t setAx, setBx;
        uint8_t* table;  // for function 1002h
        uint16_t getAx, getBx;
        uint16_t gotBx;  // BX after the read
        uint8_t reg3, border;
    };
    using A = pc::Adapter;
    // In BX the register number is BL and the value BH: 7F03h sets register 3 to 7Fh, kept as 3Fh,
    // and 1007h gives back 3F03h. From kAll, register 3 takes FCh, cut to 3Ch, and the seventeenth
    // byte, ABh, is the border. Where a read is not supported BX comes back as it went in, and an
    // untouched register 3 holds 3.
    const Case cases[] = {
        {"register, six bits", A::VGA, 0x1000, 0x7F03, nullptr, 0x1007, 0x0003, 0x3F03, 0x3F, 0x00},
        {"register 12h, eight bits", A::VGA, 0x1000, 0x9A12, nullptr, 0x1007, 0x0012, 0x9A12, 0x03, 0x00},
        {"register 11h is the border", A::VGA, 0x1000, 0xC511, nullptr, 0x1008, 0x0000, 0xC500, 0x03, 0xC5},
        {"past register 14h", A::VGA, 0x1000, 0x2A15, nullptr, 0x1007, 0x0015, 0x0015, 0x03, 0x00},
        {"border", A::VGA, 0x1001, 0x2200, nullptr, 0x1008, 0x0000, 0x2200, 0x03, 0x22},
        {"all and the border", A::VGA, 0x1002, 0x0000, kAll, 0x1007, 0x0003, 0x3C03, 0x3C, 0xAB},
        {"all without a table", A::VGA, 0x1002, 0x0000, nullptr, 0x1007, 0x0003, 0x0303, 0x03, 0x00},
        {"a sub-function of no use", A::VGA, 0x1003, 0x0103, nullptr, 0x1007, 0x0003, 0x0303, 0x03, 0x00},
        {"EGA sets, reads nothing", A::EGA, 0x1000, 0x0103, nullptr, 0x1007, 0x0003, 0x0003, 0x01, 0x00},
        {"EGA border", A::EGA, 0x1001, 0x2200, nullptr, 0x1008, 0x0000, 0x0000, 0x03, 0x22},
        {"EGA mono sets", A::EGAMono, 0x1002, 0x0000, kAll, 0x1007, 0x0003, 0x0003, 0x3C, 0xAB},
        {"CGA has none", A::CGA, 0x1000, 0x0103, nullptr, 0x1007, 0x0003, 0x0003, 0x03, 0x00},
        {"Hercules has none", A::Hercules, 0x1002, 0x0000, kAll, 0x1007, 0x0003, 0x0003, 0x03, 0x00},
    };
    for (const Case& c : cases) {
        TestMachine m(OnAdapter(c.adapter));
        Video(c.setAx, c.setBx, 0, c.table);
        EXPECT_EQ(Video(c.getAx, c.getBx).bx, c.gotBx) << c.what;
        EXPECT_EQ(pc::PaletteRegister(3), c.reg3) << c.what;
        EXPECT_EQ(pc::BorderColour(), c.border) << c.what;
    }
}

TEST(Display, VideoBiosTellsTheAdapterAndTheMode) {
    struct Case {
        const char* what;
        pc::Adapter adapter;
        uint16_t ax, bx;
        uint16_t gotAx, gotBx, gotCx;  // CX goes in as FFFFh
    };
    using A = pc::Adapter;
    // The inputs double as markers: a CX still FFFFh or a BX unchanged shows that the call left it
    // alone. Function 1A00h puts 1Ah in AL only where it is supported, which is how a program
    // tells a VGA from an EGA. Function 0Fh writes the page to BH and keeps BL, so 1234h becomes
    // 0034h.
    const Case cases[] = {
        {"EGA information, VGA", A::VGA, 0x1200, 0x0010, 0x1200, 0x0003, 0x0009},
        {"EGA information, EGA", A::EGA, 0x1200, 0x0010, 0x1200, 0x0003, 0x0009},
        {"EGA information, mono", A::EGAMono, 0x1200, 0x0010, 0x1200, 0x0103, 0x0009},
        {"EGA information, CGA", A::CGA, 0x1200, 0x0010, 0x1200, 0x0010, 0xFFFF},
        {"another alternate select", A::VGA, 0x1200, 0x0020, 0x1200, 0x0020, 0xFFFF},
        {"display combination, VGA", A::VGA, 0x1A00, 0xFFFF, 0x1A1A, 0x0008, 0xFFFF},
        {"display combination, MCGA", A::MCGA, 0x1A00, 0xFFFF, 0x1A1A, 0x000C, 0xFFFF},
        {"display combination, EGA", A::EGA, 0x1A00, 0xFFFF, 0x1A00, 0xFFFF, 0xFFFF},
        {"display combination set", A::VGA, 0x1A01, 0xFFFF, 0x1A01, 0xFFFF, 0xFFFF},
        {"mode and columns", A::VGA, 0x0F00, 0xFFFF, 0x5003, 0x00FF, 0xFFFF},
        {"mode and columns, Hercules", A::Hercules, 0x0F00, 0x1234, 0x5007, 0x0034, 0xFFFF},
        {"a function of no use", A::VGA, 0x0B00, 0x1234, 0x0B00, 0x1234, 0xFFFF},
    };
    for (const Case& c : cases) {
        TestMachine m(OnAdapter(c.adapter));
        const pc::Regs r = Video(c.ax, c.bx, 0xFFFF);
        EXPECT_EQ(r.ax, c.gotAx) << c.what;
        EXPECT_EQ(r.bx, c.gotBx) << c.what;
        EXPECT_EQ(r.cx, c.gotCx) << c.what;
    }
}

TEST(Display, TeletypeWritesOnTheTextScreenOnly) {
    TestMachine m;
    // A, carriage return (not kept), B
    for (const uint16_t ax : {uint16_t{0x0E41}, uint16_t{0x0E0D}, uint16_t{0x0E42}}) Video(ax);
    EXPECT_EQ(*pc::CurrentFrame().text, "AB");
    SetMode(0x10);
    // In a graphics mode the letter C is dropped, and the text screen's contents outlast the mode
    // change.
    Video(0x0E43);
    EXPECT_EQ(*pc::CurrentFrame().text, "AB");
}

TEST(Display, AttributeWritesWithoutTheStatusReadGoToTheWrongPlace) {
    TestMachine m;
    SetMode(0x10);
    // The status read puts port 3C0h in its index state, so the 02h that follows is taken as an
    // index.
    pc::In(0x3DA);
    pc::Out(0x3C0, 0x02);                      // index 2, picture off
    EXPECT_EQ(pc::CurrentFrame().rgb[7], 0u);  // blanked while the index lacks bit 5
    // A second index written without reading 3DAh lands as data in register 2.
    pc::Out(0x3C0, 0x05);
    EXPECT_EQ(pc::PaletteRegister(2), 0x05);
    pc::In(0x3DA);
    pc::Out(0x3C0, 0x20);
    // Register 7 was hidden, not changed, so its grey is back as soon as an index with bit 5 is
    // written.
    EXPECT_EQ(pc::CurrentFrame().rgb[7], 0xAAAAAAu);
}

// A program that waits for the retrace to begin or to end polls this bit; since it flips from one
// read to the next, such a loop finishes. Which value comes first is left open.
TEST(Display, RetraceBitChangesOnEveryStatusRead) {
    TestMachine m;
    const uint8_t a = pc::In(0x3DA) & 0x08;
    const uint8_t b = pc::In(0x3DA) & 0x08;
    EXPECT_NE(a, b);
}

TEST(Display, WriteModeTwoAndTheBitMaskSetSinglePixels) {
    TestMachine m;
    SetMode(0x12);
    pc::OutW(0x3C4, 0x0F02);
    pc::OutW(0x3CE, 0x0205);  // write mode 2
    // Bit 7 is the leftmost pixel, so 20h, bit 5, is pixel 2.
    pc::OutW(0x3CE, 0x2008);  // bit mask: pixel 2 of the byte
    // Bits outside the mask are written back from the latches, not from memory. Without this read
    // the neighbours of pixel 2 would take whatever was latched before.
    pc::VgaRead(80);          // load the latches
    pc::VgaWrite(80, 0x0C);
    EXPECT_EQ(m.Pixel(2, 1), 12);
    EXPECT_EQ(m.Pixel(1, 1), 0);
    EXPECT_EQ(m.Pixel(3, 1), 0);
    EXPECT_EQ(pc::CurrentFrame().height, 480);
}

TEST(Display, ScreenshotIsAnIndexedPngOfTheScreenSize) {
    TestMachine m;
    SetMode(0x10);
    const std::string path = m.Dir() + "/shot.png";
    ASSERT_TRUE(m.Screenshot(path));
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // 33 bytes take in the 8-byte signature and the whole IHDR chunk: 4 of length, 4 of type, 13
    // of data, 4 of CRC. The data therefore starts at byte 16, its numbers stored high byte first.
    unsigned char h[33];
    ASSERT_EQ(fread(h, 1, sizeof h, f), sizeof h);
    fclose(f);
    // IHDR: width, height, bit depth 8, colour type 3
    EXPECT_EQ((h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19], 640);
    EXPECT_EQ((h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23], 350);
    EXPECT_EQ(h[24], 8);
    EXPECT_EQ(h[25], 3);
}

}  // namespace
