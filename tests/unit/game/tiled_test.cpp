// tiled_test.cpp: Tiled play from the player's side: choosing, undoing, exchanging, chirps,
// look-alike pieces and the keys without a mouse.
#include "game/tiled.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialogs/dirlist.h"
#include "dialogs/fatal.h"
#include "dosutil/dosutil.h"
#include "dosutil/progdir.h"
#include "game/cut.h"
#include "game/main.h"
#include "game/menu.h"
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
#include "toolkit/objects.h"
#include "toolkit/poll.h"

namespace {

using playtest::FlatCellsFile;
using playtest::KeepScreenAtExit;
using playtest::lastScreen;
using playtest::PieceColour;
using playtest::StartGame;

// The case the program plays.
struct Puzzle {
    bool flatTopRow = false;                   // pieces 1..5 look alike
    std::vector<std::pair<int, int>> swapped;  // cells (as home numbers) exchanged from the solution
};

// A level-1 picture whose cells all differ, except a flat top row when asked.
void DrawPicture(bool flatTopRow) {
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c) {
            const int x = (c - 1) * 128, y = (r - 1) * 70;
            SetFillStyle(SolidFill, (r == 1 && flatTopRow) ? 3 : (c + 5 * r) % 15 + 1);
            Bar(x, y, x + 127, y + 69);
            if (r == 1 && flatTopRow) continue;
            SetColor(15);
            Line(x, y + c * 9, x + 127, y + r * 11);
        }
}

int16_t Home(int cell, int& c, int& r) {
    c = (cell - 1) % 5 + 1;
    r = (cell - 1) / 5 + 1;
    return static_cast<int16_t>(cell);
}

void PlayCase(game::State& game, const Puzzle& puzzle) {
    GameEnd end(game);
    StartGame(game);
    KeepScreenAtExit();
    DrawPicture(puzzle.flatTopRow);
    ASSERT_TRUE(BuildPuzzle(game, 1, TiledMode, nullptr));
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c) game.puzzle.BoxGrid(c, r) = CellIndex(game, c, r);
    for (auto [a, b] : puzzle.swapped) {
        int ca, ra, cb, rb;
        Home(a, ca, ra);
        Home(b, cb, rb);
        std::swap(game.puzzle.BoxGrid(ca, ra), game.puzzle.BoxGrid(cb, rb));
    }
    game.puzzle.PictureName = "TEST.PCX";
    DrawBoxGrid(game);
    PlayTiled(game);  // until the script runs out
}

struct Played {
    Grid box;
    int chirps = 0;
    bool tune = false;
    int tuneGs = 0;  // notes of 784 Hz: five in each completion tune
    std::vector<uint8_t> screen;
    int At(int x, int y) const { return screen.at(static_cast<size_t>(y) * 640 + static_cast<size_t>(x)); }
};

// Plays the script over the case and counts the chirps (each starts at 2200 Hz).
Played Play(const Puzzle& puzzle, const std::string& script, bool mouse = true,
            const std::vector<uint8_t>& file = {}) {
    pc::Config config;
    config.mouseDriver = mouse;
    TestMachine m(config);
    if (!file.empty()) m.WriteFile("TEST.PCX", std::string(file.begin(), file.end()));
    EXPECT_TRUE(m.Script(script));
    lastScreen.clear();
    game::State game;
    m.Run([&] { PlayCase(game, puzzle); });
    Played p;
    p.box = game.puzzle.BoxGrid;
    p.screen = lastScreen;
    for (auto [ms, hz] : m.Host().Tones()) {
        if (hz > 2199 && hz < 2210) ++p.chirps;
        if (hz > 783 && hz < 790) {
            p.tune = true;
            ++p.tuneGs;
        }
    }
    return p;
}

Grid Solution() {
    Grid g;
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c) g(c, r) = static_cast<int16_t>((r - 1) * 5 + c);
    return g;
}

