// cut_test.cpp: cutting pieces, classing look-alikes, the completion test and the placement chirp.
#include "game/cut.h"

#include <gtest/gtest.h>

#include "game/puzzle.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "picture/font8x8.h"
#include "support/puzzle_fixture.h"
#include "toolkit/objects.h"

namespace {

using modeltest::Distinct;
using modeltest::PuzzleTest;
using testpcx::Picture;

TEST(ImageChecksum, SumsOverAllButTheLastTwoBytes) {
    const uint8_t a[] = {1, 2, 3, 9, 9};
    const uint8_t b[] = {1, 2, 3, 200, 17};
    const uint8_t c[] = {3, 2, 1, 9, 9};
    EXPECT_EQ(ImageChecksum(a, 5), (ChecksumPair{6, 22}));
    EXPECT_EQ(ImageChecksum(a, 5), ImageChecksum(b, 5));
    EXPECT_EQ(ImageChecksum(c, 5).sum, 6u);
    EXPECT_NE(ImageChecksum(c, 5), ImageChecksum(a, 5)) << "the shifted sum sees the order";
    EXPECT_EQ(ImageChecksum(a, 2), (ChecksumPair{0, 0}));
    std::vector<uint8_t> big(40000, 0xFF);
    ChecksumPair p = ImageChecksum(big.data(), 40000);
    EXPECT_EQ(p.sum, 39998u * 255u);
    EXPECT_EQ(p.shifted, 0xFFFFFE02u) << "wraps at 2^32";
}

void PaintCell(Picture& p, int column, int row, int width, int height, uint8_t colour) {
    for (int y = (row - 1) * height; y < row * height; ++y)
        for (int x = (column - 1) * width; x < column * width; ++x) p.at(x, y) = colour;
}

class CutTest : public PuzzleTest {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        EnterGameScreen();
        StartSound();
    }

    void AllHome(Grid& grid) {
        grid.Clear();
        for (int r = 1; r <= game.puzzle.GridRows; ++r)
            for (int c = 1; c <= game.puzzle.GridColumns; ++c) grid(c, r) = CellIndex(game, c, r);
    }
};

TEST_F(CutTest, NoLookAlikesMeansEveryPieceIsItsOwnClass) {
    MakePuzzle(5, TiledMode, Distinct(480));
    ASSERT_EQ(game.puzzle.PieceCount, 256);
    for (int k = 1; k <= 256; ++k) ASSERT_EQ(game.puzzle.ClassTable[static_cast<size_t>(k)], k);
    for (int r = 1; r <= game.puzzle.GridRows; ++r)
        for (int c = 1; c <= game.puzzle.GridColumns; ++c)
            ASSERT_EQ(game.puzzle.ExpectedGrid(c, r), CellIndex(game, c, r));
}

TEST_F(CutTest, FlatPictureMakesOneClassAndAnyArrangementComplete) {
    MakePuzzle(3, TiledMode, Picture(640, 350, 9));
    for (int k = 1; k <= game.puzzle.PieceCount; ++k)
        ASSERT_EQ(game.puzzle.ClassTable[static_cast<size_t>(k)], 1);
    for (int k = game.puzzle.PieceCount + 1; k <= kMaxPieces; ++k)
        ASSERT_EQ(game.puzzle.ClassTable[static_cast<size_t>(k)], 0);
    EXPECT_TRUE(IsComplete(game)) << "shuffled, yet every cell shows the right picture";
}

