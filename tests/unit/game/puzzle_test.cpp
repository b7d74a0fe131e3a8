// puzzle_test.cpp: levels and grids, shuffling, drawing the grids and loading pictures as puzzles.
#include "game/puzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "dosutil/dosutil.h"
#include "game/cut.h"
#include "game/menu.h"
#include "game/savefile.h"
#include "game/state.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "support/puzzle_fixture.h"
#include "toolkit/objects.h"

namespace {

using modeltest::Distinct;
using modeltest::MachineTest;
using modeltest::PuzzleTest;
using testpcx::Picture;

TEST(Levels, GridOfEveryLevelInBothModes) {
    struct Case {
        int16_t mode, level, columns, rows, count, width, height;
    } cases[] = {
        {1, 1, 5, 5, 25, 128, 70},   {1, 2, 8, 7, 56, 80, 50},    {1, 3, 10, 10, 100, 64, 35},
        {1, 4, 16, 10, 160, 40, 35}, {1, 5, 16, 14, 224, 40, 25}, {2, 1, 5, 5, 25, 128, 96},
        {2, 2, 8, 8, 64, 80, 60},    {2, 3, 10, 10, 100, 64, 48}, {2, 4, 16, 10, 160, 40, 48},
        {2, 5, 16, 16, 256, 40, 30},
    };
    game::State game;
    for (const Case& c : cases) {
        picture::g.GraphMode = c.mode;
        SetGrid(game, c.level);
        EXPECT_EQ(game.puzzle.GridColumns, c.columns) << c.mode << "/" << c.level;
        EXPECT_EQ(game.puzzle.GridRows, c.rows) << c.mode << "/" << c.level;
        EXPECT_EQ(game.puzzle.PieceCount, c.count) << c.mode << "/" << c.level;
        EXPECT_EQ(game.puzzle.PieceWidth, c.width) << c.mode << "/" << c.level;
        EXPECT_EQ(game.puzzle.PieceHeight, c.height) << c.mode << "/" << c.level;
        // The cells tile the screen exactly.
        EXPECT_EQ(game.puzzle.GridColumns * game.puzzle.PieceWidth, 640);
        EXPECT_EQ(game.puzzle.GridRows * game.puzzle.PieceHeight, c.mode == 1 ? 350 : 480);
    }
    EXPECT_STREQ(LevelCaptions[0], "Level 1:   25/ 25");
    EXPECT_STREQ(LevelCaptions[4], "Level 5:  224/256");
}

TEST(Levels, CellIndexInReadingOrder) {
    game::State game;
    picture::g.GraphMode = 1;
    SetGrid(game, 2);
    EXPECT_EQ(CellIndex(game, 1, 1), 1);
    EXPECT_EQ(CellIndex(game, 8, 1), 8);
    EXPECT_EQ(CellIndex(game, 1, 2), 9);
    EXPECT_EQ(CellIndex(game, 8, 7), 56);
}

// Parity of the permutation BoxGrid holds (number of transpositions mod 2).
int Parity(const game::State& game, const Grid& grid) {
    std::vector<int> perm;
    for (int r = 1; r <= game.puzzle.GridRows; ++r)
        for (int c = 1; c <= game.puzzle.GridColumns; ++c) perm.push_back(grid(c, r) - 1);
    int parity = 0;
    std::vector<bool> seen(perm.size());
    for (size_t i = 0; i < perm.size(); ++i) {
        if (seen[i]) continue;
        size_t len = 0;
        for (size_t j = i; !seen[j]; j = static_cast<size_t>(perm[j])) {
            seen[j] = true;
            ++len;
        }
        parity ^= static_cast<int>((len - 1) & 1);
    }
    return parity;
}

class ShuffleTest : public MachineTest {
protected:
    game::State game;
};

TEST_F(ShuffleTest, ExactlyPieceCountSwapsOfTwoDifferentCells) {
    // Each exchange of two different cells flips the permutation's parity, so after exactly
    // PieceCount of them the parity is PieceCount's; an exchange of a cell with itself, or one
    // too many or too few, would show for some seed.
    for (int16_t mode : std::initializer_list<int16_t>{1, 2})
        for (int16_t level = 1; level <= 5; ++level)
            for (uint32_t seed = 1; seed <= 40; ++seed) {
                picture::g.GraphMode = mode;
                SetGrid(game, level);
                game.puzzle.BoxGrid.Clear();
                for (int r = 1; r <= game.puzzle.GridRows; ++r)
                    for (int c = 1; c <= game.puzzle.GridColumns; ++c)
                        game.puzzle.BoxGrid(c, r) = CellIndex(game, c, r);
                pc::RandSeed = seed * 7919u;
                ShuffleBoxGrid(game);
                std::set<int16_t> pieces;
                for (int r = 1; r <= game.puzzle.GridRows; ++r)
                    for (int c = 1; c <= game.puzzle.GridColumns; ++c)
                        pieces.insert(game.puzzle.BoxGrid(c, r));
                ASSERT_EQ(pieces.size(), static_cast<size_t>(game.puzzle.PieceCount));
                EXPECT_EQ(*pieces.begin(), 1);
                EXPECT_EQ(*pieces.rbegin(), game.puzzle.PieceCount);
                EXPECT_EQ(Parity(game, game.puzzle.BoxGrid), game.puzzle.PieceCount % 2)
                    << mode << "/" << level << " seed " << seed;
                for (int c = 1; c <= 16; ++c)
                    for (int r = 1; r <= 16; ++r)
                        if (c > game.puzzle.GridColumns || r > game.puzzle.GridRows) {
                            EXPECT_EQ(game.puzzle.BoxGrid(c, r), 0);
                        }
            }
}

TEST_F(ShuffleTest, SeedsGiveDifferentShuffles) {
    picture::g.GraphMode = 1;
    SetGrid(game, 3);
    std::set<std::vector<int16_t>> seen;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        game.puzzle.BoxGrid.Clear();
        for (int r = 1; r <= game.puzzle.GridRows; ++r)
            for (int c = 1; c <= game.puzzle.GridColumns; ++c)
                game.puzzle.BoxGrid(c, r) = CellIndex(game, c, r);
        pc::RandSeed = seed;
        ShuffleBoxGrid(game);
        std::vector<int16_t> cells;
        for (auto& column : game.puzzle.BoxGrid.cells)
            cells.insert(cells.end(), column.begin(), column.end());
        seen.insert(cells);
    }
    EXPECT_EQ(seen.size(), 20u);
}

