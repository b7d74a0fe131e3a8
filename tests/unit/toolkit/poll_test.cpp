// poll_test.cpp: PollEvent with and without waiting, the idle countdown on the timer tick,
// the black screen and what wakes it.
#include "toolkit/poll.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/machine.h"
#include "support/toolkit_fixture.h"
#include "toolkit/state.h"

namespace {

using namespace toolkittest;

class PollTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // Must follow the base set-up, which prepares the graphics. The copy is what the library's
        // palette is later compared with.
        GetPalette(dialogPalette);
    }

    // The attribute registers now, as the screen shows them.
    static std::vector<int> Registers() {
        std::vector<int> r;
        for (int i = 0; i < 16; ++i) r.push_back(pc::PaletteRegister(i));
        return r;
    }

    PaletteRecord dialogPalette;
};

TEST_F(PollTest, WithoutWaitingAPollWithNoInputReturnsAtOnce) {
    // The flags start out true, so the test shows that a poll clears them and doesn't just leave
    // them alone.
    bool left = true, right = true, key = true;
    const uint64_t start = pc::Millis();
    PollEvent(left, right, key, false);
    EXPECT_FALSE(left);
    EXPECT_FALSE(right);
    EXPECT_FALSE(key);
    EXPECT_LE(pc::Millis() - start, 5u);
}

TEST_F(PollTest, AWaitingPollReturnsWithTheKeyRead) {
    struct Case {
        std::vector<uint8_t> keys;  // make codes, pressed in order, released in reverse
        uint8_t lastKey;
        bool extended;
    };
    const Case cases[] = {
        {{kKeyA}, 'a', false},
        {{kLeftShift, kKeyY}, 'Y', false},
        {{kEnter}, 13, true},
        {{kEsc}, 27, true},
        {{0x3B}, 59, true},
        {{kUp}, 72, true},
        {{kLeftShift, 0x0F}, 15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.lastKey));
        host.SleepMs(300);
        for (uint8_t k : c.keys) host.KeyDown(k);
        for (auto it = c.keys.rbegin(); it != c.keys.rend(); ++it) host.KeyUp(*it);
        bool left = true, right = true, key = false;
        PollEvent(left, right, key, true);
        EXPECT_TRUE(key);
        EXPECT_FALSE(left);
        EXPECT_FALSE(right);
        EXPECT_EQ(input::g.LastKey, c.lastKey);
        EXPECT_EQ(input::g.LastKeyExtended, c.extended);
        for (int i = 0; i < 20; ++i) pc::Idle();
    }
}

TEST_F(PollTest, ButtonsAreReportedAsLevelsAndMovesAreNoEvent) {
    host.MoveTo(200, 100);
    host.SleepMs(200);
    host.MoveTo(300, 120);
    host.Press(0);
    bool left = false, right = false, key = false;
    PollEvent(left, right, key, true);
    EXPECT_TRUE(left);
    EXPECT_EQ(input::g.MouseX, 300);
    EXPECT_EQ(input::g.MouseY, 120);
    for (int i = 0; i < 5; ++i) {
        PollEvent(left, right, key, false);
        EXPECT_TRUE(left) << i;  // still held
    }
    host.Release(0);
    WaitMouseRelease(1);
    PollEvent(left, right, key, false);
    EXPECT_FALSE(left);
}

TEST_F(PollTest, WithoutAMouseOnlyKeysAreEvents) {
    DisableMouse();
    host.Press(0);
    host.SleepMs(100);
    host.Key(kKeyA);
    bool left = true, right = true, key = false;
    PollEvent(left, right, key, true);
    EXPECT_FALSE(left);
    EXPECT_FALSE(right);
    EXPECT_TRUE(key);
    EXPECT_EQ(input::g.LastKey, 'a');
}

TEST_F(PollTest, TheCountdownRunsOnTheTickAndPassesTicksOn) {
    static int chained = 0;
    chained = 0;
    pc::SetVector(0x1C, pc::Vector{[](pc::Regs&) { ++chained; }});
    ToolkitStart();  // saves the counting vector
    InstallIdleTimer();
    EXPECT_EQ(toolkit::g.IdleCountdown, IdleDelay);
    const int32_t start = BiosTicks();
    DelayMs(1000);
    const int32_t ticks = BiosTicks() - start;
    EXPECT_EQ(chained, ticks);
    EXPECT_EQ(toolkit::g.IdleCountdown, IdleDelay - ticks);
    EXPECT_FALSE(toolkit::g.BlankRequest);

    // The request comes with the 5460th tick and not before; the countdown then stays 0.
    toolkit::g.IdleCountdown = 2;
    pc::Regs r;
    IdleTimer(r);
    EXPECT_FALSE(toolkit::g.BlankRequest);
    IdleTimer(r);
    EXPECT_TRUE(toolkit::g.BlankRequest);
    EXPECT_EQ(toolkit::g.IdleCountdown, 0);
    toolkit::g.BlankRequest = false;
    IdleTimer(r);
    EXPECT_EQ(toolkit::g.IdleCountdown, 0);
    EXPECT_FALSE(toolkit::g.BlankRequest);
}

