// sample_pictures_test.cpp: the pictures that come with the game, cut by the game at every level.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/cut.h"
#include "game/puzzle.h"
#include "game/state.h"
#include "support/puzzle_fixture.h"
#include "toolkit/objects.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Samples() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(JIGSAW_SOURCE_DIR) / "pictures"))
        if (e.path().extension() == ".PCX") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Pixels in which two piece images (as GetImage stores them) show different colours: two colour
// numbers that the palette makes the same colour look the same.
int PixelsApart(const void* a, const void* b, const PaletteRecord& palette) {
    const auto* p = static_cast<const uint8_t*>(a);
    const auto* q = static_cast<const uint8_t*>(b);
    const int width = (p[0] | p[1] << 8) + 1, height = (p[2] | p[3] << 8) + 1;
    const int bytes = (width + 7) / 8;
    int apart = 0;
    for (int y = 0; y < height; ++y) {
        const size_t line = 4 + static_cast<size_t>(y) * 4 * static_cast<size_t>(bytes);
        for (int x = 0; x < width; ++x) {
            int from = 0, to = 0;
            for (int plane = 0; plane < 4; ++plane) {
                const size_t at = line + static_cast<size_t>(plane * bytes + x / 8);
                from |= ((p[at] >> (7 - x % 8)) & 1) << plane;
                to |= ((q[at] >> (7 - x % 8)) & 1) << plane;
            }
            apart += palette.colors[from] != palette.colors[to];
        }
    }
    return apart;
}

class SamplePictures : public modeltest::PuzzleTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        EnterGameScreen();
        StartSound();
        fs::copy_file(fs::path(JIGSAW_SOURCE_DIR) / "pictures" / GetParam(), dir_ / GetParam());
    }
};

// Pieces alike pixel for pixel may swap places; pieces that differ in a handful of pixels look
// alike to a player but do not count as alike, so a board that looks finished would not be.
TEST_P(SamplePictures, PiecesEitherMatchOrClearlyDiffer) {
    constexpr int kClearly = 32;
    for (int16_t level = 1; level <= 5; ++level) {
        LoadPicture(GetParam());
        ASSERT_TRUE(picture::g.PictureLoaded);
        GetPicturePalette(game.screen.PuzzlePalette);
        ASSERT_TRUE(BuildPuzzle(game, level, TiledMode, nullptr)) << "level " << level;
        int nearPairs = 0, fewest = kClearly, first = 0, second = 0;
        for (int k = 1; k <= game.puzzle.PieceCount; ++k)
            for (int m = k + 1; m <= game.puzzle.PieceCount; ++m) {
                if (game.puzzle.ClassTable[static_cast<size_t>(k)] ==
                    game.puzzle.ClassTable[static_cast<size_t>(m)])
                    continue;
                const int apart =
                    PixelsApart(game.puzzle.PieceImages[static_cast<size_t>(k)],
                                game.puzzle.PieceImages[static_cast<size_t>(m)], game.screen.PuzzlePalette);
                if (apart >= kClearly) continue;
                ++nearPairs;
                if (apart < fewest) fewest = apart, first = k, second = m;
            }
        EXPECT_EQ(nearPairs, 0) << GetParam() << " level " << level
                                << ": pairs of pieces that differ in under " << kClearly << " pixels; pieces "
                                << first << " and " << second << " differ in only " << fewest;
    }
}

// The Drag 'n click box shows an empty slot in colour 0: a piece that shows nothing but that
// colour would look like a hole in the box.
TEST_P(SamplePictures, NoPieceLooksLikeAnEmptySlot) {
    for (int16_t level = 1; level <= 5; ++level) {
        LoadPicture(GetParam());
        ASSERT_TRUE(picture::g.PictureLoaded);
        GetPicturePalette(game.screen.PuzzlePalette);
        ASSERT_TRUE(BuildPuzzle(game, level, TiledMode, nullptr)) << "level " << level;
        const int bytes = (game.puzzle.PieceWidth + 7) / 8;
        std::vector<uint8_t> slot(
            4 + static_cast<size_t>(game.puzzle.PieceHeight) * 4 * static_cast<size_t>(bytes), 0);
        std::copy_n(static_cast<const uint8_t*>(game.puzzle.PieceImages[1]), 4,
                    slot.begin());  // the same size
        int empty = 0, first = 0;
        for (int k = 1; k <= game.puzzle.PieceCount; ++k)
            if (PixelsApart(game.puzzle.PieceImages[static_cast<size_t>(k)], slot.data(),
                            game.screen.PuzzlePalette) == 0)
                first = first ? first : k, ++empty;
        EXPECT_EQ(empty, 0) << GetParam() << " level " << level << ": " << empty
                            << " pieces show only colour 0, the first piece " << first;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, SamplePictures, ::testing::ValuesIn(Samples()),
                         [](const auto& sample) { return sample.param.substr(0, sample.param.find('.')); });

}  // namespace
