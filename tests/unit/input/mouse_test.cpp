// mouse_test.cpp: detection, conversion by video mode, limits, the shape catalogue and the
// guarded shape and position stacks.
#include "input/mouse.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "support/toolkit_fixture.h"

namespace {

using toolkittest::InputTest;

// Drives the mouse layer against a simulated host and driver and checks positions, buttons, cursor
// shapes and the two stacks. Pointer moves and presses made on the host are followed by pc::Idle
// before they are read. SetVideoMode has to come before tests that count in pixels, because
// positions are converted for the mode last noted. The last position and shape are kept in
// input::g and carry over from call to call within a test.
class MouseTest : public InputTest {
protected:
    // INT 10h function 00h, then the mouse notes the mode as the graphics start-up does.
    static void SetVideoMode(uint8_t mode) {
        pc::Regs r;
        r.ax = mode;
        pc::Intr(0x10, r);
        NoteVideoMode();
    }
};

TEST_F(MouseTest, WithoutADriverEveryOperationIsSilent) {
    for (bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "driver loaded, M switch" : "no driver");
        // The argument of Boot says whether a driver is loaded; with one present, DisableMouse
        // must make it look absent.
        Boot(disabled);
        if (disabled) DisableMouse();
        EXPECT_FALSE(input::g.MousePresent);
        host.MoveTo(100, 50);
        host.Press(0);
        pc::Idle();
        pc::Idle();
        // The host has moved the pointer and holds a button, and x and y start at 5, so an answer
        // of -1 without buttons must come from the mouse layer itself.
        int16_t x = 5, y = 5;
        GetMousePos(x, y);
        EXPECT_EQ(x, -1);
        EXPECT_EQ(y, -1);
        bool left = true, right = true;
        GetMouseButtons(left, right);
        EXPECT_FALSE(left);
        EXPECT_FALSE(right);
        EXPECT_FALSE(RightButtonDown());
        WaitMouseRelease(3);  // returns although the host holds a button down
        SetMousePos(10, 10);
        PushMousePos();
        PushCursorShape();
        EXPECT_EQ(MousePosStackDepth(), 0);
        EXPECT_EQ(MouseShapeStackDepth(), 0);
        SetCursorShape(5);
        EXPECT_EQ(input::g.CurrentCursorShape, 1);
        EXPECT_EQ(input::g.MouseX, -1);
    }
}

// A vector that is empty or leads to a bare IRET means that there is no driver, although the IRET
// could be called without harm.
TEST_F(MouseTest, DetectionLooksAtTheVector) {
    EXPECT_TRUE(DetectMouse());
    pc::SetVector(0x33, pc::IretVector());
    EXPECT_FALSE(DetectMouse());
    pc::SetVector(0x33, pc::Vector{});
    EXPECT_FALSE(DetectMouse());
}

TEST_F(MouseTest, PositionsAreConvertedByVideoMode) {
    struct Case {
        uint8_t biosMode;    // what the screen is in
        uint8_t mode;        // what the mouse converts for
        int16_t setX, setY;  // driver pixels given to SetMousePos
        int16_t wantX, wantY;
    };
    // Text cells are 8 driver pixels each way and are counted from 1: 639 / 8 + 1 is column 80 and
    // 199 / 8 + 1 is row 25.
    const Case cases[] = {
        {0x03, 0x03, 0, 0, 1, 1},  // text: 1-based columns and rows
        {0x03, 0x03, 639, 199, 80, 25},   {0x03, 0x03, 15, 15, 2, 2}, {0x03, 0x07, 8, 16, 2, 3},
        {0x10, 0x13, 100, 50, 100, 50},    // 13h: the driver's x is doubled and halved again
        {0x10, 0x10, 320, 100, 320, 100},  // graphics: pixels as they are
        {0x12, 0x12, 639, 479, 639, 479},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " at " << c.setX << "," << c.setY);
        SetVideoMode(c.biosMode);
        // Overwrites the mode that SetVideoMode has just noted, so the conversions for 07h and 13h
        // can be tried while the screen is in another mode.
        input::g.MouseVideoMode = c.mode;
        // The window must span the lines of the screen mode, or a y such as 479 would be limited
        // before it is converted.
        SetMouseWindow(0, 0, 639, c.biosMode == 0x12 ? 479 : c.biosMode == 0x10 ? 349 : 199);
        SetMousePos(c.setX, c.setY);
        int16_t x = 0, y = 0;
        GetMousePos(x, y);
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
        EXPECT_EQ(input::g.MouseX, c.wantX);
        EXPECT_EQ(input::g.MouseY, c.wantY);
    }
}

TEST_F(MouseTest, TheWindowLimitsThePointer) {
    SetVideoMode(0x10);
    SetMouseWindow(10, 20, 100, 120);
    struct Case {
        int hostX, hostY;
        int16_t wantX, wantY;
    };
    // Each axis is limited on its own: x 500 becomes 100 and y 190 becomes 120, while a point
    // inside stays put.
    const Case cases[] = {{500, 190, 100, 120}, {0, 0, 10, 20}, {50, 60, 50, 60}};
    for (const Case& c : cases) {
        host.MoveTo(c.hostX, c.hostY);
        pc::Idle();
        int16_t x = 0, y = 0;
        GetMousePos(x, y);
        EXPECT_EQ(x, c.wantX) << c.hostX;
        EXPECT_EQ(y, c.wantY) << c.hostY;
    }
}

