// menu_test.cpp: the main menu on the screen, rectangle by rectangle, in both play modes.
#include "game/menu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialogs/dirlist.h"
#include "dialogs/fatal.h"
#include "dosutil/dosutil.h"
#include "dosutil/progdir.h"
#include "game/main.h"
#include "game/messages.h"
#include "game/puzzle.h"
#include "game/state.h"
#include "input/kbdhook.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "picture/pcx.h"
#include "platform/tpcrt.h"
#include "sound/tune.h"
#include "support/pcx_writer.h"
#include "support/play_fixture.h"
#include "support/test_machine.h"
#include "support/toolkit_fixture.h"
#include "toolkit/objects.h"

namespace {

using toolkittest::StartInputModules;

class MenuScreen : public ::testing::Test {
protected:
    void Draw(int16_t mode) {
        TestMachine m;
        game::State game;
        screen.clear();
        ASSERT_EQ(m.Run([&] {
            GameEnd end(game);
            StartServiceModules();
            EnterGraphics();
            SetUpGameScreen(game);
            game.play.PlayMode = mode;
            BuildMainMenu(game);
            DrawMainMenu(game);
            const pc::Frame& f = pc::CurrentFrame();
            screen.assign(f.pixels, f.pixels + static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
        }),
                  0);
        ASSERT_EQ(screen.size(), 640u * 350u);
    }
    int At(int x, int y) const { return screen[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)]; }

    std::vector<uint8_t> screen;  // the visible page while the menu is up

    // A raised 1-pixel edge: highlight left and top, shadow right and bottom (drawn last,
    // so they own the two far corners).
    void ExpectBevel(const char* what, int x1, int y1, int x2, int y2, bool raised) const {
        const int lit = raised ? 15 : 8, dark = raised ? 8 : 15;
        for (int y = y1; y < y2; ++y) EXPECT_EQ(At(x1, y), lit) << what << " left edge at y " << y;
        for (int x = x1; x < x2; ++x) EXPECT_EQ(At(x, y1), lit) << what << " top edge at x " << x;
        for (int y = y1; y <= y2; ++y) EXPECT_EQ(At(x2, y), dark) << what << " right edge at y " << y;
        for (int x = x1; x <= x2; ++x) EXPECT_EQ(At(x, y2), dark) << what << " bottom edge at x " << x;
    }

