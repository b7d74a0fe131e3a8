// mouse_test.cpp: the INT 33h driver: presence, show count, positions, buttons, limits, pointer shape.
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

// Calls the mouse driver through INT 33h and checks its answers against what the simulated host
// pointer did. Mouse loads the registers, with the function number in AX, and returns them as the
// driver left them. SetMode picks the screen mode through INT 10h, and the tests that need a
// particular mode set it before the reset, because the pointer's range and centre depend on it.
// Movement and buttons come in through TestMachine and are read back with function 3, while the
// pointer's look is read from the current frame.
pc::Regs Mouse(uint16_t fn, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, void* ptr = nullptr) {
    pc::Regs r;
    r.ax = fn;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.ptr = ptr;
    pc::Intr(0x33, r);
    return r;
}

void SetMode(uint8_t mode) {
    pc::Regs r;
    // The mode number fits in AL, which leaves AH zero, the INT 10h function that sets a mode.
    r.ax = mode;
    pc::Intr(0x10, r);
}

TEST(MouseDriver, ResetReportsTwoButtonsAndNoDriverIsAnIret) {
    {
        TestMachine m;
        EXPECT_FALSE(pc::PointsAtIret(pc::GetVector(0x33)));
        const pc::Regs r = Mouse(0);
        EXPECT_EQ(r.ax, 0xFFFF);
        EXPECT_EQ(r.bx, 2);
    }
    pc::Config cfg;
    cfg.mouseDriver = false;
    TestMachine m(cfg);
    EXPECT_TRUE(pc::PointsAtIret(pc::GetVector(0x33)));
    const pc::Regs r = Mouse(0);
    // With a bare IRET the registers come back as they went in, so AX is still the function number
    // 0 and not FFFFh.
    EXPECT_EQ(r.ax, 0);  // nothing answered
    m.Move(10, 10);
    pc::Service();
    EXPECT_FALSE(pc::CurrentFrame().pointer.visible);
}

TEST(MouseDriver, PositionsAndLimitsTable) {
    struct Case {
        int hostX, hostY;  // where the host pointer goes
        int limits[4];     // x1 x2 y1 y2 (function 7 then 8); x1 > x2 is swapped
        int x, y;          // what function 3 reports
    };
    // Limits clamp each axis on its own: host 700,-5 becomes 639,0. In the last case 100,20 is
    // taken as 20 to 100, so x = 50 stays.
    const Case cases[] = {
        {100, 200, {0, 639, 0, 349}, 100, 200}, {700, -5, {0, 639, 0, 349}, 639, 0},
        {5, 5, {20, 100, 30, 60}, 20, 30},      {300, 300, {20, 100, 30, 60}, 100, 60},
        {50, 40, {100, 20, 60, 30}, 50, 40},
    };
    for (const Case& c : cases) {
        TestMachine m;
        SetMode(0x10);
        Mouse(0);
        Mouse(7, 0, static_cast<uint16_t>(c.limits[0]), static_cast<uint16_t>(c.limits[1]));
        Mouse(8, 0, static_cast<uint16_t>(c.limits[2]), static_cast<uint16_t>(c.limits[3]));
        m.Move(c.hostX, c.hostY);
        const pc::Regs r = Mouse(3);
        // Coordinates travel as 16-bit register values and are read as signed numbers here.
        EXPECT_EQ(static_cast<int16_t>(r.cx), c.x) << c.hostX << "," << c.hostY;
        EXPECT_EQ(static_cast<int16_t>(r.dx), c.y) << c.hostX << "," << c.hostY;
    }
}

TEST(MouseDriver, NewLimitsPullThePointerInAndSetPositionObeysThem) {
    TestMachine m;
    SetMode(0x12);
    Mouse(0);
    m.Move(600, 470);
    Mouse(3);
    Mouse(7, 0, 0, 319);
    // No movement follows the new limit, yet x has already gone from 600 to 319. Function 4 is
    // held to the same limit: 500 also becomes 319.
    pc::Regs r = Mouse(3);
    EXPECT_EQ(r.cx, 319);
    EXPECT_EQ(r.dx, 470);
    Mouse(4, 0, 500, 10);
    r = Mouse(3);
    EXPECT_EQ(r.cx, 319);
    EXPECT_EQ(r.dx, 10);
}