TEST(RemoveFromBox, FirstCellInColumnOrder) {
    game::State game;
    picture::g.GraphMode = 1;
    SetGrid(game, 1);
    game.puzzle.BoxGrid.Clear();
    game.puzzle.BoxGrid(2, 1) = 5;
    game.puzzle.BoxGrid(1, 3) = 5;
    game.puzzle.BoxGrid(4, 4) = 9;
    RemoveFromBox(game, 5);
    EXPECT_EQ(game.puzzle.BoxGrid(1, 3), 0);
    EXPECT_EQ(game.puzzle.BoxGrid(2, 1), 5);
    RemoveFromBox(game, 5);
    EXPECT_EQ(game.puzzle.BoxGrid(2, 1), 0);
    Grid before = game.puzzle.BoxGrid;
    RemoveFromBox(game, 7);
    EXPECT_TRUE(game.puzzle.BoxGrid == before);
}

// A puzzle cut from a picture whose every piece differs, built without the load's questions.
class GridDrawingTest : public PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        EnterGameScreen();
    }

    static int Pixel(int x, int y) { return GetPixel(x, y); }
};

TEST_F(GridDrawingTest, EmptyBoardIsABlackScreen) {
    MakePuzzle(2, DragMode, Distinct(350));
    game.puzzle.BoardGrid.Clear();
    DrawBoard(game);
    for (int y = 0; y < 350; y += 7)
        for (int x = 0; x < 640; x += 5) ASSERT_EQ(Pixel(x, y), 0) << x << "," << y;
}