TEST_F(PollTest, ABlankRequestFallsDueAfter5460TicksWithoutInput) {
    InstallIdleTimer();
    const int32_t start = BiosTicks();
    while (!toolkit::g.BlankRequest && BiosTicks() - start < 6000) DelayMs(50);
    EXPECT_TRUE(toolkit::g.BlankRequest);
    EXPECT_GE(BiosTicks() - start, IdleDelay);
    EXPECT_LE(BiosTicks() - start, IdleDelay + 1);
}

TEST_F(PollTest, KeysAndButtonsRestartTheCountdownButMovesDoNot) {
    InstallIdleTimer();
    DelayMs(60000);
    const uint16_t after = toolkit::g.IdleCountdown;
    EXPECT_LT(after, IdleDelay - 1000);
    host.MoveTo(50, 60);
    host.MoveTo(70, 80);
    bool left, right, key;
    for (int i = 0; i < 10; ++i) PollEvent(left, right, key, false);
    EXPECT_LE(toolkit::g.IdleCountdown, after);
    host.Key(kKeyA);
    PollEvent(left, right, key, true);
    EXPECT_GE(toolkit::g.IdleCountdown, IdleDelay - 1);
    DelayMs(60000);
    host.Click(0);
    PollEvent(left, right, key, true);
    EXPECT_TRUE(left);
    EXPECT_GE(toolkit::g.IdleCountdown, IdleDelay - 1);
}

TEST_F(PollTest, TheBlackScreenWakesOnKeysButtonsAndShiftsAndSwallowsThem) {
    struct Case {
        const char* name;
        std::function<void(TestHost&)> wake;
    };
    const Case cases[] = {
        {"a key", [](TestHost& h) { h.Key(kKeyA); }},
        {"Enter", [](TestHost& h) { h.Key(kEnter); }},
        {"a left click", [](TestHost& h) { h.Click(0); }},
        {"a right click", [](TestHost& h) { h.Click(1); }},
        {"Shift alone",
         [](TestHost& h) {
             h.KeyDown(kLeftShift);
             h.SleepMs(100);  // held as a hand holds it
             h.KeyUp(kLeftShift);
         }},
        {"Caps Lock", [](TestHost& h) { h.Key(kCapsLock); }},
        {"Ctrl alone",
         [](TestHost& h) {
             h.KeyDown(kCtrl);
             h.SleepMs(100);  // held as a hand holds it
             h.KeyUp(kCtrl);
         }},
    };
    InstallIdleTimer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> before = Registers();
        toolkit::g.BlankRequest = true;
        host.blackFrames = 0;
        // Moving the mouse does not wake the screen: it is still black a second later.
        bool blackMeanwhile = false;
        host.MoveTo(100, 100);
        host.SleepMs(500);
        host.MoveTo(400, 200);
        host.SleepMs(500);
        bool pointerMeanwhile = true;
        host.Then([&] {
            blackMeanwhile = true;
            for (int i = 0; i < 16; ++i) blackMeanwhile = blackMeanwhile && pc::PaletteRegister(i) == 0;
            pointerMeanwhile = pc::CurrentFrame().pointer.visible;
        });
        c.wake(host);
        bool left = true, right = true, key = true;
        const uint64_t start = pc::Millis();
        ShowMouse();
        ASSERT_TRUE(pc::CurrentFrame().pointer.visible);
        PollEvent(left, right, key, false);
        EXPECT_TRUE(blackMeanwhile);
        EXPECT_FALSE(pointerMeanwhile) << "no pointer on the black screen";
        EXPECT_TRUE(pc::CurrentFrame().pointer.visible) << "the pointer back with the picture";
        HideMouse();
        EXPECT_GT(host.blackFrames, 0);
        EXPECT_GE(pc::Millis() - start, 1000u);
        EXPECT_FALSE(left);
        EXPECT_FALSE(right);
        EXPECT_FALSE(key);
        EXPECT_FALSE(toolkit::g.BlankRequest);
        EXPECT_EQ(Registers(), before);
        EXPECT_GE(toolkit::g.IdleCountdown, IdleDelay - 1);
        while (host.StepsLeft()) pc::Idle();  // a held Shift is let go
        EXPECT_FALSE(KeyReady());             // the waking key was consumed
        bool l2, r2;
        GetMouseButtons(l2, r2);
        EXPECT_FALSE(l2 || r2);
    }
}