TEST_F(CutTest, AFewLookAlikesShareTheLowestNumber) {
    Picture p = Distinct(350);
    // Level 1: 5 x 5 cells of 128 x 70. Pieces 3, 8, 20 and 25 alike; 10 and 11 alike.
    for (auto [c, r] : {std::pair{3, 1}, {3, 2}, {5, 4}, {5, 5}}) PaintCell(p, c, r, 128, 70, 4);
    for (auto [c, r] : {std::pair{5, 2}, {1, 3}}) PaintCell(p, c, r, 128, 70, 12);
    MakePuzzle(1, TiledMode, p);
    for (int k = 1; k <= 25; ++k) {
        int expected = k;
        if (k == 3 || k == 8 || k == 20 || k == 25) expected = 3;
        if (k == 10 || k == 11) expected = 10;
        EXPECT_EQ(game.puzzle.ClassTable[static_cast<size_t>(k)], expected) << k;
    }
    EXPECT_EQ(game.puzzle.ExpectedGrid(5, 5), 3);
    EXPECT_EQ(game.puzzle.ExpectedGrid(1, 3), 10);
    EXPECT_EQ(game.puzzle.ExpectedGrid(2, 3), 12);
    EXPECT_TRUE(MatchBit(game, 8, 25));
    EXPECT_TRUE(MatchBit(game, 25, 8));
    EXPECT_FALSE(MatchBit(game, 8, 10));
    EXPECT_TRUE(MatchBit(game, 7, 7));

    // Completion with look-alikes: exchanging two alike pieces keeps the picture right.
    AllHome(game.puzzle.BoxGrid);
    EXPECT_TRUE(IsComplete(game));
    std::swap(game.puzzle.BoxGrid(3, 1), game.puzzle.BoxGrid(5, 5));
    std::swap(game.puzzle.BoxGrid(5, 2), game.puzzle.BoxGrid(1, 3));
    EXPECT_TRUE(IsComplete(game));
    std::swap(game.puzzle.BoxGrid(1, 1), game.puzzle.BoxGrid(2, 1));
    EXPECT_FALSE(IsComplete(game));
}

// Two pieces with the same bytes in another order and the same bottom line have equal
// checksums; they still look different, and a board holding one in the other's place is wrong.
TEST_F(CutTest, PiecesWithEqualChecksumsButOtherPixelsAreNotAlike) {
    Picture p = Distinct(350);
    // Level 1 cells are 128 x 70. Cell (1, 1): a red line over a green one; cell (2, 1): green
    // over red; both then plain blue to the bottom.
    PaintCell(p, 1, 1, 128, 70, 1);
    PaintCell(p, 2, 1, 128, 70, 1);
    for (int x = 0; x < 128; ++x) {
        p.at(x, 0) = 4;
        p.at(x, 1) = 2;
        p.at(128 + x, 0) = 2;
        p.at(128 + x, 1) = 4;
    }
    MakePuzzle(1, TiledMode, p);
    EXPECT_EQ(ImageChecksum(game.puzzle.PieceImages[1], game.puzzle.PieceImageSize),
              ImageChecksum(game.puzzle.PieceImages[2], game.puzzle.PieceImageSize))
        << "the fixture must fool the checksums";
    EXPECT_FALSE(MatchBit(game, 1, 2));
    EXPECT_EQ(game.puzzle.ClassTable[2], 2);
    AllHome(game.puzzle.BoxGrid);
    std::swap(game.puzzle.BoxGrid(1, 1), game.puzzle.BoxGrid(2, 1));
    EXPECT_FALSE(IsComplete(game));
}

TEST_F(CutTest, DragModeCompletesOnlyWithEveryCellFilled) {
    Picture p = Distinct(350);
    PaintCell(p, 1, 1, 80, 50, 6);
    PaintCell(p, 8, 7, 80, 50, 6);
    MakePuzzle(2, DragMode, p);
    game.puzzle.BoxGrid.Clear();
    AllHome(game.puzzle.BoardGrid);
    EXPECT_TRUE(IsComplete(game));
    std::swap(game.puzzle.BoardGrid(1, 1), game.puzzle.BoardGrid(8, 7));
    EXPECT_TRUE(IsComplete(game)) << "look-alikes in each other's cells";
    game.puzzle.BoardGrid(4, 4) = 0;
    EXPECT_FALSE(IsComplete(game)) << "an empty cell is never right";
    game.play.PlayMode = TiledMode;
    AllHome(game.puzzle.BoxGrid);
    EXPECT_TRUE(IsComplete(game)) << "the Tiled mode looks at the box grid";
}