    // A push button: black outline one pixel outside, raised edge, a light grey face with
    // black caption pixels only.
    void ExpectButton(const char* what, int x1, int y1, int x2, int y2) const {
        for (int x = x1 - 1; x <= x2 + 1; ++x) {
            EXPECT_EQ(At(x, y1 - 1), 0) << what << " outline above at x " << x;
            EXPECT_EQ(At(x, y2 + 1), 0) << what << " outline below at x " << x;
        }
        for (int y = y1; y <= y2; ++y) {
            EXPECT_EQ(At(x1 - 1, y), 0) << what << " outline left at y " << y;
            EXPECT_EQ(At(x2 + 1, y), 0) << what << " outline right at y " << y;
        }
        ExpectBevel(what, x1, y1, x2, y2, true);
        int face = 0, ink = 0;
        for (int y = y1 + 1; y < y2; ++y)
            for (int x = x1 + 1; x < x2; ++x) {
                face += At(x, y) == 7;
                ink += At(x, y) == 0;
            }
        EXPECT_EQ(face + ink, (x2 - x1 - 1) * (y2 - y1 - 1)) << what << ": face and caption only";
        EXPECT_GT(ink, 0) << what << ": a caption";
    }
};

struct ButtonRect {
    const char* name;
    int x1, y1, x2, y2;
};

// The menu's buttons with the 8 x 8 font.
const ButtonRect kAlwaysDrawn[] = {
    {"Load", 160, 80, 229, 91},   {"Save", 160, 96, 229, 107}, {"Show", 243, 112, 472, 123},
    {"Quit", 160, 119, 229, 130}, {"OK", 403, 134, 472, 145},  {"Help", 329, 134, 398, 145},
};
const ButtonRect kBoxButtons[] = {{"Put", 243, 80, 472, 91}, {"Get", 243, 96, 472, 107}};

TEST_F(MenuScreen, DragModeRectangles) {
    Draw(DragMode);
    ExpectBevel("Main Menu window", 150, 60, 485, 150, true);
    // the groove under the title bar, and the bar's boxes in the window's light blue
    for (int x = 151; x <= 484; x += 7) {
        EXPECT_EQ(At(x, 72), 8) << "groove at x " << x;
        EXPECT_EQ(At(x, 73), 15) << "groove at x " << x;
    }
    EXPECT_EQ(At(200, 66), 9);
    EXPECT_EQ(At(430, 66), 9);
    ExpectBevel("file region frame", 155, 75, 234, 112, false);
    for (const auto& b : kAlwaysDrawn) ExpectButton(b.name, b.x1, b.y1, b.x2, b.y2);
    for (const auto& b : kBoxButtons) ExpectButton(b.name, b.x1, b.y1, b.x2, b.y2);
    // the etched separator from the frame's top to the OK button's bottom row
    for (int y = 75; y <= 145; ++y) {
        EXPECT_EQ(At(238, y), 15) << "separator at y " << y;
        EXPECT_EQ(At(237, y), 8) << "separator at y " << y;
    }
    EXPECT_EQ(At(238, 146), 7);
    EXPECT_EQ(At(238, 74), 7);
    // nothing outside the window
    EXPECT_EQ(At(149, 100), 0);
    EXPECT_EQ(At(486, 100), 0);
    EXPECT_EQ(At(300, 59), 0);
    EXPECT_EQ(At(300, 151), 0);
}

TEST_F(MenuScreen, TiledModeLeavesOutPutAndGet) {
    Draw(TiledMode);
    for (const auto& b : kAlwaysDrawn) ExpectButton(b.name, b.x1, b.y1, b.x2, b.y2);
    int face = 0, area = 0;
    for (int y = 79; y <= 108; ++y)
        for (int x = 242; x <= 473; ++x) {
            ++area;
            face += At(x, y) == 7;
        }
    EXPECT_EQ(face, area) << "the place of Put and Get is plain face";
}

// Shows `message`; whether a key was left waiting afterwards.
bool ShowOnly(const std::string& message) {
    game::State game;
    StartInputModules();
    StartGraphicsStartup();
    RegisterDriver();
    picture::g.GraphMode = 1;
    InitGraphics();
    SetColourScheme(picture::g.GraphDriver);
    ToolkitStart();
    GetPalette(game.screen.DialogPalette);
    ShowMessage(game, message);
    return KeyReady();
}

// The box is shown when the Enter of the script is taken by its OK, and not left waiting.
TEST(ShowMessage, EveryTextGetsAWindow) {
    const std::string texts[] = {
        "Piece returned to box.",
        std::string(77, 'x'),   // the widest that fits as it is
        std::string(120, 'y'),  // cut to fit
        "",
    };
    for (const auto& t : texts) {
        TestMachine m;
        bool keyLeft = true;
        ASSERT_TRUE(m.Script("key Enter\nsleep 50\n"));
        EXPECT_EQ(m.Run([&] { keyLeft = ShowOnly(t); }), 0);
        EXPECT_FALSE(keyLeft) << t.size() << " characters";
    }
}

TEST(MenuPicture, DocsShowTheMenuAsThePlayerSeesIt) {
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const auto docs = read(JIGSAW_SOURCE_DIR "/docs/menu.png");
    ASSERT_FALSE(docs.empty());
    EXPECT_EQ(docs, read(JIGSAW_SOURCE_DIR "/tests/e2e/play-menu-esc-asks/expected/menu.png"));
}

// The menu at start-up, one key, and what the screen shows a moment later; "" when the
// screenshot could not be read.
std::string MenuAfterSteps(const std::string& steps) {
    pc::Config config;
    config.args = {"/N"};
    TestMachine m(config);
    m.Host().SetCaptureDir(m.Dir());
    EXPECT_TRUE(m.Script("sleep 100\n" + steps + "sleep 200\nscreenshot after\n"));
    game::State game;
    EXPECT_EQ(m.Run([&] { GameMain(game); }), 125);
    std::ifstream in(m.Dir() + "/after.png", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string MenuAfterKey(const std::string& key) {
    return MenuAfterSteps(key.empty() ? "" : "key " + key + "\n");
}

TEST(MenuKeys, SpaceEnterAndOAreOkAndKeysWithoutACommandDoNothing) {
    const std::string menu = MenuAfterKey("");
    ASSERT_FALSE(menu.empty());
    const std::string ok = MenuAfterKey("Space");
    EXPECT_TRUE(ok != menu) << "Space gives OK";
    struct Case {
        const char* key;
        bool ok;
    } cases[] = {{"Enter", true}, {"o", true},     {"O", true},       {"Up", false},     {"Down", false},
                 {"PgDn", false}, {"PgUp", false}, {"Delete", false}, {"Insert", false}, {"Home", false},
                 {"Tab", false},  {"x", false},    {"F10", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const bool same = MenuAfterKey(c.key) == (c.ok ? ok : menu);
        EXPECT_TRUE(same) << (c.ok ? "not taken as OK" : "the menu changed");
    }
}

// With no puzzle, OK (its button, Space, Enter, O) would close the menu onto a black screen with
// no way back shown: it is refused with the message Save gives there, "Load a puzzle first.",
// and once that is closed the menu is still open.
TEST(MenuKeys, OkWithNoPuzzleIsRefusedAndTheMenuStays) {
    const std::string menu = MenuAfterSteps("");
    const std::string refused = MenuAfterSteps("type s\n");
    ASSERT_FALSE(refused.empty());
    ASSERT_TRUE(refused != menu);
    for (const char* way : {"click 437 139\n", "key Space\n", "key Enter\n", "type o\n"}) {
        SCOPED_TRACE(way);
        EXPECT_TRUE(MenuAfterSteps(way) == refused) << "refused with the message";
        EXPECT_TRUE(MenuAfterSteps(std::string(way) + "key Enter\n") == menu) << "the menu stays open";
    }
}

}  // namespace

namespace {

// A run of the menu says what it changed: nothing for OK, a replaced puzzle (and the mode, when
// the player picks the other one) for a Load, also one made in a run opened from the box.
TEST(MenuRun, TellsItsCallerWhatItChanged) {
    testpcx::Picture pic(640, 350);
    for (size_t i = 0; i < pic.pixels.size(); ++i) pic.pixels[i] = static_cast<uint8_t>(i / 640 % 15 + 1);
    const std::vector<uint8_t> file = testpcx::Encode(pic);
    struct Case {
        const char* what;
        const char* script;
        bool replaced, modeChanged;
        bool loadedBefore = false;  // a Drag 'n click puzzle is in play when the menu opens
    } cases[] = {
        {"OK", "key Enter\nkey Down\nkey Enter\nkey Enter\nkey o\n", false, false, true},
        // Load: the list's first name, level 1, the bar's first mode (Tiled), the message, OK.
        {"a load in the other mode", "key l\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey o\n", true,
         true},
        // The same with Drag 'n click chosen on the bar, the mode the menu was opened in.
        {"a load in the same mode", "key l\nkey Enter\nkey Enter\nkey Down\nkey Enter\nkey Enter\nkey o\n",
         true, false},
        // Get opens the box, F10 the menu inside it, which loads; its OK ends the browse, and
        // the outer run's OK closes the menu.
        {"a load from the menu inside the box",
         "key Enter\nkey Down\nkey Enter\nkey Enter\n"
         "key g\nkey F10\nkey l\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey o\nkey o\n",
         true, false, true},
        // A name typed into the list that names no picture: the puzzle in play stays.
        {"a load that finds no picture",
         "key Enter\nkey Down\nkey Enter\nkey Enter\nkey l\ntype nothere\nkey Enter\nkey o\n", false, false,
         true},
    };
    for (const Case& c : cases) {
        TestMachine m;
        m.WriteFile("TEST.PCX", std::string(file.begin(), file.end()));
        ASSERT_TRUE(m.Script(std::string(c.script) + "sleep 50\n"));
        MenuOutcome outcome;
        game::State game;
        EXPECT_EQ(m.Run([&] {
            GameEnd end(game);
            playtest::StartGame(game);
            if (c.loadedBefore) {
                ASSERT_TRUE(LoadPuzzle(game, "TEST"));
                game.puzzle.Saved = true;
            }
            game.play.PlayMode = DragMode;
            outcome = RunMainMenu(game);
        }),
                  0)
            << c.what;
        EXPECT_EQ(outcome.puzzleReplaced, c.replaced) << c.what;
        EXPECT_EQ(outcome.modeChanged, c.modeChanged) << c.what;
        EXPECT_EQ(game.play.HeldPiece, 0) << c.what;
    }
}

}  // namespace

namespace {

// A name typed into the file list's name box loads as a listed one does, ".PCX" added when it
// has no extension; a missing or bad file takes LoadPuzzle's own ways out (no message, or the
// header message) and leaves nothing in play to save.
TEST(MenuLoad, ATypedNameLoadsThePictureItNames) {
    testpcx::Picture pic(640, 350);
    for (size_t i = 0; i < pic.pixels.size(); ++i) pic.pixels[i] = static_cast<uint8_t>(i % 640 / 128 + 1);
    const std::vector<uint8_t> file = testpcx::Encode(pic);
    struct Case {
        const char* typed;
        const char* saved;  // the .PZF a save writes, "" for none
    } cases[] = {
        {"photo1", "PHOTO1.PZF"},
        {"PHOTO1.pcx", "PHOTO1.PZF"},
        {"Photo1.PCX", "PHOTO1.PZF"},
        {"nothere", ""},
        {"bad", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        pc::Config config;
        config.args = {"/N"};
        TestMachine m(config);
        m.WriteFile("photo1.pcx", std::string(file.begin(), file.end()));
        m.WriteFile("BAD.PCX", "not a picture at all");
        // The name, then level 1, Tiled and the loaded message (or, for a refused name, the
        // header message and two keys the menu ignores); then Save and its message.
        ASSERT_TRUE(m.Script("sleep 100\ntype l\ntype " + std::string(c.typed) +
                             "\nkey Enter\nkey Enter\nkey Enter\nkey Enter\ntype s\nkey Enter\nsleep 50\n"));
        game::State game;
        EXPECT_EQ(m.Run([&] { GameMain(game); }), 125);
        if (*c.saved != '\0') {
            EXPECT_EQ(m.ReadFile(c.saved).size(), 2052u) << "loaded and saved";
            EXPECT_EQ(game.puzzle.PictureName, "PHOTO1.PCX");
        } else {
            EXPECT_FALSE(game.puzzle.PuzzleLoaded) << "nothing loaded";
        }
    }
}

}  // namespace
