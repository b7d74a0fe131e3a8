// move_test.cpp: carrying a window with the right button: the image put down pixel for pixel,
// the old place restored, no outline left behind, the clamps at the screen's edges.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "input/mouse.h"
#include "picture/grstart.h"
#include "platform/machine.h"
#include "support/toolkit_fixture.h"
#include "toolkit/objects.h"

namespace {

using namespace toolkittest;

class MoveTest : public GraphicsTest {
protected:
    // A titled window with a button and text on it, over a busy background.
    void SetUp() override {
        GraphicsTest::SetUp();
        Prepare();
    }

    void Prepare() {
        pbutton.reset();
        pwin.reset();
        Scenery();
        background = Screen();
        pwin = std::make_unique<GWin>(200, 100, 399, 199, 11);
        pbutton = std::make_unique<PushButton>(280, 180, " OK ");
        pwin->OpenTitled("Carry me", kOwnColour);
        pwin->WriteBelowTitle(10, 10, "Some text");
        pbutton->Draw();
        withWindow = Screen();
    }

    // Puts the pointer at (x, y) and lets the program read it, as a dialog loop would have.
    void PointerAt(int x, int y) {
        host.MoveTo(x, y);
        int16_t px, py;
        for (int i = 0; i < 5; ++i) {
            pc::Idle();
            GetMousePos(px, py);
        }
    }

    // The screen as it must look with the window's image moved to (nx, ny).
    std::vector<uint8_t> Expected(int ox, int oy, int nx, int ny) const {
        std::vector<uint8_t> e = background;
        for (int y = 0; y < pwin->height; ++y)
            for (int x = 0; x < pwin->width; ++x)
                e[static_cast<size_t>((ny + y) * 640 + nx + x)] =
                    withWindow[static_cast<size_t>((oy + y) * 640 + ox + x)];
        return e;
    }

    std::unique_ptr<GWin> pwin;
    std::unique_ptr<PushButton> pbutton;
    std::vector<uint8_t> background, withWindow;
};

TEST_F(MoveTest, DroppingWithoutMovingLeavesEveryPixel) {
    PointerAt(300, 150);
    host.Click(1);  // the drop
    pwin->Move();
    EXPECT_EQ(pwin->x, 200);
    EXPECT_EQ(pwin->y, 100);
    EXPECT_TRUE(pwin->drawn);
    EXPECT_EQ(Screen(), withWindow);
    pwin->Hide();  // the save-under is still the background
    EXPECT_EQ(Screen(), background);
}

TEST_F(MoveTest, TheImageMovesPixelForPixelAndTheOldPlaceComesBack) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> path;  // pointer positions while carrying
        int wantX, wantY;
    };
    const Case cases[] = {
        {"a short way", {{310, 160}, {350, 190}}, 250, 140},
        {"a winding way", {{100, 50}, {500, 300}, {250, 120}, {320, 170}}, 220, 120},
        {"against the left and top", {{0, 0}}, 0, 0},
        {"against the right and bottom", {{639, 349}}, 639 - 200 - 1, 349 - 100 - 1},
        {"past the right, then back", {{639, 150}, {600, 150}}, 639 - 200 - 1 - 39, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare();
        PointerAt(300, 150);
        for (auto [px, py] : c.path) {
            host.MoveTo(px, py);
            host.SleepMs(20);
        }
        host.Click(1);
        pwin->Move();
        EXPECT_EQ(pwin->x, c.wantX);
        EXPECT_EQ(pwin->y, c.wantY);
        EXPECT_TRUE(pwin->drawn);
        EXPECT_EQ(Screen(), Expected(200, 100, c.wantX, c.wantY));
        bool left, right;
        GetMouseButtons(left, right);
        EXPECT_FALSE(right);  // Move waited for the release
        pwin->Hide();
        EXPECT_EQ(Screen(), background);
    }
}

TEST(KeepOnScreen, ACornerFromATallerScreenComesBackAsAMoveWouldLeaveIt) {
    // The 350-line screen: a 200 x 100 window kept at corners of the 480-line one.
    struct Case {
        int x, y, wantX, wantY;
    } cases[] = {
        {200, 100, 200, 100},  // inside: unchanged
        {200, 378, 200, 349 - 100 - 1},
        {439, 379, 439, 349 - 100 - 1},  // the last corner the tall screen allows
        {500, 300, 639 - 200 - 1, 349 - 100 - 1},
        {-5, -7, 0, 0},
    };
    picture::g.MaxX = 639;
    picture::g.MaxY = 349;
    for (const Case& c : cases) {
        int nx = c.x, ny = c.y;
        ClampWindowCorner(nx, ny, 200, 100);
        EXPECT_EQ(nx, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(ny, c.wantY) << c.x << "," << c.y;
    }
    int nx = 10, ny = 10;
    ClampWindowCorner(nx, ny, 640, 351);  // larger than the screen: never off its left or top
    EXPECT_EQ(nx, 0);
    EXPECT_EQ(ny, 0);
}

TEST_F(MoveTest, NotDrawnOrWithoutAMouseNothingHappens) {
    pwin->Hide();
    const std::vector<uint8_t> hidden = Screen();
    host.Click(1);
    pwin->Move();
    EXPECT_EQ(Screen(), hidden);
    EXPECT_FALSE(pwin->drawn);
    EXPECT_TRUE(host.StepsLeft());  // it never waited for the drop

    pwin->OpenTitled("", kOwnColour);
    const std::vector<uint8_t> shown = Screen();
    DisableMouse();
    pwin->Move();  // would never end: there is no button to drop it with
    EXPECT_EQ(Screen(), shown);
}

}  // namespace
