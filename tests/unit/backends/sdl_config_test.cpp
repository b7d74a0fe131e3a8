// sdl_config_test.cpp: window.conf: where it lives, what is read back, a damaged file.
#ifdef JIGSAW_HAVE_SDL
#include "backends/sdl/sdl_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace {

using sdlhost::WindowConf;

// Checks the window settings from text to disk. A table of inputs and a round trip through the
// formatter pin down the parser without touching the file system. The fixture tests then cover
// where the file lives, by changing the environment, and saving and loading in a temporary folder.
// Throughout, a width of 0 means that no size is known, whether the text was bad, the file absent
// or the path empty.
TEST(SdlWindowConf, ParsesWhatItWritesAndRejectsNonsense) {
    struct Case {
        const char* what;
        // A std::string, not a char pointer, so that a case can hold a NUL byte: the binary one
        // starts with NUL and gives its length, 7, explicitly.
        std::string text;
        int width, height;
        bool fullscreen;
    };
    // Width and height stand or fall together, while fullscreen is judged apart from them:
    // "width=900" alone gives 0 x 0, but fullscreen=2 beside 800 x 600 keeps the size and reads as
    // false.
    const Case cases[] = {
        {"all three", "width=1024\nheight=768\nfullscreen=1\n", 1024, 768, true},
        {"any order, CRLF", "fullscreen=0\r\nheight=600\r\nwidth=800\r\n", 800, 600, false},
        {"empty file", "", 0, 0, false},
        {"size too small", "width=10\nheight=10\n", 0, 0, false},
        {"size too large", "width=99999\nheight=700\n", 0, 0, false},
        {"half a size is no size", "width=900\n", 0, 0, false},
        {"negative", "width=-800\nheight=600\n", 0, 0, false},
        {"not a number", "width=8OO\nheight=600\nfullscreen=yes\n", 0, 0, false},
        {"trailing garbage", "width=800px\nheight=600\n", 0, 0, false},
        {"fullscreen out of range", "width=800\nheight=600\nfullscreen=2\n", 800, 600, false},
        {"unknown keys and lines skipped", "# note\ncolour=blue\nwidth=640\nheight=480\n\n", 640, 480, false},
        {"binary junk", std::string("\0\xff=\n=\n\xfe", 7), 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowConf conf = sdlhost::ParseWindowConf(c.text);
        EXPECT_EQ(conf.width, c.width);
        EXPECT_EQ(conf.height, c.height);
        EXPECT_EQ(conf.fullscreen, c.fullscreen);
    }
    WindowConf round;
    round.width = 1333;
    round.height = 1000;
    round.fullscreen = true;
    const WindowConf back = sdlhost::ParseWindowConf(sdlhost::FormatWindowConf(round));
    EXPECT_EQ(back.width, 1333);
    EXPECT_EQ(back.height, 1000);
    EXPECT_TRUE(back.fullscreen);
}

// The environment belongs to the whole process, so a changed variable would reach later tests;
// each one is saved before a test and put back after it.
class SdlWindowConfFiles : public TempFolderTest {
protected:
    SdlWindowConfFiles() : TempFolderTest("sdlconf") {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        const char* home = std::getenv("HOME");
        savedXdg_ = xdg ? xdg : "";
        savedHome_ = home ? home : "";
        hadXdg_ = xdg != nullptr;
        hadHome_ = home != nullptr;
    }
    void TearDown() override {
        if (hadXdg_)
            setenv("XDG_CONFIG_HOME", savedXdg_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        if (hadHome_)
            setenv("HOME", savedHome_.c_str(), 1);
        else
            unsetenv("HOME");
        TempFolderTest::TearDown();
    }
    std::string savedXdg_, savedHome_;
    // Tell an unset variable from one set to an empty value, which the saved strings alone cannot.
    bool hadXdg_ = false, hadHome_ = false;
};

TEST_F(SdlWindowConfFiles, PathFollowsXdgThenHome) {
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(sdlhost::WindowConfPath(), "/cfg/jigsaw16/window.conf");
    setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(sdlhost::WindowConfPath(), "/home/player/.config/jigsaw16/window.conf");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(sdlhost::WindowConfPath(), "/home/player/.config/jigsaw16/window.conf");
    unsetenv("HOME");
    EXPECT_EQ(sdlhost::WindowConfPath(), "");
}

TEST_F(SdlWindowConfFiles, SaveCreatesTheFolderAndLoadReadsItBack) {
    // Neither "deep" nor "jigsaw16" exists yet, so saving has to create two levels of folder.
    const std::string path = dir_.string() + "/deep/jigsaw16/window.conf";
    EXPECT_EQ(sdlhost::LoadWindowConf(path).width, 0);  // none yet: defaults
    WindowConf conf;
    conf.width = 1200;
    conf.height = 900;
    ASSERT_TRUE(sdlhost::SaveWindowConf(path, conf));
    const WindowConf back = sdlhost::LoadWindowConf(path);
    EXPECT_EQ(back.width, 1200);
    EXPECT_EQ(back.height, 900);
    EXPECT_FALSE(back.fullscreen);
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST_F(SdlWindowConfFiles, UnwritablePlaceFailsWithoutHarm) {
    // A file where the folder should be.
    const std::string blocker = dir_.string() + "/jigsaw16";
    // The unnamed stream closes at the end of this statement, so the file is on disk before the
    // save tries to use its path as a folder. This fails even for root, whom a read-only folder
    // would not stop.
    std::ofstream(blocker) << "x";
    EXPECT_FALSE(sdlhost::SaveWindowConf(blocker + "/window.conf", WindowConf{}));
    // The empty path is what WindowConfPath gives when neither variable is set, so saving must
    // report failure and loading must fall back to defaults.
    EXPECT_FALSE(sdlhost::SaveWindowConf("", WindowConf{}));
    EXPECT_EQ(sdlhost::LoadWindowConf("").width, 0);
}

}  // namespace
#endif