TEST_F(GridDrawingTest, BoardShowsItsPiecesAndTakesThemOutOfTheBox) {
    Picture p = Distinct(350);
    MakePuzzle(1, DragMode, p);
    // Piece 7 (home cell (2, 2)) put on cell (5, 5); piece 1 on its home cell.
    game.puzzle.BoardGrid.Clear();
    game.puzzle.BoardGrid(5, 5) = 7;
    game.puzzle.BoardGrid(1, 1) = 1;
    DrawBoard(game);
    for (int dy : {0, 33, 69})
        for (int dx : {0, 64, 127}) {
            EXPECT_EQ(Pixel(4 * 128 + dx, 4 * 70 + dy), p.at(128 + dx, 70 + dy));
            EXPECT_EQ(Pixel(dx, dy), p.at(dx, dy));
            EXPECT_EQ(Pixel(2 * 128 + dx, 2 * 70 + dy), 0) << "an empty cell stays black";
        }
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 5; ++r) {
            EXPECT_NE(game.puzzle.BoxGrid(c, r), 7);
            EXPECT_NE(game.puzzle.BoxGrid(c, r), 1);
        }
}

TEST_F(GridDrawingTest, BoxGridDrawsPiecesAndBlackGaps) {
    Picture p = Distinct(480);
    MakePuzzle(3, TiledMode, p);
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= 10; ++r) game.puzzle.BoxGrid(c, r) = CellIndex(game, c, r);
    game.puzzle.BoxGrid(3, 4) = 0;
    SetAllPalette(game.screen.DialogPalette);
    DrawBoxGrid(game);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pc::PaletteRegister(i), static_cast<uint8_t>(game.screen.PuzzlePalette.colors[i]));
    for (int y = 0; y < 480; y += 13)
        for (int x = 0; x < 640; x += 11) {
            bool gap = x / 64 == 2 && y / 48 == 3;
            ASSERT_EQ(Pixel(x, y), gap ? 0 : p.at(x, y)) << x << "," << y;
        }
}

TEST_F(GridDrawingTest, CellFrameTwiceLeavesTheScreenAsItWas) {
    Picture p = Distinct(350);
    MakePuzzle(4, TiledMode, p);
    std::vector<int> before;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) before.push_back(Pixel(x, y));
    ToggleCellFrame(game, 3, 2);  // x 80..119, y 35..69
    for (int x = 80; x <= 119; ++x) {
        EXPECT_EQ(Pixel(x, 35), before[static_cast<size_t>(35 * 640 + x)] ^ 11);
        EXPECT_EQ(Pixel(x, 69), before[static_cast<size_t>(69 * 640 + x)] ^ 11);
    }
    for (int y = 36; y <= 68; ++y) {
        EXPECT_EQ(Pixel(80, y), before[static_cast<size_t>(y * 640 + 80)] ^ 11);
        EXPECT_EQ(Pixel(119, y), before[static_cast<size_t>(y * 640 + 119)] ^ 11);
        EXPECT_EQ(Pixel(100, y), before[static_cast<size_t>(y * 640 + 100)]);
    }
    EXPECT_EQ(Pixel(79, 35), before[35 * 640 + 79]);
    EXPECT_EQ(Pixel(120, 70), before[70 * 640 + 120]);
    ToggleCellFrame(game, 3, 2);
    std::vector<int> after;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) after.push_back(Pixel(x, y));
    EXPECT_TRUE(after == before);
    EXPECT_EQ(GetColor(), 15);
}

// ---------------------------------------------------------------- loading a picture as a puzzle

constexpr uint8_t kDown = testkeys::Make("Down");

