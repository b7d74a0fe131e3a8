// select_test.cpp: the selection window's layout, its keys and clicks, and its one-item case.
#include "dialogs/select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/fatal.h"
#include "dosutil/dosutil.h"
#include "input/kbdhook.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "platform/heap.h"
#include "support/test_machine.h"
#include "support/toolkit_fixture.h"
#include "toolkit/objects.h"

namespace {

using toolkittest::StartInputModules;
using toolkittest::StartToolkitScreen;
using toolkittest::VisiblePixel;

// The text procedure is a plain function: what it is asked for is kept here.
std::vector<int16_t> asked;
void LevelText(int16_t index, std::string& text) {
    asked.push_back(index);
    text = "Level " + std::to_string(index);
}

// What a run of the window gave back and left behind.
struct Outcome {
    int16_t result = 0;
    int16_t pointerX = 0, pointerY = 0;
    int16_t freeX = 0, freeY = 0;  // where the pointer goes when sent to the far corner afterwards
    bool screenUntouched = false;
};

Outcome RunSelect(const std::string& script, int16_t items, int16_t start) {
    TestMachine m;
    asked.clear();
    Outcome out;
    // The pause keeps the script alive while the program reads the pointer afterwards.
    EXPECT_TRUE(m.Script(script + "sleep 100\n"));
    EXPECT_EQ(m.Run([&] {
        StartInputModules();
        StartToolkitScreen();
        SetFillStyle(SolidFill, 3);
        Bar(0, 0, picture::g.MaxX, picture::g.MaxY);
        out.result = SelectWindow(items, start, "Level : Pieces", 18, LevelText);
        GetMousePos(out.pointerX, out.pointerY);
        SetMousePos(picture::g.MaxX, picture::g.MaxY);
        GetMousePos(out.freeX, out.freeY);
        out.screenUntouched = true;
        for (int x = 0; x <= picture::g.MaxX; x += 5)
            for (int y = 0; y <= picture::g.MaxY; y += 5)
                if (VisiblePixel(x, y) != 3) out.screenUntouched = false;
    }),
              0)
        << script;
    EXPECT_TRUE(out.screenUntouched) << script;
    return out;
}

int16_t Play(const std::string& script, int16_t items = 5, int16_t start = 1) {
    return RunSelect(script, items, start).result;
}

TEST(SelectWindow, OneItemShowsNothing) {
    EXPECT_EQ(Play("", 1), 1);
    EXPECT_TRUE(asked.empty()) << "no text is asked for";
}

TEST(SelectWindow, TextsAreAskedLastFirst) {
    Play("key Enter\n");
    EXPECT_EQ(asked, (std::vector<int16_t>{5, 4, 3, 2, 1}));
}

// On the 350-line screen the items are 150 x 12 at x 309, y 150, 166, 182, 198 and 214; OK
// is at (309, 230); the window runs from (289, 119) to (483, 251).
struct SelectCase {
    const char* what;
    int16_t initial;
    const char* script;
    int16_t result;
};

const SelectCase kCases[] = {
    {"Enter takes the initial item", 2, "key Enter\n", 2},
    {"Down stops at the last item", 1,
     "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\n", 5},
    {"Up stops at the first item", 1, "key Up\nkey Enter\n", 1},
    {"Esc does nothing", 3, "key Esc\nkey Enter\n", 3},
    {"letters do nothing", 3, "type x\nkey Enter\n", 3},
    {"a click selects, Enter confirms", 1, "click 380 187\nkey Enter\n", 3},
    {"a click selects, OK confirms", 1, "click 380 187\nclick 380 235\n", 3},
    {"the right button acts as the left", 1, "rclick 380 203\nclick 380 235\n", 4},
    {"a click between items changes nothing", 2, "click 380 164\nkey Enter\n", 2},
    {"an initial item below 1 is taken as 1", 0, "key Enter\n", 1},
    {"an initial item above the count is taken as the count", 9, "key Enter\n", 5},
};

TEST(SelectWindow, KeysAndClicks) {
    for (const auto& c : kCases) EXPECT_EQ(Play(c.script, 5, c.initial), c.result) << c.what;
}

TEST(SelectWindow, PointerStaysInsideWhileOpen) {
    // A click far outside lands on the window's corner, where there is no item.
    const Outcome out = RunSelect("click 5 5\nkey Enter\n", 5, 2);
    EXPECT_EQ(out.result, 2);
    EXPECT_EQ(out.pointerX, 289);
    EXPECT_EQ(out.pointerY, 119);
    // Closed, the window lets the pointer go anywhere again.
    EXPECT_EQ(out.freeX, 639);
    EXPECT_EQ(out.freeY, 349);
}

TEST(SelectWindow, EdgesOfTheItems) {
    // (309, 150) is item 1's corner, (458, 161) its far corner; one pixel more misses.
    EXPECT_EQ(Play("click 309 166\nkey Enter\n"), 2);
    EXPECT_EQ(Play("click 458 225\nkey Enter\n"), 5);
    EXPECT_EQ(Play("click 459 225\nkey Enter\n", 5, 1), 1);
}

// A program that ends while the window is up (two closes, with no handler to answer them) gives
// back the window's save-under and the block of item buttons on its way out.
TEST(SelectWindow, AProgramEndWhileOpenGivesItsMemoryBack) {
    TestMachine m;
    uint32_t before = 0;
    bool returned = false;
    ASSERT_TRUE(m.Script("sleep 500\nclose\nclose\nsleep 50\n"));
    EXPECT_EQ(m.Run([&] {
        StartInputModules();
        StartToolkitScreen();
        before = pc::MemAvail();
        SelectWindow(5, 1, "Level : Pieces", 18, LevelText);
        returned = true;
    }),
              0);
    EXPECT_FALSE(returned) << "the program ended inside the window";
    EXPECT_EQ(pc::MemAvail(), before);
}

}  // namespace
