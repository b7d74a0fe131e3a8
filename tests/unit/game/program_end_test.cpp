// program_end_test.cpp: however the program ends, every heap block it took is back: the
// dialogs', the puzzle's pieces and the main menu's windows and buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main.h"
#include "game/state.h"
#include "platform/heap.h"
#include "support/pcx_writer.h"
#include "support/test_machine.h"

namespace {

std::string PictureFile() {
    testpcx::Picture pic(640, 350);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            pic.pixels[static_cast<size_t>(y * 640 + x)] = static_cast<uint8_t>((x / 64 + y / 50) % 15 + 1);
    const std::vector<uint8_t> bytes = testpcx::Encode(pic);
    return {bytes.begin(), bytes.end()};
}

TEST(ProgramEnd, EveryHeapBlockIsBackAtEveryEnd) {
    // The load: the pick list's only picture, the first level, the first mode, the message.
    const std::string load = "type l\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nsleep 300\n";
    const std::string twoCloses = "close\nsleep 100\nclose\nsleep 100\n";
    struct Case {
        const char* name;
        std::string steps;
        bool puzzle;  // a puzzle is in play at the end
        int code;
    } cases[] = {
        {"Quit in the menu", "key q\nkey y\n", false, 0},
        {"the script runs out in the menu", "", false, 125},
        {"two closes in the menu", twoCloses, false, 0},
        {"two closes in the level choice", "type l\nkey Enter\nsleep 100\n" + twoCloses, false, 0},
        {"the script runs out in play", load, true, 125},
        {"two closes in play", load + twoCloses, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc::Config config;
        config.args = {"/N"};
        TestMachine m(config);
        m.WriteFile("TEST.PCX", PictureFile());
        ASSERT_TRUE(m.Script("sleep 100\n" + c.steps));
        const uint32_t start = pc::MemAvail();
        game::State game;
        EXPECT_EQ(m.Run([&] { GameMain(game); }), c.code);
        EXPECT_EQ(game.puzzle.PuzzleLoaded, c.puzzle);
        EXPECT_EQ(pc::MemAvail(), start);
    }
}

}  // namespace