class LoadTest : public PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        EnterGameScreen();
        game.screen.PuzzlePalette = game.screen.DialogPalette;
        BuildMainMenu(game);
    }

    // Answers the level window (level `level`), the play-mode bar (its choice kept) and the
    // closing message.
    void AnswerNewPuzzle(int level) {
        for (int i = 1; i < level; ++i) host_.Key(kDown);
        host_.Key(modeltest::kEnter);
        host_.Key(modeltest::kEnter);
        host_.Key(modeltest::kEnter);
    }

    bool Load(const std::string& base, int level) {
        AnswerNewPuzzle(level);
        bool ok = LoadPuzzle(game, base);
        EXPECT_FALSE(host_.KeysLeft()) << "every question was asked";
        return ok;
    }

    struct PuzzleState {
        int16_t level, mode, count;
        Grid box, board, expected;
        PieceClassTable classes;
        std::string name;
        std::vector<uint8_t> images;
        std::array<std::vector<uint8_t>, 4> planes;
        bool operator==(const PuzzleState&) const = default;
    };
    PuzzleState Now() const {
        PuzzleState s{game.puzzle.Level,
                      game.play.PlayMode,
                      game.puzzle.PieceCount,
                      game.puzzle.BoxGrid,
                      game.puzzle.BoardGrid,
                      game.puzzle.ExpectedGrid,
                      game.puzzle.ClassTable,
                      game.puzzle.PictureName,
                      {},
                      {}};
        for (int k = 1; k <= game.puzzle.PieceCount; ++k) {
            auto* p = static_cast<const uint8_t*>(game.puzzle.PieceImages[static_cast<size_t>(k)]);
            if (p != nullptr) s.images.insert(s.images.end(), p, p + game.puzzle.PieceImageSize);
        }
        for (int k = 0; k < 4; ++k)
            s.planes[static_cast<size_t>(k)].assign(pc::Plane(k), pc::Plane(k) + pc::kPlaneSize);
        return s;
    }

    // Takes heap blocks until at most `left` bytes remain free.
    void SpendHeapDownTo(uint32_t left) {
        // Blocks are at most 8192 bytes and the last one is trimmed: with 25000 free and 20000 to
        // leave, taking 8192 would go too far, so 5000 is taken. The break ends the loop when no
        // block can be had. The blocks are not given back here.
        while (pc::MemAvail() > left) {
            uint32_t n = std::min<uint32_t>(pc::MaxAvail(), 8192);
            if (pc::MemAvail() - n < left) n = pc::MemAvail() - left;
            if (n == 0 || pc::GetMem(n) == nullptr) break;
        }
    }
};

TEST_F(LoadTest, MissingPictureIsFalseWithoutAWord) {
    auto before = Now();
    EXPECT_FALSE(LoadPuzzle(game, "NONE"));
    EXPECT_FALSE(game.puzzle.PuzzleLoaded);
    EXPECT_TRUE(Now() == before);
}

TEST_F(LoadTest, NewPuzzleIsShuffledCutAndClassed) {
    Write("PIC.PCX", testpcx::Encode(Distinct(350)));
    ASSERT_TRUE(Load("PIC", 2));
    EXPECT_TRUE(game.puzzle.PuzzleLoaded);
    EXPECT_EQ(game.puzzle.PictureName, "PIC.PCX");
    EXPECT_EQ(game.puzzle.Level, 2);
    EXPECT_EQ(game.puzzle.PieceCount, 56);
    EXPECT_EQ(game.play.HeldPiece, 0);
    std::set<int16_t> pieces;
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 7; ++r) pieces.insert(game.puzzle.BoxGrid(c, r));
    EXPECT_EQ(pieces.size(), 56u);
    EXPECT_EQ(*pieces.begin(), 1);
    EXPECT_TRUE(game.puzzle.BoardGrid == Grid{});
    for (int k = 1; k <= 56; ++k) EXPECT_NE(game.puzzle.PieceImages[static_cast<size_t>(k)], nullptr);
    EXPECT_EQ(game.puzzle.PieceImages[57], nullptr);
    EXPECT_EQ(game.puzzle.ClassTable[56], 56);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(game.screen.PuzzlePalette.colors[i], picture::g.PicturePalette.colors[i]);
}

TEST_F(LoadTest, RefusedPicturesLeaveThePuzzleInPlay) {
    Write("GOOD.PCX", testpcx::Encode(Distinct(350)));
    testpcx::Picture tall = Distinct(480);
    testpcx::Header bad = testpcx::HeaderFor(tall);
    bad.version = 4;
    Write("BADHEAD.PCX", testpcx::Encode(tall, bad));
    std::vector<uint8_t> whole = testpcx::Encode(tall);
    Write("CUT.PCX",
          std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 3)));
    ASSERT_TRUE(Load("GOOD", 1));
    auto before = Now();
    uint32_t free = pc::MemAvail();
    for (const char* name : {"BADHEAD", "CUT"}) {
        host_.Key(modeltest::kEnter);  // "Not a 16-color EGA/VGA PCX image"
        EXPECT_FALSE(LoadPuzzle(game, name)) << name;
        EXPECT_FALSE(host_.KeysLeft()) << name << ": the refusal was shown";
        EXPECT_TRUE(game.puzzle.PuzzleLoaded);
        EXPECT_EQ(picture::g.GraphMode, 1) << name;
        EXPECT_TRUE(Now() == before) << name;
        EXPECT_EQ(pc::MemAvail(), free) << name;
    }
}