// A picture's colours go straight to the palette registers, behind the graphics library's
// back (a load asks its question over the picture so): waking must show them again, and
// leave the library's own palette as it was.
TEST_F(PollTest, ColoursSetStraightToTheRegistersComeBackAfterTheBlackScreen) {
    const uint8_t picture[16] = {1, 9, 18, 27, 36, 45, 54, 63, 2, 11, 20, 29, 38, 47, 56, 5};
    for (int i = 0; i < 16; ++i) SetPaletteRegister(static_cast<uint8_t>(i), picture[i]);
    const std::vector<int> shown = Registers();
    ASSERT_EQ(shown[1], 9);
    InstallIdleTimer();
    toolkit::g.BlankRequest = true;
    host.Key(kKeyA);
    bool left, right, key;
    PollEvent(left, right, key, false);
    EXPECT_FALSE(key);
    EXPECT_EQ(Registers(), shown);
    PaletteRecord library;
    GetPalette(library);
    EXPECT_EQ(library.count, 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(library.colors[i], dialogPalette.colors[i]) << i;
}

TEST_F(PollTest, AWaitingPollGoesOnWaitingAfterTheWakeUp) {
    InstallIdleTimer();
    toolkit::g.BlankRequest = true;
    host.Key(kKeyA);  // wakes, swallowed
    host.SleepMs(200);
    host.Key(testkeys::Make("b"));  // the one reported
    bool left, right, key = false;
    PollEvent(left, right, key, true);
    EXPECT_TRUE(key);
    EXPECT_EQ(input::g.LastKey, 'b');
}

// The close box's questions free the pointer (their box keeps it inside itself and then lets
// it go); the window that was polling gets it kept inside itself again.
TEST_F(PollTest, AfterTheCloseBoxQuestionsThePointerIsKeptWhereItWas) {
    struct Case {
        const char* name;
        bool confined;
        int16_t wantX, wantY;  // where a move to (600, 300) leaves the pointer
    };
    const Case cases[] = {
        {"confined to a window", true, 200, 150},
        {"free on the screen", false, 600, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetMouseWindow(0, 0, static_cast<int16_t>(GetMaxX()), static_cast<int16_t>(GetMaxY()));
        if (c.confined) SetMouseWindow(100, 100, 200, 150);
        SetMousePos(150, 120);
        int questions = 0;
        toolkit::g.WindowCloseHandler = [] {
            SetMouseWindow(0, 0, static_cast<int16_t>(GetMaxX()), static_cast<int16_t>(GetMaxY()));
        };
        host.CloseBox();
        host.Then([&] { ++questions; });
        bool left = false, right = false, key = false;
        for (int i = 0; i < 20 && questions == 0; ++i) PollEvent(left, right, key, false);
        toolkit::g.WindowCloseHandler = nullptr;
        ASSERT_EQ(questions, 1);
        host.MoveTo(600, 300);
        for (int i = 0; i < 20; ++i) pc::Idle();
        int16_t x = 0, y = 0;
        GetMousePos(x, y);
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
    }
}

// The handler carries what it needs (the game's captures its context), may put another in its
// place while it runs, and goes with the machine: a fresh one has none.
TEST_F(PollTest, TheCloseHandlerCarriesItsContextAndAFreshMachineHasNone) {
    std::string asked;
    const std::string question(64, '?');  // too long to live inside the std::function itself
    toolkit::g.WindowCloseHandler = [&asked, question] {
        toolkit::g.WindowCloseHandler = [&asked] { asked += " again"; };
        asked += question;  // after its replacement: the running handler must still be whole
    };
    bool left = false, right = false, key = false;
    host.CloseBox();
    for (int i = 0; i < 20 && asked.empty(); ++i) PollEvent(left, right, key, false);
    EXPECT_EQ(asked, question);
    host.CloseBox();
    for (int i = 0; i < 20 && !pc::CloseRequestPending(); ++i) pc::Idle();
    EXPECT_TRUE(AnswerWindowClose());
    EXPECT_EQ(asked, question + " again");

    toolkit::g.WindowCloseHandler = [&asked] { asked = "the machine before's handler"; };
    Boot(true);
    StartGraphics();
    EXPECT_FALSE(toolkit::g.WindowCloseHandler);
    host.CloseBox();
    for (int i = 0; i < 20; ++i) PollEvent(left, right, key, false);
    EXPECT_EQ(asked, question + " again");
    EXPECT_TRUE(pc::CloseRequestPending()) << "nobody took it";
    EXPECT_FALSE(AnswerWindowClose());
}

TEST_F(PollTest, TheBlackPaletteHasSeventeenEntries) {
    // One more than the 16 entries that GetPalette reports, and each of them is 0.
    EXPECT_EQ(BlackPalette.count, 17);
    for (int8_t c : BlackPalette.colors) EXPECT_EQ(c, 0);
}

}  // namespace
