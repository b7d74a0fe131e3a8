// drag_test.cpp: the board searches, and Drag 'n click play from the player's side: carrying
// a piece over occupied cells, the held piece and the box, returning a piece, no puzzle yet.
#include "game/drag.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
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
#include "platform/host.h"
#include "platform/tpcrt.h"
#include "sound/tune.h"
#include "support/keys.h"
#include "support/pcx_writer.h"
#include "support/play_fixture.h"
#include "support/test_machine.h"
#include "toolkit/objects.h"

namespace {

// FlatCellsFile is the case's picture as a file: flat cells as PlayCase draws them.
using playtest::FlatCellsFile;
using playtest::KeepScreenAtExit;
using playtest::lastScreen;
using playtest::StartGame;

// ---------------------------------------------------------------- board searches

// A 5 x 5 board drawn as rows of '#' (a piece) and '.' (empty).
void Board(game::State& game, const std::array<const char*, 5>& rows) {
    picture::g.GraphMode = 1;
    SetGrid(game, 1);
    game.puzzle.BoardGrid.Clear();
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c)
            if (rows[static_cast<size_t>(r - 1)][c - 1] == '#')
                game.puzzle.BoardGrid(c, r) = CellIndex(game, c, r);
}

struct SearchCase {
    const char* what;
    std::array<const char*, 5> rows;
    Cell from;
    Cell first, next, prev;
};

const SearchCase kSearches[] = {
    {"an empty board", {".....", ".....", ".....", ".....", "....."}, {5, 1}, {2, 1}, {1, 2}, {4, 1}},
    {"the last cell steps to the first",
     {".....", ".....", ".....", ".....", "....."},
     {5, 5},
     {2, 1},
     {1, 1},
     {4, 5}},
    {"the first cell steps back to the last",
     {".....", ".....", ".....", ".....", "....."},
     {1, 1},
     {2, 1},
     {2, 1},
     {5, 5}},
    {"only (1, 1) empty: it comes last",
     {".####", "#####", "#####", "#####", "#####"},
     {3, 3},
     {1, 1},
     {1, 1},
     {1, 1}},
    {"two empty cells far apart",
     {"#.###", "#####", "#####", "#####", "###.#"},
     {2, 1},
     {2, 1},
     {4, 5},
     {4, 5}},
    {"from the other of the two",
     {"#.###", "#####", "#####", "#####", "###.#"},
     {4, 5},
     {2, 1},
     {2, 1},
     {2, 1}},
    {"a full board gives the cell itself",
     {"#####", "#####", "#####", "#####", "#####"},
     {3, 3},
     {1, 1},
     {3, 3},
     {3, 3}},
    {"occupied cells are stepped over",
     {"##..#", "#####", "#####", "#####", "#####"},
     {5, 1},
     {3, 1},
     {3, 1},
     {4, 1}},
};

TEST(BoardSearch, RowOrderWithWrapAround) {
    game::State game;
    for (const auto& s : kSearches) {
        Board(game, s.rows);
        EXPECT_EQ(FirstEmptyCell(game), s.first) << s.what;
        EXPECT_EQ(NextEmptyCell(game, s.from), s.next) << s.what;
        EXPECT_EQ(PrevEmptyCell(game, s.from), s.prev) << s.what;
    }
}

// ---------------------------------------------------------------- play

// Plays with the handler the main loop would choose: PlayDragMouse with a mouse, PlayDragKeys
// without; `arrange` changes the fresh puzzle first (with a puzzle at all).
bool flatPicture = false;  // the next Play cuts a picture of one colour: every piece alike

void PlayCase(game::State& game, bool withPuzzle, void (*arrange)(game::State&)) {
    GameEnd end(game);
    StartGame(game);
    if (withPuzzle) {
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 5; ++c) {
                SetFillStyle(SolidFill, flatPicture ? 6 : (c + 5 * r) % 15 + 1);
                Bar((c - 1) * 128, (r - 1) * 70, c * 128 - 1, r * 70 - 1);
            }
        ASSERT_TRUE(BuildPuzzle(game, 1, DragMode, nullptr));
        game.puzzle.PictureName = "TEST.PCX";
        if (arrange != nullptr) arrange(game);
    }
    if (input::g.MousePresent)
        PlayDragMouse(game);  // until the script runs out
    else
        PlayDragKeys(game);
}

int chirps = 0;  // of the last Play, each starting at 2200 Hz