TEST_F(LoadTest, PictureSmallerThanTheScreenCutsNothingOfTheOldScreenIntoItsPieces) {
    // Half as wide and not as tall as the screen; what the screen showed before (the menu,
    // the last puzzle) must not turn up in the pieces.
    Picture small(320, 200, 5);
    Write("SMALL.PCX", testpcx::Encode(small));
    SetFillStyle(SolidFill, 9);
    Bar(0, 0, 639, 349);
    ASSERT_TRUE(Load("SMALL", 3));
    for (int c = 1; c <= game.puzzle.GridColumns; ++c)
        for (int r = 1; r <= game.puzzle.GridRows; ++r) game.puzzle.BoxGrid(c, r) = CellIndex(game, c, r);
    DrawBoxGrid(game);
    for (int y = 0; y < 350; y += 7)
        for (int x = 0; x < 640; x += 9)
            ASSERT_EQ(GetPixel(x, y), x < 320 && y < 200 ? 5 : 0) << x << "," << y;
}

TEST_F(LoadTest, SecondPictureReplacesTheFirstAndFreesItsPieces) {
    Write("ONE.PCX", testpcx::Encode(Distinct(350)));
    Write("TWO.PCX", testpcx::Encode(Distinct(480)));
    uint32_t start = pc::MemAvail();
    ASSERT_TRUE(Load("ONE", 1));
    uint32_t one = start - pc::MemAvail();
    EXPECT_GE(one, 25u * game.puzzle.PieceImageSize);
    ASSERT_TRUE(Load("TWO", 5));
    EXPECT_EQ(picture::g.GraphMode, 2);
    EXPECT_EQ(game.puzzle.PieceCount, 256);
    EXPECT_EQ(game.puzzle.PictureName, "TWO.PCX");
    uint32_t two = start - pc::MemAvail();
    EXPECT_GE(two, 256u * game.puzzle.PieceImageSize);
    EXPECT_LT(two, 256u * (game.puzzle.PieceImageSize + 16u)) << "only the second puzzle's pieces are held";
    ASSERT_TRUE(Load("ONE", 1));
    EXPECT_EQ(picture::g.GraphMode, 1);
    EXPECT_EQ(start - pc::MemAvail(), one) << "the tall puzzle's pieces were all given back";
}

TEST_F(LoadTest, PiecesThatCannotBeHadKeepTheOldPuzzle) {
    Write("SMALL.PCX", testpcx::Encode(Distinct(350)));
    Write("TALL.PCX", testpcx::Encode(Distinct(480)));
    ASSERT_TRUE(Load("SMALL", 1));
    // Room for neither puzzle beside the other, nor for the tall one's 256 pieces alone.
    SpendHeapDownTo(20000);
    auto before = Now();
    uint32_t free = pc::MemAvail();
    AnswerNewPuzzle(5);  // the last Enter acknowledges the "Info" box about memory
    EXPECT_FALSE(LoadPuzzle(game, "TALL"));
    EXPECT_FALSE(host_.KeysLeft());
    EXPECT_TRUE(game.puzzle.PuzzleLoaded);
    EXPECT_EQ(picture::g.GraphMode, 1) << "the old puzzle's screen mode is back";
    EXPECT_EQ(picture::g.MaxY, 349);
    EXPECT_TRUE(Now() == before) << "pieces, grids, tables and screen as they were";
    EXPECT_EQ(pc::MemAvail(), free) << "nothing of the refused puzzle is held";
}

TEST_F(LoadTest, PiecesThatCannotBeHadWithNoPuzzleInPlay) {
    Write("PIC.PCX", testpcx::Encode(Distinct(350)));
    SpendHeapDownTo(30000);
    uint32_t free = pc::MemAvail();
    AnswerNewPuzzle(1);
    EXPECT_FALSE(LoadPuzzle(game, "PIC"));
    EXPECT_FALSE(game.puzzle.PuzzleLoaded);
    EXPECT_EQ(game.puzzle.PieceCount, 0);
    EXPECT_EQ(pc::MemAvail(), free);
}