TEST_F(CutTest, PiecesAreTheCellsOfTheScreenAndPageOneKeepsThePicture) {
    Picture p = Distinct(350);
    MakePuzzle(2, TiledMode, p);
    // The hidden page holds the picture as it was decoded.
    for (int y : {0, 100, 349})
        for (int x : {0, 333, 639}) {
            int ofs = 0x8000 + y * 80 + x / 8, colour = 0;
            for (int k = 0; k < 4; ++k) colour |= ((pc::Plane(k)[ofs] >> (7 - x % 8)) & 1) << k;
            EXPECT_EQ(colour, p.at(x, y));
        }
    // Putting each piece back in its home cell gives the picture again.
    ClearDevice();
    for (int r = 1; r <= game.puzzle.GridRows; ++r)
        for (int c = 1; c <= game.puzzle.GridColumns; ++c)
            PutImage((c - 1) * game.puzzle.PieceWidth, (r - 1) * game.puzzle.PieceHeight,
                     game.puzzle.PieceImages[static_cast<size_t>(CellIndex(game, c, r))], CopyPut);
    for (int y = 0; y < 350; y += 3)
        for (int x = 0; x < 640; x += 3) ASSERT_EQ(GetPixel(x, y), p.at(x, y)) << x << "," << y;
}

TEST_F(CutTest, TallScreenHasNoSecondPageToCopy) {
    // What lies past the 480-line page after the decode must survive the cut.
    MakePuzzle(1, TiledMode, Distinct(480), [] {
        for (int k = 0; k < 4; ++k) std::fill(pc::Plane(k) + 38400, pc::Plane(k) + 65536, 0x3C);
    });
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(
            std::all_of(pc::Plane(k) + 38400, pc::Plane(k) + 65536, [](uint8_t b) { return b == 0x3C; }))
            << "plane " << k;
}

TEST_F(CutTest, BuildingTheTableLeavesScreenAndPaletteAsTheyWere) {
    MakePuzzle(2, TiledMode, Distinct(350));
    std::vector<int> before;
    for (int y = 0; y < 350; y += 2)
        for (int x = 0; x < 640; x += 2) before.push_back(GetPixel(x, y));
    uint8_t registers[16];
    for (int i = 0; i < 16; ++i) registers[i] = pc::PaletteRegister(i);
    BuildMatchTable(game);
    std::vector<int> after;
    for (int y = 0; y < 350; y += 2)
        for (int x = 0; x < 640; x += 2) after.push_back(GetPixel(x, y));
    EXPECT_TRUE(after == before) << "the progress window closes by itself";
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pc::PaletteRegister(i), registers[i]);
}

// Watches the screen while the program works without waiting: at every call into the machine
// it keeps the three text rows of the progress window, as long as the window covers them.
class ProgressWatch : public TestHost {
public:
    static constexpr int kLeft = 182, kTop = 159, kWidth = 33 * 8;  // the window's first text row
    static constexpr uint8_t kScreen = 4;                           // the colour around it
    std::array<std::vector<uint8_t>, 3> rows;
    std::array<uint8_t, 16> registers{};  // the palette registers while the rows were shown

    bool NextEvent(pc::HostEvent& e) override {
        std::array<std::vector<uint8_t>, 3> now;
        for (size_t i = 0; i < 3; ++i)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const uint8_t c = At(kLeft + x, kTop + 10 * static_cast<int>(i) + y);
                    if (c == kScreen) return TestHost::NextEvent(e);
                    now[i].push_back(c);
                }
        rows = now;
        for (int i = 0; i < 16; ++i) registers[static_cast<size_t>(i)] = pc::PaletteRegister(i);
        return TestHost::NextEvent(e);
    }
    static uint8_t At(int x, int y) {
        const size_t at = static_cast<size_t>(y) * 80 + static_cast<size_t>(x / 8);
        uint8_t c = 0;
        for (int k = 0; k < 4; ++k)
            if (pc::Plane(k)[at] & (0x80 >> (x % 8))) c = static_cast<uint8_t>(c | (1 << k));
        return c;
    }
    // What a row shows: the text in black from its left end on the window's light grey.
    static std::vector<uint8_t> Row(const std::string& text) {
        std::vector<uint8_t> v;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = static_cast<size_t>(x / 8);
                const bool ink =
                    i < text.size() &&
                    (Font8x8[static_cast<uint8_t>(text[i])][static_cast<size_t>(y)] & (0x80 >> (x % 8)));
                v.push_back(ink ? 0 : 7);
            }
        return v;
    }
};