// Every piece once, on the board or in the box.
bool EveryPieceOnce(const game::State& game) {
    std::array<int, 26> seen{};
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 5; ++r)
            for (int16_t p : {game.puzzle.BoardGrid(c, r), game.puzzle.BoxGrid(c, r)})
                if (p >= 1 && p <= 25)
                    ++seen[static_cast<size_t>(p)];
                else if (p != 0)
                    return false;
    for (int k = 1; k <= 25; ++k)
        if (seen[static_cast<size_t>(k)] != 1) return false;
    return true;
}

// Pieces 1 and 2 on their cells, the rest in the box as shuffled.
void TwoOnTheBoard(game::State& game) {
    for (int16_t piece : {int16_t{1}, int16_t{2}}) {
        RemoveFromBox(game, piece);
        game.puzzle.BoardGrid(piece, 1) = piece;
    }
}

// The game the player plays, looked at after each Play.
class DragPlay : public ::testing::Test {
protected:
    void Play(const std::string& script, void (*how)(game::State&) = nullptr, bool mouse = true,
              bool withFile = false, bool withPuzzle = true) {
        pc::Config config;
        config.mouseDriver = mouse;
        TestMachine m(config);
        if (withFile) {
            const std::vector<uint8_t> file = FlatCellsFile();
            m.WriteFile("TEST.PCX", std::string(file.begin(), file.end()));
        }
        ASSERT_TRUE(m.Script(script));
        EXPECT_EQ(m.Run([&] { PlayCase(game, withPuzzle, how); }), 125)
            << "the play goes on until the script is used up";
        chirps = 0;
        for (auto [ms, hz] : m.Host().Tones())
            if (hz > 2199 && hz < 2210) ++chirps;
    }

    game::State game;
};

TEST_F(DragPlay, ClicksBeforeAnyPuzzleDoNothing) {
    Play("click 100 100\nclick 300 200\nclick 639 349\n", nullptr, true, false, false);
    EXPECT_EQ(game.play.HeldPiece, 0);
    EXPECT_FALSE(game.puzzle.PuzzleLoaded);
    Play("key Enter\nkey Tab\nkey Right\nkey Shift+Tab\n", nullptr, false, false, false);
    EXPECT_EQ(game.play.HeldPiece, 0);
}

TEST_F(DragPlay, AHeldPieceStaysOnTheLastEmptyCellItReached) {
    // Pick up piece 1 on (1, 1), pass over piece 2 on (2, 1) to (3, 1), back over (2, 1),
    // and put it down: it lies on (3, 1).
    Play("click 64 35\nmove 192 35\nmove 320 35\nmove 192 40\nclick 192 40\n", TwoOnTheBoard);
    EXPECT_EQ(game.puzzle.BoardGrid(1, 1), 0);
    EXPECT_EQ(game.puzzle.BoardGrid(2, 1), 2);
    EXPECT_EQ(game.puzzle.BoardGrid(3, 1), 1);
    EXPECT_EQ(game.play.HeldPiece, 0);
    EXPECT_TRUE(EveryPieceOnce(game));
}

TEST_F(DragPlay, AClickOnAnEmptyCellHoldsNothing) {
    Play("click 448 245\nmove 576 315\nclick 576 315\n", TwoOnTheBoard);
    EXPECT_EQ(game.play.HeldPiece, 0);
    EXPECT_EQ(game.puzzle.BoardGrid(4, 4), 0);
    EXPECT_EQ(game.puzzle.BoardGrid(5, 5), 0);
    EXPECT_TRUE(EveryPieceOnce(game));
    // The click that ends a hold of nothing does not pick up the piece it lands on: piece 1
    // stays on (1, 1) when the pointer then moves to an empty cell.
    Play("click 448 245\nclick 64 35\nmove 448 245\nsleep 50\n", TwoOnTheBoard);
    EXPECT_EQ(game.play.HeldPiece, 0);
    EXPECT_EQ(game.puzzle.BoardGrid(1, 1), 1);
    EXPECT_EQ(game.puzzle.BoardGrid(4, 4), 0);
    EXPECT_EQ(chirps, 0);
    EXPECT_TRUE(EveryPieceOnce(game));
}

TEST_F(DragPlay, AHeldPieceGoesBackToTheBoxBeforeTheBoxIsShown) {
    // Piece 2 held, the menu opened, Get, and Esc in the box: nothing in hand, piece 2 in
    // the box, piece 1 still on the board.
    Play("click 192 35\nrclick 192 35\ntype g\nkey Esc\nkey Enter\n", TwoOnTheBoard);
    EXPECT_EQ(game.play.HeldPiece, 0);
    EXPECT_EQ(game.puzzle.BoardGrid(2, 1), 0);
    EXPECT_EQ(game.puzzle.BoardGrid(1, 1), 1);
    EXPECT_TRUE(EveryPieceOnce(game));
}