TEST_F(MouseTest, ButtonsAreLevelsAndReleaseIsWaitedFor) {
    // The argument is a mask, 1 for the left button and 2 for the right, whereas the host numbers
    // the buttons 0 and 1.
    WaitMouseRelease(3);  // nothing down: returns at once
    host.Press(1);
    pc::Idle();
    bool left = true, right = false;
    GetMouseButtons(left, right);
    EXPECT_FALSE(left);
    EXPECT_TRUE(right);
    EXPECT_TRUE(RightButtonDown());
    WaitMouseRelease(1);  // only the left button matters: returns though right is down
    host.Release(1);
    WaitMouseRelease(2);
    EXPECT_FALSE(RightButtonDown());
}

TEST_F(MouseTest, ShapeOneIsTheArrowAndReachesTheDriver) {
    const uint16_t screen[16] = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                                 0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC7F};
    // The driver ANDs the screen with the screen mask and then XORs the cursor mask. In the second
    // row 1FFFh clears three pixels and 4000h turns the middle one white, which gives a white
    // arrow with a black edge.
    const uint16_t cursor[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                                 0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};
    SetCursorShape(3);
    SetCursorShape(1);
    ShowMouse();
    const pc::PointerImage& p = pc::CurrentFrame().pointer;
    EXPECT_EQ(p.hotX, 0);
    EXPECT_EQ(p.hotY, 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(p.screenMask[i], screen[i]) << i;
        EXPECT_EQ(p.cursorMask[i], cursor[i]) << i;
    }
    EXPECT_EQ(input::g.CurrentCursorShape, 1);
}

TEST_F(MouseTest, EveryShapeHasAHotSpotInsideAndSomethingToShow) {
    for (int n = 1; n <= kCursorShapeCount; ++n) {
        const CursorShapeType& s = CursorShapes[n - 1];
        EXPECT_GE(s.hotX, 0) << n;
        EXPECT_LE(s.hotX, 15) << n;
        EXPECT_GE(s.hotY, 0) << n;
        EXPECT_LE(s.hotY, 15) << n;
        bool visible = false;
        // A pixel shows nothing when its screen mask bit is 1 and its cursor mask bit is 0, so one
        // row that differs is enough.
        for (int r = 0; r < 16; ++r) visible = visible || s.screenMask[r] != 0xFFFF || s.cursorMask[r] != 0;
        EXPECT_TRUE(visible) << n;
    }
    const int16_t hot[kCursorShapeCount][2] = {{0, 0}, {0, 0}, {7, 6}, {7, 7}, {0, 0}, {7, 4},  {7, 6},
                                               {7, 7}, {7, 7}, {8, 5}, {7, 5}, {7, 7}, {4, 13}, {0, 15},
                                               {0, 0}, {6, 0}, {5, 0}, {7, 7}, {0, 0}, {0, 0},  {1, 2},
                                               {5, 5}, {1, 2}, {1, 3}, {4, 4}, {4, 4}};
    for (int n = 0; n < kCursorShapeCount; ++n) {
        EXPECT_EQ(CursorShapes[n].hotX, hot[n][0]) << n + 1;
        EXPECT_EQ(CursorShapes[n].hotY, hot[n][1]) << n + 1;
    }
}

TEST_F(MouseTest, ShapeNumbersOutsideTheCatalogueAreIgnored) {
    SetCursorShape(4);
    for (uint16_t n : std::initializer_list<uint16_t>{0, 27, 300}) {
        SetCursorShape(n);
        EXPECT_EQ(input::g.CurrentCursorShape, 4) << n;
    }
}

TEST_F(MouseTest, ShapeStackKeepsTenAndIgnoresTheRest) {
    // The pushes of 11 and 12 find the stack full and are dropped, so the pops run from 10 down to
    // 1.
    for (uint16_t n = 1; n <= 12; ++n) {
        SetCursorShape(n);
        PushCursorShape();
    }
    EXPECT_EQ(MouseShapeStackDepth(), 10);
    // Differs from 10, so the first pop has to change the shape.
    SetCursorShape(20);
    for (uint16_t want = 10; want >= 1; --want) {
        PopCursorShape();
        EXPECT_EQ(input::g.CurrentCursorShape, want);
    }
    PopCursorShape();  // empty: nothing changes
    PopCursorShape();
    EXPECT_EQ(input::g.CurrentCursorShape, 1);
    EXPECT_EQ(MouseShapeStackDepth(), 0);
}

TEST_F(MouseTest, PositionStackGivesPositionsBackInReverse) {
    SetVideoMode(0x10);
    SetMouseWindow(0, 0, 639, 349);
    // The eleventh position, (110, 55), no longer fits, so the first pop gives (100, 50).
    for (int16_t i = 1; i <= 11; ++i) {
        SetMousePos(static_cast<int16_t>(i * 10), static_cast<int16_t>(i * 5));
        int16_t x, y;
        GetMousePos(x, y);
        PushMousePos();
    }
    EXPECT_EQ(MousePosStackDepth(), 10);
    SetMousePos(0, 0);
    for (int16_t i = 10; i >= 1; --i) {
        PopMousePos();
        EXPECT_EQ(input::g.MouseX, i * 10);
        EXPECT_EQ(input::g.MouseY, i * 5);
        int16_t x, y;
        GetMousePos(x, y);  // the pointer itself went there
        EXPECT_EQ(x, i * 10);
        EXPECT_EQ(y, i * 5);
    }
    PopMousePos();
    EXPECT_EQ(input::g.MouseX, 10);
    EXPECT_EQ(MousePosStackDepth(), 0);
}

}  // namespace
