// cut.cpp: cutting the picture into pieces, classing look-alike pieces, completion and placement.
#include "game/cut.h"

#include <cstring>
#include <vector>

#include "game/colours.h"
#include "game/grid.h"
#include "game/messages.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "picture/pcx.h"
#include "sound/tune.h"
#include "toolkit/objects.h"

namespace {

void SetMatchBit(game::Puzzle& puzzle, int k, int m) {
    int bit = (k - 1) * kMaxPieces + (m - 1);
    uint8_t& byte = puzzle.MatchMatrix[static_cast<size_t>(bit >> 3)];
    byte = static_cast<uint8_t>(byte | (1u << (bit & 7)));
}

// The grid the player is putting together: the board in Drag 'n click, the box when Tiled.
const Grid& PlayGrid(const game::State& game) {
    return game.play.PlayMode == DragMode ? game.puzzle.BoardGrid : game.puzzle.BoxGrid;
}

}  // namespace

bool MatchBit(const game::State& game, int k, int m) {
    int bit = (k - 1) * kMaxPieces + (m - 1);
    return ((game.puzzle.MatchMatrix[static_cast<size_t>(bit >> 3)] >> (bit & 7)) & 1) != 0;
}

void CutPicture(game::State& game) {
    const game::Puzzle& puzzle = game.puzzle;
    const int width = puzzle.PieceWidth, height = puzzle.PieceHeight;
    HideMouse();
    // The hidden page keeps the intact picture for showing the completed puzzle.
    if (picture::g.GraphMode == 1) CopyPage(0, 1);
    int k = 1;
    for (int r = 1; r <= puzzle.GridRows; ++r)
        for (int c = 1; c <= puzzle.GridColumns; ++c, ++k) {
            void* image = puzzle.PieceImages[static_cast<size_t>(k)];
            if (image == nullptr) continue;
            GetImage((c - 1) * width, (r - 1) * height, c * width - 1, r * height - 1, image);
        }
    ShowMouse();
}

ChecksumPair ImageChecksum(const void* image, uint16_t size) {
    ChecksumPair p;
    if (image == nullptr || size < 2) return p;
    const auto* bytes = static_cast<const uint8_t*>(image);
    for (uint16_t i = 0; i < size - 2; ++i) {
        p.sum += bytes[i];
        p.shifted = (p.shifted + bytes[i]) * 2u;
    }
    return p;
}

// Equal checksums are only a first sieve: the shifted sum forgets all but the last 32 bytes,
// so pieces that merely share their bottom line and their byte total would count as alike and
// a visibly wrong picture as complete. Look-alikes must be alike byte for byte.
bool SameImage(const game::Puzzle& puzzle, int k, int m) {
    if (k == m) return true;
    const void* a = puzzle.PieceImages[static_cast<size_t>(k)];
    const void* b = puzzle.PieceImages[static_cast<size_t>(m)];
    if (a == nullptr || b == nullptr || puzzle.PieceImageSize < 2) return a == b;
    return std::memcmp(a, b, static_cast<size_t>(puzzle.PieceImageSize - 2)) == 0;
}

void BuildMatchTable(game::State& game) {
    game::Puzzle& puzzle = game.puzzle;
    const std::string text = "Building table of matching pieces";
    DialogColours colours(game);
    int w = TextWidth(text) / 2;
    GWin progress(static_cast<int16_t>(picture::g.MidX - w - 10), static_cast<int16_t>(picture::g.MidY - 30),
                  static_cast<int16_t>(picture::g.MidX + w + 10), static_cast<int16_t>(picture::g.MidY + 30),
                  10);
    bool shown = progress.HasStorage();
    if (shown) {
        progress.OpenTitled("Info", -1);
        progress.WriteBelowTitle(5, 5, text);
    }

    puzzle.ExpectedGrid.Clear();
    puzzle.MatchMatrix.fill(0);
    puzzle.ClassTable.fill(0);
    puzzle.PieceChecksum.fill(ChecksumPair{});

    const int count = puzzle.PieceCount;
    for (int k = 1; k <= count; ++k)
        puzzle.PieceChecksum[static_cast<size_t>(k)] =
            ImageChecksum(puzzle.PieceImages[static_cast<size_t>(k)], puzzle.PieceImageSize);
    for (int k = 1; k <= count; ++k)
        for (int m = 1; m <= count; ++m)
            if (puzzle.PieceChecksum[static_cast<size_t>(k)] ==
                    puzzle.PieceChecksum[static_cast<size_t>(m)] &&
                SameImage(puzzle, k, m))
                SetMatchBit(puzzle, k, m);
    if (shown) progress.WriteBelowTitle(5, 15, "Checksums generated.");

    // Each piece's class is the lowest-numbered piece that looks exactly like it.
    for (int k = count; k >= 1; --k) {
        int16_t cls = static_cast<int16_t>(k);
        for (int m = 1; m <= k; ++m)
            if (MatchBit(game, k, m)) {
                cls = static_cast<int16_t>(m);
                break;
            }
        puzzle.ClassTable[static_cast<size_t>(k)] = cls;
    }
    if (shown) progress.WriteBelowTitle(5, 25, "Table built.");

    int i = 1;
    for (int r = 1; r <= puzzle.GridRows; ++r)
        for (int c = 1; c <= puzzle.GridColumns; ++c, ++i)
            puzzle.ExpectedGrid(c, r) = puzzle.ClassTable[static_cast<size_t>(i)];

    if (shown) progress.Hide();
}