TEST_F(DragPlay, PutBackSendsTheHeldPieceToTheFirstEmptyBoxCell) {
    // Pieces 1 and 2 on the board, the others in the box with (2, 1) and (1, 3) empty:
    // piece 2, held and put back, goes to (1, 3), since column 1 comes before column 2.
    Play("click 192 35\nrclick 192 35\ntype p\nkey Enter\nkey Enter\n", [](game::State& played) {
        played.puzzle.BoardGrid.Clear();
        played.puzzle.BoxGrid.Clear();
        played.puzzle.BoardGrid(1, 1) = 1;
        played.puzzle.BoardGrid(2, 1) = 2;
        int16_t next = 3;
        for (int c = 1; c <= 5; ++c)
            for (int r = 1; r <= 5; ++r)
                if (!((c == 2 && r == 1) || (c == 1 && r == 3)) && next <= 25)
                    played.puzzle.BoxGrid(c, r) = next++;
    });
    EXPECT_EQ(game.play.HeldPiece, 0);
    EXPECT_EQ(game.puzzle.BoardGrid(2, 1), 0);
    EXPECT_EQ(game.puzzle.BoxGrid(1, 3), 2);
    EXPECT_EQ(game.puzzle.BoxGrid(2, 1), 0);
    EXPECT_TRUE(EveryPieceOnce(game));
}

TEST_F(DragPlay, OkAfterTheMenuPutsTheHeldPieceOnTheFirstEmptyCell) {
    // Piece 1 held on (1, 1), menu, OK: (2, 1) holds piece 2, so the first empty cell in
    // row order from (2, 1) is (3, 1); the piece is still held and follows the pointer.
    Play("click 64 35\nrclick 64 35\nkey Enter\nmove 448 315\nclick 448 315\n", TwoOnTheBoard);
    EXPECT_EQ(game.puzzle.BoardGrid(1, 1), 0);
    EXPECT_EQ(game.puzzle.BoardGrid(3, 1), 0);
    EXPECT_EQ(game.puzzle.BoardGrid(4, 5), 1);
    EXPECT_TRUE(EveryPieceOnce(game));
}

TEST_F(DragPlay, InTheBoxTheArrowsMoveTheFrameWhileThePointerLiesStill) {
    // The pointer on box cell (1, 1), Right to (2, 1), a pause, Enter: the piece of (2, 1) is
    // taken, not the one under the pointer.
    static int16_t right = 0;
    Play("move 64 35\nrclick 64 35\ntype g\nsleep 50\nkey Right\nsleep 50\nkey Enter\n",
         [](game::State& played) {
             TwoOnTheBoard(played);
             right = played.puzzle.BoxGrid(2, 1);
         });
    EXPECT_NE(right, 0);
    EXPECT_EQ(game.play.HeldPiece, right);
}

TEST_F(DragPlay, KeysCarryAPieceTakenFromTheBox) {
    // Without a mouse: F10, G, Enter takes the piece of box cell (1, 1); it lands on the
    // next empty cell after the cursor (1, 1), that is (3, 1); Tab carries it to (4, 1).
    static int16_t taken = 0;
    Play(
        "key F10\ntype g\nkey Enter\nkey Tab\nkey Enter\n",
        [](game::State& played) {
            TwoOnTheBoard(played);
            taken = played.puzzle.BoxGrid(1, 1);
        },
        false);
    EXPECT_NE(taken, 0);
    EXPECT_EQ(game.puzzle.BoardGrid(4, 1), taken);
    EXPECT_EQ(game.puzzle.BoardGrid(3, 1), 0);
    EXPECT_EQ(game.play.HeldPiece, 0);
    EXPECT_TRUE(EveryPieceOnce(game));
}

TEST_F(DragPlay, EnterOnAHomeCellChirpsEachTime) {
    // Without a mouse the cursor starts on (1, 1), where piece 1 lies at home.
    Play("key Enter\nkey Enter\n", TwoOnTheBoard, false);
    EXPECT_EQ(chirps, 2);
    EXPECT_EQ(game.puzzle.BoardGrid(1, 1), 1);
}