TEST_F(CutTest, TheProgressWindowShowsItsThreeLinesBeforeItCloses) {
    ProgressWatch watch;
    pc::Config config;
    config.currentDir = dir_.string();
    config.programDir = dir_.string();
    pc::Boot(config, watch);
    StartMouse();  // its hide and show around each line are the moments the watch looks
    EnterGameScreen();
    MakePuzzle(1, TiledMode, Distinct(350));
    SetFillStyle(SolidFill, ProgressWatch::kScreen);
    Bar(0, 0, GetMaxX(), GetMaxY());
    // A picture's colours, none of them the dialogs' own.
    uint8_t picture[16];
    for (int i = 0; i < 16; ++i) {
        picture[i] = static_cast<uint8_t>(63 - i);
        SetPaletteRegister(static_cast<uint8_t>(i), picture[i]);
    }
    watch.rows = {};
    BuildMatchTable(game);
    const char* lines[] = {"Building table of matching pieces", "Checksums generated.", "Table built."};
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(watch.rows[i] == ProgressWatch::Row(lines[i])) << lines[i];
    EXPECT_EQ(ProgressWatch::At(ProgressWatch::kLeft, ProgressWatch::kTop), ProgressWatch::kScreen)
        << "closed again";
    // Shown in the dialogs' colours, and the picture's given back afterwards.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(watch.registers[static_cast<size_t>(i)],
                  static_cast<uint8_t>(game.screen.DialogPalette.colors[i]))
            << "register " << i << " while the window is up";
        EXPECT_EQ(pc::PaletteRegister(i), picture[i]) << "register " << i << " afterwards";
    }
}

TEST_F(CutTest, ChirpIsFourRisingTones) {
    ToneOn(1000);  // a divisor left from before must not sound for an instant
    ToneOff();
    host_.ClearTones();
    Chirp();
    // Exactly five changes of the speaker: four tones, then silence.
    ASSERT_EQ(host_.Tones().size(), 5u);
    const auto& t = host_.Tones();  // (ms, Hz)
    size_t n = t.size();
    double hz[] = {2200, 3300, 4400, 8800, 0};
    double gapMs[] = {10, 10, 10, 15};
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(t[n - 5 + i].second, hz[i], hz[i] * 0.01 + 1);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(static_cast<double>(t[n - 4 + i].first - t[n - 5 + i].first), gapMs[i], 1.0);
}

TEST_F(CutTest, PlacementChirpsOnlyForTheVeryHomePiece) {
    Picture p = Distinct(350);
    PaintCell(p, 1, 1, 128, 70, 6);
    PaintCell(p, 2, 1, 128, 70, 6);
    MakePuzzle(1, DragMode, p);
    game.puzzle.BoardGrid.Clear();
    game.puzzle.BoardGrid(1, 1) = 2;  // a look-alike in cell 1
    host_.ClearTones();
    CheckPlacement(game, 1, 1);
    EXPECT_TRUE(host_.Tones().empty()) << "no chirp for a look-alike";
    game.puzzle.BoardGrid(3, 3) = CellIndex(game, 3, 3);
    CheckPlacement(game, 3, 3);
    EXPECT_FALSE(host_.Tones().empty());
    EXPECT_FALSE(host_.KeysLeft());
}

TEST_F(CutTest, LastExactPlacementAnnouncesTheFinishedPuzzle) {
    MakePuzzle(1, DragMode, Distinct(350));
    game.puzzle.BoxGrid.Clear();
    AllHome(game.puzzle.BoardGrid);
    host_.Key(modeltest::kEnter);  // acknowledges "The puzzle is complete!"
    host_.ClearTones();
    CheckPlacement(game, 5, 5);
    EXPECT_FALSE(host_.KeysLeft()) << "the message waited for the key";
    EXPECT_GT(host_.Tones().size(), 6u) << "the chirp and then the tune";
}

}  // namespace
