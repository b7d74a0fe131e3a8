// radiobar_test.cpp: the radio bar's size and squares, its keys, clicks, moving and help.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/fatal.h"
#include "dosutil/dosutil.h"
#include "input/kbdhook.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/script_host.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "test_machine.h"
#include "toolkit/objects.h"
#include "toolkit/radiobar.h"

namespace {

using toolkittest::StartInputModules;
using toolkittest::StartToolkitScreen;
using toolkittest::VisiblePixel;

void PlayModeText(std::string& text, int16_t index) { text = index == 1 ? "Tiled" : "Drag 'n click"; }

int helpCalls = 0;
void CountHelp() { ++helpCalls; }

// What one run saw.
struct Outcome {
    int16_t result = 0;
    int16_t x = 0, y = 0, width = 0, height = 0;
    int16_t square1x = 0, square1y = 0, square2y = 0, squareW = 0, squareH = 0;
    int16_t pointerX = 0, pointerY = 0;
    bool screenRestored = false;
};

// The case the next program runs.
int16_t startSelected = 1;
bool withHelp = false;
Outcome seen;

void StartScreen() {
    StartInputModules();
    StartToolkitScreen();
}

void RunBar() {
    StartScreen();
    // A patterned screen, to see the bar put back what it covered.
    for (int i = 0; i < 16; ++i) {
        SetFillStyle(SolidFill, i);
        Bar(i * 40, 0, i * 40 + 39, MaxY);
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
    startSelected = selected;
    withHelp = help;
    helpCalls = 0;
    seen = Outcome{};
    // The pause keeps the script alive while the program reads the pointer afterwards.
    EXPECT_TRUE(m.Script(script + "sleep 100\n"));
    EXPECT_EQ(m.Run(RunBar), 0) << script;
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

}  // namespace