TEST_F(LoadTest, SavedCopyIsOfferedAndKeptWhenDeclined) {
    testpcx::Picture p = Distinct(350);
    Write("PIC.PCX", testpcx::Encode(p));
    ASSERT_TRUE(Load("PIC", 1));
    std::swap(game.puzzle.BoxGrid(1, 1), game.puzzle.BoxGrid(2, 2));
    Grid savedBox = game.puzzle.BoxGrid;
    int16_t savedMode = game.play.PlayMode;
    host_.Key(modeltest::kEnter);  // "Puzzle PIC.PCX saved."
    ASSERT_TRUE(SavePuzzle(game, kNoCell));
    std::ifstream in(Path("PIC.PZF"), std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(file.size(), 2052u);

    host_.Key(testkeys::Make("n"));  // make a new puzzle instead
    ASSERT_TRUE(Load("PIC", 3));
    EXPECT_EQ(game.puzzle.Level, 3);
    std::ifstream again(Path("PIC.PZF"), std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>((std::istreambuf_iterator<char>(again)), {}), file)
        << "the file is left as it was";

    host_.Key(testkeys::Make("y"));  // resume
    host_.Key(modeltest::kEnter);    // "Puzzle loaded and cut"
    ASSERT_TRUE(LoadPuzzle(game, "PIC"));
    EXPECT_FALSE(host_.KeysLeft());
    EXPECT_EQ(game.puzzle.Level, 1);
    EXPECT_EQ(game.play.PlayMode, savedMode);
    EXPECT_TRUE(game.puzzle.BoxGrid == savedBox);
    EXPECT_EQ(game.puzzle.PieceCount, 25);
}

// A save belongs to the picture it was made from. Made from another picture of that name (its
// photo converted again), its classes would let unlike pieces stand for each other, or keep
// alike ones apart: such a save is passed over as an inconsistent one is, and left as it was.
TEST_F(LoadTest, ASaveWhoseClassesContradictThePictureIsNotOffered) {
    // Level 1 cuts 128 x 70 pieces: a flat top left corner makes pieces 1 and 2 alike.
    Picture twoAlike = Distinct(350);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 256; ++x) twoAlike.at(x, y) = 9;
    struct Case {
        const char* what;
        Picture savedFrom, loaded;
        bool offered;
    };
    const Case cases[] = {
        {"the same picture, with look-alikes", twoAlike, twoAlike, true},
        {"alike pieces kept in two classes", Distinct(350), twoAlike, false},
        {"unlike pieces in one class", twoAlike, Distinct(350), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("PIC.PCX", testpcx::Encode(c.savedFrom));
        std::remove(Path("PIC.PZF").c_str());
        ASSERT_TRUE(Load("PIC", 1));
        host_.Key(modeltest::kEnter);  // "Puzzle PIC.PCX saved."
        ASSERT_TRUE(SavePuzzle(game, kNoCell));
        std::ifstream in(Path("PIC.PZF"), std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
        Write("PIC.PCX", testpcx::Encode(c.loaded));

        if (c.offered) {
            host_.Key(testkeys::Make("y"));  // resume
            host_.Key(modeltest::kEnter);    // "Puzzle loaded and cut"
            ASSERT_TRUE(LoadPuzzle(game, "PIC"));
            EXPECT_FALSE(host_.KeysLeft());
            EXPECT_EQ(game.puzzle.Level, 1);
        } else {
            host_.Key(testkeys::Make("y"));  // which the level window passes over, would resume the save
            ASSERT_TRUE(Load("PIC", 3)) << "the level window comes at once";
            EXPECT_EQ(game.puzzle.Level, 3);
        }
        EXPECT_EQ(game.puzzle.ClassTable[2], c.loaded.pixels == twoAlike.pixels ? 1 : 2)
            << "the picture's own classes";
        std::ifstream again(Path("PIC.PZF"), std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>((std::istreambuf_iterator<char>(again)), {}), file);
    }
}

// ---------------------------------------------------------------- saves under former aliases

// Before aliases were made from the name alone, "Holiday photo C.pcx" beside "Holiday photo
// B.pcx" was HOLIDA~2.PCX, and its save HOLIDA~2.PZF. The folder is set up as a player who
// upgrades has it: that save on disk, the picture now listed under its new alias.
class FormerSaveTest : public LoadTest {
protected:
    // Plays `savedFrom` at `level` as HOLIDA~2.PCX, saves it, and puts `now` in its place under
    // the long name. The save's bytes.
    std::vector<uint8_t> SaveUnderTheFormerAlias(const Picture& savedFrom, int level, const Picture& now) {
        Write("Holiday photo B.pcx", testpcx::Encode(Distinct(350)));
        Write("HOLIDA~2.PCX", testpcx::Encode(savedFrom));
        EXPECT_TRUE(Load("HOLIDA~2", level));
        std::swap(game.puzzle.BoxGrid(1, 1), game.puzzle.BoxGrid(2, 2));
        savedBox_ = game.puzzle.BoxGrid;
        host_.Key(modeltest::kEnter);  // "Puzzle HOLIDA~2.PCX saved."
        EXPECT_TRUE(SavePuzzle(game, kNoCell));
        std::filesystem::remove(Path("HOLIDA~2.PCX"));
        Write("Holiday photo C.pcx", testpcx::Encode(now));
        return HostFile("HOLIDA~2.PZF");
    }
    // The base name the picture "Holiday photo C.pcx" is listed under.
    static std::string PictureC() {
        pc::SearchRec rec;
        std::string base;
        for (uint16_t e = pc::FindFirst("*.PCX", pc::kAttrArchive, rec); e == pc::kDosOk;
             e = pc::FindNext(rec))
            if (pc::HostPathOf(rec.name).ends_with("/Holiday photo C.pcx"))
                base = NameWithoutExtension(rec.name);
        pc::FindClose(rec);
        EXPECT_EQ(base.find("HOLIDA"), std::string::npos) << base;
        return base;
    }
    std::vector<uint8_t> HostFile(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool HostHas(const std::string& name) const { return std::filesystem::exists(Path(name)); }
    void TearDown() override {
        pc::SetDiskSpaceForTests(-1);
        LoadTest::TearDown();
    }
    Grid savedBox_;
};

TEST_F(FormerSaveTest, IsOfferedAndKeptAsideOnlyOnceTheNewSaveIsWrittenWhole) {
    const std::vector<uint8_t> former = SaveUnderTheFormerAlias(Distinct(350), 1, Distinct(350));
    ASSERT_EQ(former.size(), 2052u);
    const std::string c = PictureC();

    host_.Key(testkeys::Make("n"));  // a new puzzle instead: the former save stays as it is
    ASSERT_TRUE(Load(c, 3));
    EXPECT_EQ(game.puzzle.Level, 3);
    EXPECT_EQ(HostFile("HOLIDA~2.PZF"), former);

    host_.Key(testkeys::Make("y"));  // resume
    host_.Key(modeltest::kEnter);    // "Puzzle loaded and cut"
    ASSERT_TRUE(LoadPuzzle(game, c));
    EXPECT_FALSE(host_.KeysLeft());
    EXPECT_EQ(game.puzzle.Level, 1);
    EXPECT_TRUE(game.puzzle.BoxGrid == savedBox_);

    // A save that fails (the disk full) leaves the former save where it was.
    pc::SetDiskSpaceForTests(100);
    host_.Key(modeltest::kEnter);  // "Puzzle could not be saved: ..."
    EXPECT_FALSE(SavePuzzle(game, kNoCell));
    EXPECT_EQ(HostFile("HOLIDA~2.PZF"), former);
    EXPECT_FALSE(HostHas(c + ".PZF"));
    EXPECT_FALSE(HostHas("HOLIDA~2.OLD"));

    pc::SetDiskSpaceForTests(-1);
    host_.Key(modeltest::kEnter);  // "Puzzle HO~....PCX saved."
    ASSERT_TRUE(SavePuzzle(game, kNoCell));
    EXPECT_EQ(HostFile(c + ".PZF"), former) << "the same puzzle, under the picture's own name";
    EXPECT_EQ(HostFile("HOLIDA~2.OLD"), former) << "kept aside, whole";
    EXPECT_FALSE(HostHas("HOLIDA~2.PZF"));

    // From now on the picture's own save is the one offered.
    host_.Key(testkeys::Make("y"));
    host_.Key(modeltest::kEnter);
    ASSERT_TRUE(LoadPuzzle(game, c));
    EXPECT_TRUE(game.puzzle.BoxGrid == savedBox_);
    host_.Key(modeltest::kEnter);
    ASSERT_TRUE(SavePuzzle(game, kNoCell));
    EXPECT_EQ(HostFile("HOLIDA~2.OLD"), former);
}

// A file under the former alias passes the checks every save passes, or it is not offered:
// the level window comes at once, and the file stays as it was after the new puzzle is saved.
TEST_F(FormerSaveTest, OneThatIsNotThePicturesIsNotOffered) {
    Picture twoAlike = Distinct(350);  // a flat top left corner: pieces 1 and 2 alike at level 1
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 256; ++x) twoAlike.at(x, y) = 9;
    struct Case {
        const char* what;
        Picture savedFrom;
        int level;
        Picture now;
        int cut;  // bytes taken off the end of the save
    };
    const Case cases[] = {
        {"another picture's, alike pieces kept in two classes", Distinct(350), 1, twoAlike, 0},
        {"another picture's, unlike pieces in one class", twoAlike, 1, Distinct(350), 0},
        {"made on the other screen height", Distinct(350), 2, Distinct(480), 0},
        {"not a whole record", Distinct(350), 1, Distinct(350), 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(e.path());
        std::vector<uint8_t> former = SaveUnderTheFormerAlias(k.savedFrom, k.level, k.now);
        former.resize(former.size() - static_cast<size_t>(k.cut));
        Write("HOLIDA~2.PZF", former);
        const std::string c = PictureC();
        host_.Key(testkeys::Make("y"));  // which the level window passes over, would resume the save
        ASSERT_TRUE(Load(c, 3)) << "the level window comes at once";
        EXPECT_EQ(game.puzzle.Level, 3);
        host_.Key(modeltest::kEnter);
        ASSERT_TRUE(SavePuzzle(game, kNoCell));
        EXPECT_EQ(HostFile("HOLIDA~2.PZF"), former);
        EXPECT_FALSE(HostHas("HOLIDA~2.OLD"));
    }
}

// A picture whose host name is an 8.3 name had no alias of its own, even one in another case
// beside it (which was numbered, and is listed under a new alias now): a save under the
// numbered name is never offered to either.
TEST_F(FormerSaveTest, APictureWithAShortNameIsNeverOfferedOne) {
    Write("PIC~1.PCX", testpcx::Encode(Distinct(350)));
    ASSERT_TRUE(Load("PIC~1", 1));
    host_.Key(modeltest::kEnter);
    ASSERT_TRUE(SavePuzzle(game, kNoCell));  // PIC~1.PZF, what the save of pic.pcx was
    std::filesystem::remove(Path("PIC~1.PCX"));
    Write("PIC.PCX", testpcx::Encode(Distinct(350)));
    Write("pic.pcx", testpcx::Encode(Distinct(350)));
    const std::vector<uint8_t> numbered = HostFile("PIC~1.PZF");
    std::string lower;
    pc::SearchRec rec;
    for (uint16_t e = pc::FindFirst("*.PCX", pc::kAttrArchive, rec); e == pc::kDosOk; e = pc::FindNext(rec))
        if (pc::HostPathOf(rec.name).ends_with("/pic.pcx")) lower = NameWithoutExtension(rec.name);
    pc::FindClose(rec);
    ASSERT_FALSE(lower.empty());
    for (const std::string& base : {std::string("PIC"), lower}) {
        SCOPED_TRACE(base);
        host_.Key(testkeys::Make("y"));
        ASSERT_TRUE(Load(base, 3)) << "the level window comes at once";
        EXPECT_EQ(game.puzzle.Level, 3);
    }
    EXPECT_EQ(HostFile("PIC~1.PZF"), numbered);
}

}  // namespace
