// radiobar_test.cpp: the radio bar's size and squares, its keys, clicks, moving and help.
#include "toolkit/radiobar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/fatal.h"
#include "dosutil/dosutil.h"
#include "input/kbdhook.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "picture/font8x8.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "support/test_machine.h"
#include "support/toolkit_fixture.h"
#include "toolkit/objects.h"

namespace {

using toolkittest::StartInputModules;
using toolkittest::StartToolkitScreen;
using toolkittest::VisiblePixel;

void PlayModeText(std::string& text, int16_t index) {
    text = index == 1 ? "Tiled" : "Drag 'n click";
}

int helpCalls = 0;
void CountHelp() {
    ++helpCalls;
}

// What one run saw.
struct Outcome {
    int16_t result = 0;
    int16_t x = 0, y = 0, width = 0, height = 0;
    int16_t square1x = 0, square1y = 0, square2y = 0, squareW = 0, squareH = 0;
    int16_t pointerX = 0, pointerY = 0;
    bool screenRestored = false;
};

void StartScreen() {
    StartInputModules();
    StartToolkitScreen();
}

void RunBar(int16_t startSelected, bool withHelp, Outcome& seen) {
    StartScreen();
    // A patterned screen, to see the bar put back what it covered.
    for (int i = 0; i < 16; ++i) {
        SetFillStyle(SolidFill, i);
        Bar(i * 40, 0, i * 40 + 39, picture::g.MaxY);
    }
    RadioBar bar(320, 100, 2, "Play Mode", PlayModeText);
    if (withHelp) bar.SetHelpHandler(CountHelp);
    bar.selected = startSelected;
    seen.x = bar.Left();
    seen.y = bar.Top();
    seen.width = bar.Width();
    seen.height = bar.Height();
    seen.square1x = bar.items[0].Left();
    seen.square1y = bar.items[0].Top();
    seen.square2y = bar.items[1].Top();
    seen.squareW = bar.items[0].Width();
    seen.squareH = bar.items[0].Height();
    SetMousePos(10, 20);
    int16_t px = 0, py = 0;
    GetMousePos(px, py);  // the position the bar keeps is the one read last
    seen.result = bar.Run();
    GetMousePos(seen.pointerX, seen.pointerY);
    seen.screenRestored = true;
    for (int x = 300; x < 480; x += 3)
        for (int y = 90; y < 180; y += 3)
            if (VisiblePixel(x, y) != x / 40) seen.screenRestored = false;
}

Outcome Play(const std::string& script, int16_t selected = 1, bool help = false) {
    TestMachine m;
    helpCalls = 0;
    Outcome seen;
    // The pause keeps the script alive while the program reads the pointer afterwards.
    EXPECT_TRUE(m.Script(script + "sleep 100\n"));
    EXPECT_EQ(m.Run([&] { RunBar(selected, help, seen); }), 0) << script;
    return seen;
}

TEST(RadioBar, SizeAndSquaresFollowFromTheTexts) {
    Outcome o = Play("key Enter\n");
    // maxW = max(40, 104, 72 + 20) = 104
    EXPECT_EQ(o.x, 320);
    EXPECT_EQ(o.y, 100);
    EXPECT_EQ(o.width, 139);
    EXPECT_EQ(o.height, 69);
    EXPECT_EQ(o.square1x, 326);
    EXPECT_EQ(o.square1y, 117);
    EXPECT_EQ(o.square2y, 133);
    EXPECT_EQ(o.squareW, 14);
    EXPECT_EQ(o.squareH, 12);
}

struct RunCase {
    const char* what;
    int16_t start;
    const char* script;
    int16_t result;
};

// Option 2's square is at (326, 133) to (339, 144); its text starts at x 348; OK is at
// (424, 153) to (453, 164).
const RunCase kRuns[] = {
    {"Enter keeps the selection", 2, "key Enter\n", 2},
    {"Down on the last option wraps to the first", 2, "key Down\nkey Enter\n", 1},
    {"Up on the first option wraps to the last", 1, "key Up\nkey Enter\n", 2},
    {"Tab moves down", 1, "key Tab\nkey Enter\n", 2},
    {"Shift-Tab moves up", 1, "key Shift+Tab\nkey Enter\n", 2},
    {"Esc gives back the selection the run began with", 1, "key Down\nkey Esc\n", 1},
    {"letters, digits and blanks do nothing", 1, "type a1 Z\nkey Enter\n", 1},
    {"a click on a square selects it, OK confirms", 1, "click 332 138\nclick 438 158\n", 2},
    {"a click on an option's text does not select it", 1, "click 370 138\nkey Enter\n", 1},
    {"a click outside the bar cancels", 1, "key Down\nclick 100 300\n", 1},
    {"F1 without a handler does nothing", 1, "key F1\nkey Down\nkey Enter\n", 2},
    {"the bar moved: its squares answer at the new place", 1,
     "rclick 400 110\nmove 300 60\nrclick 300 60\nclick 233 89\nkey Enter\n", 2},
};

TEST(RadioBar, KeysAndClicks) {
    for (const auto& c : kRuns) {
        Outcome o = Play(c.script, c.start);
        EXPECT_EQ(o.result, c.result) << c.what;
        EXPECT_EQ(o.pointerX, 10) << c.what << ": the pointer goes back where it was";
        EXPECT_EQ(o.pointerY, 20) << c.what;
        EXPECT_TRUE(o.screenRestored) << c.what;
    }
}

TEST(RadioBar, F1CallsTheHelpHandlerAndTheBarGoesOn) {
    Outcome o = Play("key F1\nkey Down\nkey Enter\n", 1, true);
    EXPECT_EQ(helpCalls, 1);
    EXPECT_EQ(o.result, 2);
}

// Keeps every frame the machine shows, with its time: the looks that last only for a pause.
class FrameLog : public TestHost {
public:
    struct Shot {
        uint64_t ms;
        std::vector<uint8_t> pixels;
        int At(int x, int y) const { return pixels[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)]; }
    };
    std::vector<Shot> shots;
    void Present(const pc::Frame& f) override {
        TestHost::Present(f);
        if (f.textMode) return;
        shots.push_back({NowUs() / 1000, std::vector<uint8_t>(f.pixels, f.pixels + 640 * 350)});
    }
};

