// startup_test.cpp: the whole program's start as a player meets it: adapters it refuses, the
// mouse switch in both forms, and the title waits when the title screens are missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main.h"
#include "input/mouse.h"
#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

TEST(Startup, AdaptersOtherThanEgaAndVgaAreRefusedWithTwoLines) {
    struct Case {
        pc::Adapter adapter;
        const char* name;
    } cases[] = {
        {pc::Adapter::CGA, "CGA"},           {pc::Adapter::MCGA, "MCGA"},
        {pc::Adapter::Hercules, "Hercules"}, {pc::Adapter::EGAMono, "EGA mono"},
        {pc::Adapter::PC3270, "PC3270"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc::Config config;
        config.adapter = c.adapter;
        TestMachine m(config);
        ASSERT_TRUE(m.Script("sleep 100\n"));
        testing::internal::CaptureStdout();
        game::State game;
        const int code = m.Run([&] { GameMain(game); });
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 1);
        EXPECT_EQ(out, std::string("You can't use this program without an EGA or VGA card in your computer.\n"
                                   "Your computer appears to be ") +
                           c.name + "-equipped.\n");
    }
}

TEST(Startup, TheMouseSwitchInEitherFormAndCase) {
    struct Case {
        const char* arg;
        bool mouse;
    } cases[] = {{"/M", false}, {"/m", false}, {"-M", false}, {"-m", false}, {"-x", true}, {"M", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        pc::Config config;
        config.args = {c.arg, "/N"};
        TestMachine m(config);
        ASSERT_TRUE(m.Script("key q\nkey y\n"));
        game::State game;
        EXPECT_EQ(m.Run([&] { GameMain(game); }), 0);
        EXPECT_EQ(input::g.MousePresent, c.mouse);
    }
}

// Without title screens in the program's folder the two waits of five seconds remain: the
// menu is not up before about ten seconds, and a key meanwhile only cuts a wait.
TEST(Startup, MissingTitleScreensStillWaitTwiceFiveSeconds) {
    pc::Config config;
    config.programDir = "/nonexistent-program-folder";
    struct Case {
        const char* script;
        int code;  // 125: the script ran out with the menu waiting
    } cases[] = {
        {"sleep 9900\nkey q\nkey y\n", 125},  // q cuts the second wait, y is the menu's first key
        {"sleep 10300\nkey q\nkey y\n", 0},   // the menu is up: q, then Yes to the exit question
        {"key space\nkey space\nkey q\nkey y\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        TestMachine m(config);
        ASSERT_TRUE(m.Script(c.script));
        game::State game;
        EXPECT_EQ(m.Run([&] { GameMain(game); }), c.code);
    }
}

}  // namespace