TEST_F(DragPlay, AfterALoadTheKeysStartAgainFromTheFirstCell) {
    // A piece put down on (4, 1); then a load (No to saving first, the list's first name,
    // level 1, Drag 'n click, the message) and Get in the same run of the menu: the new piece
    // lands on the empty new board after (1, 1), not after the old cursor.
    static int16_t second = 0;
    Play(
        "key F10\ntype g\nkey Enter\nkey Tab\nkey Enter\n"
        "key F10\ntype l\ntype n\nkey Enter\nkey Enter\nkey Down\nkey Enter\nkey Enter\ntype g\nkey Enter\n"
        "sleep 50\n",
        TwoOnTheBoard, false, true);
    int onBoard = 0;
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 5; ++r)
            if (game.puzzle.BoardGrid(c, r) != 0) {
                ++onBoard;
                second = game.puzzle.BoardGrid(c, r);
            }
    EXPECT_EQ(onBoard, 1) << "the new puzzle's board holds only the piece taken";
    EXPECT_NE(game.puzzle.BoardGrid(2, 1), 0);
    EXPECT_EQ(game.play.HeldPiece, second) << "still held";
}

// A flat picture, every cell but (5, 5) covered by a look-alike, and the last piece (not the
// home piece of (5, 5)) alone in box cell (1, 1).
void AllButOneOnTheBoard(game::State& game) {
    game.puzzle.BoardGrid.Clear();
    game.puzzle.BoxGrid.Clear();
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c)
            if (!(c == 5 && r == 5))
                game.puzzle.BoardGrid(c, r) = static_cast<int16_t>(CellIndex(game, c, r) % 24 + 2);
    game.puzzle.BoxGrid(1, 1) = 1;
}

TEST_F(DragPlay, AFlatPictureFinishedWithALookAlikeIsAnnouncedAndPlayGoesOn) {
    // The last piece, taken from the box, lands on (5, 5): the board is complete although no
    // piece lies at home. The tune plays (during the pause), then the message; after Enter the
    // very next keys reach the game: F10, S saves the finished puzzle.
    struct Case {
        const char* what;
        bool mouse;
        const char* script;
    };
    const Case cases[] = {
        {"with a mouse", true, "rclick 600 300\ntype g\nclick 64 35\nsleep 7000\nkey Enter\n"},
        {"with the keys", false, "key F10\ntype g\nkey Enter\nkey Enter\nsleep 7000\nkey Enter\n"},
    };
    for (const Case& c : cases) {
        flatPicture = true;
        pc::Config config;
        config.mouseDriver = c.mouse;
        TestMachine m(config);
        ASSERT_TRUE(m.Script(std::string(c.script) + "key F10\ntype s\nkey Enter\n"));
        EXPECT_EQ(m.Run([&] { PlayCase(game, true, AllButOneOnTheBoard); }), 125) << c.what;
        flatPicture = false;
        int tuneNotes = 0;
        for (auto [ms, hz] : m.Host().Tones())
            if (hz > 780 && hz < 790) ++tuneNotes;
        EXPECT_GT(tuneNotes, 0) << c.what << ": the completion tune";
        const std::string saved = m.ReadFile("TEST.PZF");
        ASSERT_EQ(saved.size(), 2052u) << c.what << ": the keys after the message were heard";
        EXPECT_EQ(saved[1028 + 32 * 4 + 2 * 4], 1)
            << c.what << ": the board saved with the last piece on (5, 5)";
    }
}

// A run of the menu opened from inside the box, whose Put back draws the board: back in the
// box, the box is on the screen again, not the board. The script ends while the box is shown.
TEST_F(DragPlay, TheBoxIsDrawnAgainAfterAMenuRunFromInsideIt) {
    for (const char* opens : {"key F10\n", "rclick 600 300\n"}) {
        SCOPED_TRACE(opens);
        lastScreen.clear();
        Play(std::string("rclick 600 300\ntype g\n") + opens + "type p\ntype o\nsleep 50\n",
             [](game::State& played) {
                 TwoOnTheBoard(played);
                 KeepScreenAtExit();
             });
        ASSERT_EQ(lastScreen.size(), 640u * 350u);
        EXPECT_TRUE(game.play.InBox) << "still browsing";
        int shown = 0;
        for (int r = 2; r <= 5; ++r)
            for (int c = 1; c <= 5; ++c) {
                const int piece = game.puzzle.BoxGrid(c, r);
                if (piece == 0) continue;
                const int colour = ((piece - 1) % 5 + 1 + 5 * ((piece - 1) / 5 + 1)) % 15 + 1;
                EXPECT_EQ(lastScreen[static_cast<size_t>((35 + 70 * (r - 1)) * 640 + 64 + 128 * (c - 1))],
                          colour)
                    << "box cell " << c << ", " << r;
                ++shown;
            }
        EXPECT_GT(shown, 10);
    }
}