// Cell centres of level 1: (64 + 128 (c - 1), 35 + 70 (r - 1)).
TEST(TiledPlay, AnExchangeThatPutsBothPiecesHomeChirpsTwice) {
    const Puzzle puzzle{false, {{1, 2}, {24, 25}}};
    Played p = Play(puzzle, "click 64 35\nclick 192 35\n");
    Grid want = Solution();
    std::swap(want(4, 5), want(5, 5));
    EXPECT_EQ(p.box, want);
    EXPECT_EQ(p.chirps, 2);
    EXPECT_FALSE(p.tune) << "one pair is still wrong";
}

TEST(TiledPlay, ClickingTheSamePieceTwiceUndoesTheChoice) {
    const Puzzle puzzle{false, {{24, 25}}};
    Played p = Play(puzzle, "click 320 175\nclick 320 175\n");
    Grid want = Solution();
    std::swap(want(4, 5), want(5, 5));
    EXPECT_EQ(p.box, want);
    EXPECT_EQ(p.chirps, 0);
}

TEST(TiledPlay, OneHomePieceChirpsOnce) {
    const Puzzle puzzle{false, {{7, 8}, {8, 9}}};
    // pieces 7, 8 and 9 go round: exchanging cells 7 and 8 puts only piece 7 home
    Played p = Play(puzzle, "click 192 105\nclick 320 105\n");
    EXPECT_EQ(p.chirps, 1);
}

TEST(TiledPlay, LookAlikesExchangeWithoutAChirp) {
    const Puzzle puzzle{true, {{24, 25}}};
    // pieces 3 and 4 are both home and look alike: neither lands home after the exchange
    Played p = Play(puzzle, "click 320 35\nclick 448 35\n");
    EXPECT_EQ(p.box(3, 1), 4);
    EXPECT_EQ(p.box(4, 1), 3);
    EXPECT_EQ(p.chirps, 0);
}

TEST(TiledPlay, TheLastExchangePlaysTheTune) {
    const Puzzle puzzle{false, {{13, 19}}};
    Played p = Play(puzzle, "click 320 175\nclick 448 245\nkey Enter\n");
    EXPECT_EQ(p.box, Solution());
    EXPECT_TRUE(p.tune);
}

// A finished puzzle can still be played: an exchange of two look-alikes leaves it complete and
// announces it again, tune and message.
TEST(TiledPlay, AFinishedPuzzleIsAnnouncedAgainOnTheNextExchange) {
    const Puzzle puzzle{true, {{1, 2}}};
    Played once = Play(puzzle, "click 64 35\nclick 192 35\nkey Enter\n");
    EXPECT_EQ(once.tuneGs, 5);
    Played twice =
        Play(puzzle, "click 64 35\nclick 192 35\nkey Enter\nclick 320 35\nclick 448 35\nkey Enter\n");
    EXPECT_EQ(twice.tuneGs, 2 * once.tuneGs);
}

// The colour of the pixel (x, y) of cell 3, 3 (home piece 13) in DrawPicture, off its line.
constexpr int kProbeX = 256 + 100, kProbeY = 140 + 60;
int Cell13Colour() {
    return (3 + 5 * 3) % 15 + 1;
}

// The piece chosen before a run of the menu is shown inverted after it, also after F10, which
// redraws the whole grid; a load in the menu starts the new puzzle with nothing chosen.
TEST(TiledPlay, TheChosenPieceStaysInvertedAfterTheMenuUntilALoad) {
    const Puzzle puzzle{false, {{24, 25}}};
    Played chosen = Play(puzzle, "click 320 175\nkey F10\nkey o\nsleep 50\n");
    EXPECT_EQ(chosen.At(kProbeX, kProbeY), 15 - Cell13Colour()) << "inverted again after F10";
    EXPECT_EQ(chosen.box(4, 5), 25);

    // The same picture loaded as a file of flat cells, where whatever piece the shuffle puts in
    // cell 3, 3 shows its own colour, not inverted. Load: No to saving first, the list's first
    // name, level 1, the mode kept, the message, OK.
    Played loaded = Play(
        puzzle,
        "click 320 175\nkey F10\nkey l\nkey n\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey o\nsleep 50\n",
        true, FlatCellsFile());
    const int piece = loaded.box(3, 3);
    EXPECT_EQ(loaded.At(kProbeX, kProbeY), PieceColour(piece)) << "piece " << piece << " drawn as it is";
}