TEST(MouseDriver, ResetCentresThePointerAndTextModeMovesInCells) {
    TestMachine m;
    pc::Regs r = Mouse(0);
    r = Mouse(3);
    EXPECT_EQ(r.cx, 320);
    EXPECT_EQ(r.dx, 96);  // the middle of 200 lines, on a cell
    m.Move(639, 199);
    r = Mouse(3);
    // Text cells are 8 units wide and high, and positions round down: 639 gives 79 * 8 = 632 and
    // 199 gives 24 * 8 = 192. Graphics mode 10h does not round, so its centre is 350 / 2 = 175.
    EXPECT_EQ(r.cx, 632);
    EXPECT_EQ(r.dx, 192);
    SetMode(0x10);
    Mouse(0);
    r = Mouse(3);
    EXPECT_EQ(r.cx, 320);
    EXPECT_EQ(r.dx, 175);
}

TEST(MouseDriver, ButtonsAreLevelsInBx) {
    TestMachine m;
    SetMode(0x10);
    Mouse(0);
    EXPECT_EQ(Mouse(3).bx, 0);
    m.Press(0);
    EXPECT_EQ(Mouse(3).bx, 1);
    m.Press(1);
    EXPECT_EQ(Mouse(3).bx, 3);
    m.Release(0);
    EXPECT_EQ(Mouse(3).bx, 2);
    m.Release(1);
    EXPECT_EQ(Mouse(3).bx, 0);
    // Both buttons are up by now, but their presses were collected as 1 | 2 = 3. Taking the value
    // clears it.
    EXPECT_EQ(pc::TakeButtonsSeen(), 3);
    EXPECT_EQ(pc::TakeButtonsSeen(), 0);
}

TEST(MouseDriver, ShowCountNestsAndThePointerIsNeverInThePlanes) {
    TestMachine m;
    SetMode(0x10);
    Mouse(0);
    EXPECT_FALSE(pc::CurrentFrame().pointer.visible);
    Mouse(1);
    EXPECT_TRUE(pc::CurrentFrame().pointer.visible);
    Mouse(1);  // no higher than shown
    Mouse(2);
    EXPECT_FALSE(pc::CurrentFrame().pointer.visible);
    // The second hide puts the count two below shown, so the first show is not enough and the next
    // one brings the pointer back.
    Mouse(2);
    Mouse(1);
    EXPECT_FALSE(pc::CurrentFrame().pointer.visible);
    Mouse(1);
    EXPECT_TRUE(pc::CurrentFrame().pointer.visible);
    m.Move(10, 10);
    pc::Service();
    // The row runs through the visible pointer at 10,10 and still reads 0, since the pointer
    // travels beside the picture.
    for (int x = 0; x < 30; ++x) EXPECT_EQ(m.Pixel(x, 10), 0);
}

TEST(MouseDriver, ShapeComesFromTheSixtyFourByteBlockWithItsHotSpot) {
    TestMachine m;
    SetMode(0x10);
    Mouse(0);
    // The block is 32 words: 16 rows of screen mask, then 16 of cursor mask. Word 3 is FF03h and
    // word 31 is 00F0h + 15 = 00FFh.
    uint16_t shape[32];
    for (int i = 0; i < 16; ++i) {
        shape[i] = static_cast<uint16_t>(0xFF00 | i);
        shape[16 + i] = static_cast<uint16_t>(0x00F0 + i);
    }
    Mouse(9, 7, 6, 0, shape);
    Mouse(1);
    m.Move(100, 50);
    pc::Service();
    const pc::PointerImage& p = pc::CurrentFrame().pointer;
    EXPECT_EQ(p.hotX, 7);
    EXPECT_EQ(p.hotY, 6);
    // The position is that of the hot spot itself: x stays 100 and is not reduced by the hot
    // spot's 7.
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 50);
    EXPECT_EQ(p.screenMask[3], 0xFF03);
    EXPECT_EQ(p.cursorMask[15], 0x00FF);
}

TEST(MouseDriver, ReadWithNothingNewLetsTimePass) {
    TestMachine m;
    Mouse(0);
    Mouse(3);
    const uint64_t t = pc::Millis();
    for (int i = 0; i < 10; ++i) Mouse(3);
    // Each repeated read costs 1 ms, so a program that polls in a loop still sees the virtual
    // clock move.
    EXPECT_EQ(pc::Millis(), t + 10);
}

}  // namespace