// Without a mouse, a piece taken from the box in the menu run at start-up lands on the next
// empty cell when play begins. A resumed board whose top-left cell is taken keeps every piece:
// the save made afterwards lists all 25 once.
TEST_F(DragPlay, APieceTakenAtStartUpWithoutAMouseLandsOnAnEmptyCell) {
    const std::vector<uint8_t> picture = FlatCellsFile();
    std::string saved;
    // First game: load (level 1, Drag 'n click), take a piece and put it down on (1, 1), save.
    // Second game: resume that save in the start-up menu and take the piece of box cell (2, 1)
    // (the one of (1, 1) is on the board).
    const char* games[] = {
        "key l\nkey Enter\nkey Enter\nkey Down\nkey Enter\nkey Enter\ntype g\nkey Enter\nkey Enter\n",
        "key l\nkey Enter\ntype y\nkey Enter\ntype g\nkey Right\nkey Enter\nkey Enter\n",
    };
    for (const char* steps : games) {
        pc::Config config;
        config.mouseDriver = false;
        config.args = {"/N"};
        TestMachine m(config);
        m.WriteFile("TEST.PCX", std::string(picture.begin(), picture.end()));
        if (!saved.empty()) m.WriteFile("TEST.PZF", saved);
        ASSERT_TRUE(m.Script(std::string("sleep 100\n") + steps + "key F10\ntype s\nkey Enter\nsleep 50\n"));
        EXPECT_EQ(m.Run([&] { GameMain(game); }), 125);
        saved = m.ReadFile("TEST.PZF");
        ASSERT_EQ(saved.size(), 2052u);
    }
    std::array<int, 26> seen{};
    int onBoard = 0;
    for (size_t at = 1028; at < 2052; at += 2) {
        const int piece = static_cast<uint8_t>(saved[at]) | static_cast<uint8_t>(saved[at + 1]) << 8;
        if (piece < 1 || piece > 25) continue;
        ++seen[static_cast<size_t>(piece)];
        if (at < 1540) ++onBoard;
    }
    EXPECT_EQ(onBoard, 2);
    for (int k = 1; k <= 25; ++k) EXPECT_EQ(seen[static_cast<size_t>(k)], 1) << "piece " << k;
}

TEST_F(DragPlay, KeysPressedAfterTheFinishMessageIsClosedAreNotLost) {
    // Without a mouse: F10, G, Enter takes the last piece, Enter puts it down on (5, 5) and
    // the puzzle is complete. The player waits for the tune and the message, closes it with
    // Enter at 9 s, and at once asks for the menu and a save: the save is made.
    // A player at a real keyboard: each key goes down at its moment on the clock, whatever
    // the program is doing then (the completion tune's notes included), as keys reach the
    // desktop window or the page, and comes up 50 ms later. The run ends a second after the
    // last key.
    constexpr uint8_t kF10 = testkeys::Make("F10"), kG = testkeys::Make("g"), kS = testkeys::Make("s"),
                      kEnterKey = testkeys::Make("Enter");
    const std::pair<uint64_t, uint8_t> keys[] = {{100, kF10},      {300, kG},         {500, kEnterKey},
                                                 {700, kEnterKey}, {9000, kEnterKey}, {9300, kF10},
                                                 {9600, kS},       {9900, kEnterKey}};
    pc::Config config;
    config.mouseDriver = false;
    TestMachine m(config);
    for (const auto& [ms, make] : keys) {
        m.Host().QueueScanCodeAt(ms * 1000, make);
        m.Host().QueueScanCodeAt(ms * 1000 + 50000, static_cast<uint8_t>(make | 0x80));
    }
    m.Host().SleepMs(1000);  // begins once every key has arrived
    m.Host().SetOpenEnded(false);
    m.Host().SetQuiet(true);
    flatPicture = true;
    EXPECT_EQ(m.Run([&] { PlayCase(game, true, AllButOneOnTheBoard); }), 125);
    flatPicture = false;
    int tuneNotes = 0;
    for (auto [ms, hz] : m.Host().Tones())
        if (hz > 780 && hz < 790) ++tuneNotes;
    EXPECT_GT(tuneNotes, 0) << "the finish was announced";
    EXPECT_FALSE(m.ReadFile("TEST.PZF").empty()) << "F10, S and Enter after the message were heard";
}

}  // namespace