// A raised button is lit on its left edge; pressed, that edge is in shadow.
bool Pressed(const FrameLog::Shot& s, int left, int top) {
    return s.At(left, top + 3) == 8;
}

// The text drawn from (x, y) in black on the window's face, nothing else in its cells.
bool TextAt(const FrameLog::Shot& s, int x, int y, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        for (int r = 0; r < 8; ++r)
            for (int b = 0; b < 8; ++b) {
                const bool ink = Font8x8[static_cast<uint8_t>(text[i])][static_cast<size_t>(r)] & (0x80 >> b);
                if (s.At(x + 8 * static_cast<int>(i) + b, y + r) != (ink ? 0 : 7)) return false;
            }
    return true;
}

// The bar at (320, 100): squares at (326, 117) and (326, 133), 14 x 12; texts at x 348; the
// groove under the squares at y 149; OK at (424, 153), 30 x 12; the title's flanks in colour 13.
TEST(RadioBar, DrawnInItsPlacesWithTheLooksThatLastAPause) {
    FrameLog log;
    struct Case {
        const char* what;
        void (*steps)(FrameLog&);
        int16_t result;
    } cases[] = {
        {"Enter",
         [](FrameLog& h) {
             h.SleepMs(50);
             h.Key(testkeys::Make("Down"));
             h.SleepMs(50);
             h.Key(toolkittest::kEnter);
         },
         2},
        {"a click outside",
         [](FrameLog& h) {
             h.SleepMs(50);
             h.Key(testkeys::Make("Down"));
             h.SleepMs(50);
             h.ClickAt(100, 300);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.shots.clear();
        pc::Config config;
        pc::Boot(config, log);
        StartInputModules();
        toolkittest::StartToolkitScreen();
        c.steps(log);
        log.SleepMs(200);
        int16_t result = 0;
        ASSERT_EQ(pc::RunProgram([&] {
                      RadioBar bar(320, 100, 2, "Play Mode", PlayModeText);
                      result = bar.Run();
                      pc::DelayMs(10);  // the screen without the bar is shown
                  }),
                  0);
        EXPECT_EQ(result, c.result);
        ASSERT_GE(log.shots.size(), 3u);

        // The first frame: the bar as Run draws it, option 1 chosen.
        const FrameLog::Shot& first = log.shots.front();
        EXPECT_EQ(first.At(335, 106), 13) << "title bar colour";
        EXPECT_EQ(first.At(440, 106), 13);
        EXPECT_TRUE(Pressed(first, 326, 117)) << "option 1 chosen";
        EXPECT_FALSE(Pressed(first, 326, 133));
        EXPECT_TRUE(TextAt(first, 348, 119, "Tiled"));
        EXPECT_TRUE(TextAt(first, 348, 135, "Drag 'n click"));
        EXPECT_EQ(first.At(330, 149), 8) << "groove shadow";
        EXPECT_EQ(first.At(330, 150), 15) << "groove highlight";
        EXPECT_EQ(first.At(321, 149), 8);
        EXPECT_EQ(first.At(457, 149), 8);
        EXPECT_FALSE(Pressed(first, 424, 153)) << "OK raised";
        EXPECT_EQ(first.At(423, 158), 0) << "OK's outline";
        EXPECT_EQ(first.At(454, 158), 0);

        // The last frame with the bar still up: Enter shows OK pressed with option 2 chosen; a
        // click outside shows option 1 chosen again. Either look lasts 100 ms.
        size_t last = log.shots.size();
        while (last > 0 && log.shots[last - 1].At(335, 106) != 13) --last;
        ASSERT_GT(last, 0u);
        const FrameLog::Shot& shown = log.shots[last - 1];
        const bool enter = c.result == 2;
        EXPECT_EQ(Pressed(shown, 424, 153), enter) << "OK";
        EXPECT_EQ(Pressed(shown, 326, 117), !enter) << "option 1";
        EXPECT_EQ(Pressed(shown, 326, 133), enter) << "option 2";
        ASSERT_LT(last, log.shots.size()) << "the bar closes";
        EXPECT_GE(log.shots[last].ms - shown.ms, 100u) << "the look stays for the pause";
        EXPECT_LT(log.shots[last].ms - shown.ms, 110u);
    }
}

}  // namespace