bool ClassesFitPicture(int16_t level, const std::array<int16_t, kMaxPieces>& classes) {
    if (level < 1 || level > 5) return false;
    const LevelGrid& g = LevelTable[picture::g.GraphMode == 2 ? 1 : 0][level - 1];
    const int width = 640 / g.columns, height = (picture::g.GraphMode == 2 ? 480 : 350) / g.rows;
    const int count = g.columns * g.rows;
    const uint32_t size = ImageSize(1, 1, width, height);
    if (size < 2) return false;
    std::vector<uint8_t> a(size), b(size);
    const auto cut = [&](int piece, std::vector<uint8_t>& into) {
        const int c = (piece - 1) % g.columns + 1, r = (piece - 1) / g.columns + 1;
        GetImage((c - 1) * width, (r - 1) * height, c * width - 1, r * height - 1, into.data());
    };
    const auto alike = [&](int k, int m) {
        cut(k, a);
        cut(m, b);
        return std::memcmp(a.data(), b.data(), size - 2) == 0;
    };
    const auto classOf = [&](int k) { return classes[static_cast<size_t>(k - 1)]; };

    HideMouse();
    std::array<ChecksumPair, kMaxPieces + 1> sums{};
    for (int k = 1; k <= count; ++k) {
        cut(k, a);
        sums[static_cast<size_t>(k)] = ImageChecksum(a.data(), static_cast<uint16_t>(size));
    }
    bool fits = true;
    // Each piece looks exactly like the first of its class...
    for (int k = 1; k <= count && fits; ++k) {
        const int cls = classOf(k);
        if (cls == k) continue;
        fits = sums[static_cast<size_t>(k)] == sums[static_cast<size_t>(cls)] && alike(k, cls);
    }
    // ...and the first pieces of two classes never look alike.
    for (int k = 1; k <= count && fits; ++k) {
        if (classOf(k) != k) continue;
        for (int m = k + 1; m <= count && fits; ++m)
            if (classOf(m) == m && sums[static_cast<size_t>(k)] == sums[static_cast<size_t>(m)])
                fits = !alike(k, m);
    }
    ShowMouse();
    return fits;
}

bool IsComplete(const game::State& game) {
    const game::Puzzle& puzzle = game.puzzle;
    const Grid& grid = PlayGrid(game);
    for (int r = 1; r <= puzzle.GridRows; ++r)
        for (int c = 1; c <= puzzle.GridColumns; ++c) {
            int16_t piece = grid(c, r);
            if (piece < 1 || piece > kMaxPieces) return false;
            if (puzzle.ClassTable[static_cast<size_t>(piece)] != puzzle.ExpectedGrid(c, r)) return false;
        }
    return true;
}

void Chirp() {
    ToneOn(2200);
    DelayMs(10);
    ToneOn(3300);
    DelayMs(10);
    ToneOn(4400);
    DelayMs(10);
    ToneOn(8800);
    DelayMs(15);
    ToneOff();
}

void CheckPlacement(game::State& game, int column, int row) {
    const game::Puzzle& puzzle = game.puzzle;
    if (column < 1 || column > puzzle.GridColumns || row < 1 || row > puzzle.GridRows) return;
    // Only the very piece cut from this cell chirps; a look-alike still completes the board.
    if (puzzle.BoardGrid(column, row) == CellIndex(game, column, row)) Chirp();
    if (IsComplete(game)) {
        // The tune comes first, as in Tiled play: it throws away the keys typed while it
        // plays, so once the message is closed the player's keys and clicks reach the board.
        PlayCompletionTune();
        ShowMessage(game, "The puzzle is complete!");
    }
}