TEST(TiledPlay, WithoutAMouseTheFrameStartsTopLeftAndWraps) {
    const Puzzle puzzle{false, {{1, 5}, {24, 25}}};
    // Left from column 1 goes to column 5; Right from there back to column 1.
    Played p = Play(puzzle, "key Left\nkey Enter\nkey Right\nkey Enter\n", false);
    Grid want = Solution();
    std::swap(want(4, 5), want(5, 5));
    EXPECT_EQ(p.box, want);
    EXPECT_EQ(p.chirps, 2);
}

TEST(TiledPlay, WithAMouseTheArrowsAndThePointerBothMoveTheFrame) {
    const Puzzle puzzle{false, {{2, 3}, {7, 8}}};
    // The pointer lies still on cell 1 while the arrows move the frame to cells 2 and 3; then
    // the pointer moves, and two clicks exchange cells 7 and 8.
    Played p = Play(puzzle,
                    "move 64 35\nsleep 50\nkey Right\nsleep 50\nkey Enter\nkey Right\nsleep 50\nkey Enter\n"
                    "click 192 105\nclick 320 105\n");
    EXPECT_EQ(p.box, Solution());
    EXPECT_EQ(p.chirps, 4);
}

TEST(TiledPlay, ArrowsWrapOnEveryEdge) {
    const Puzzle puzzle{false, {{1, 21}, {24, 25}}};
    // Up from row 1 goes to row 5, Down from row 5 back to row 1.
    Played p = Play(puzzle, "key Up\nkey Enter\nkey Down\nkey Enter\n", false);
    EXPECT_EQ(p.box(1, 1), 1);
    EXPECT_EQ(p.box(1, 5), 21);
}

// After a load from the menu the frame starts afresh on the new puzzle: on the cell under the
// pointer, or the top-left one without a mouse, not where the arrows had left it on the old
// one. Enter then chooses that cell's piece, shown inverted.
TEST(TiledPlay, AfterALoadTheFrameStartsUnderThePointerOrTopLeft) {
    struct Case {
        const char* what;
        bool mouse;
        const char* before;  // the pointer and the frame before the menu
        Cell left, fresh;    // where the arrows left the frame; where it must start after the load
    } cases[] = {
        // The load's last message leaves the pointer on its OK button, over cell (3, 3).
        {"with a mouse", true, "move 192 105\nsleep 50\nkey Right\nsleep 50\n", {3, 2}, {3, 3}},
        {"without a mouse", false, "key Right\nkey Right\nkey Down\nkey Down\n", {3, 3}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Load: No to saving first, the list's first name, level 1, Tiled, the message, OK; then
        // Enter chooses the piece under the frame.
        Played p = Play(Puzzle{},
                        std::string(c.before) +
                            "key F10\nkey l\nkey n\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey o\n"
                            "key Enter\nsleep 50\n",
                        c.mouse, FlatCellsFile());
        auto at = [&](const Cell& cell) {
            return p.At(64 + 128 * (cell.column - 1), 35 + 70 * (cell.row - 1));
        };
        EXPECT_EQ(at(c.fresh), 15 - PieceColour(p.box(c.fresh.column, c.fresh.row))) << "chosen";
        EXPECT_EQ(at(c.left), PieceColour(p.box(c.left.column, c.left.row)))
            << "not where the arrows had left it";
    }
}

}  // namespace
