// state.h: the state of the puzzle in play, shared by every game module.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "input/mouse.h"      // PointerWatch
#include "picture/graph.h"    // PaletteRecord
#include "picture/grstart.h"  // GraphMode
#include "platform/heap.h"

constexpr int kGridSize = 16;
constexpr int kMaxPieces = 256;

// 16 columns by 16 rows of piece numbers, indexed (column, row) from 1; 0 is an empty cell.
// Stored column after column, as the saved file holds it: cell (c, r) is word (c-1)*16+(r-1).
// A cell of the board or the box.
struct Cell {
    int16_t column = 0, row = 0;  // from 1; (0, 0) is no cell
    bool operator==(const Cell&) const = default;
};
constexpr Cell kNoCell{};

struct Grid {
    std::array<std::array<int16_t, kGridSize>, kGridSize> cells{};  // [column - 1][row - 1]

    int16_t& operator()(int column, int row) {
        return cells[static_cast<size_t>(column - 1)][static_cast<size_t>(row - 1)];
    }
    int16_t operator()(int column, int row) const {
        return cells[static_cast<size_t>(column - 1)][static_cast<size_t>(row - 1)];
    }
    void Clear() { cells = {}; }
    bool operator==(const Grid&) const = default;
};
static_assert(sizeof(Grid) == 512, "a grid is 256 words");

// 1-based tables: element 0 is unused.
// The pieces' images, each its own heap block, given back by its owner; null when not had.
class PieceImageTable {
public:
    void* operator[](size_t k) const { return blocks_[k].Get(); }
    pc::HeapBlock& Block(size_t k) { return blocks_[k]; }
    void Free() {
        for (pc::HeapBlock& b : blocks_) b.Reset();
    }
    void Forget() {
        for (pc::HeapBlock& b : blocks_) b.Forget();
    }

private:
    std::array<pc::HeapBlock, kMaxPieces + 1> blocks_;
};
using PieceClassTable = std::array<int16_t, kMaxPieces + 1>;

enum : int16_t { DragMode = 0, TiledMode = 1 };

// The two sums of one piece image, by which look-alike pieces are first sieved.
struct ChecksumPair {
    uint32_t sum = 0, shifted = 0;
    bool operator==(const ChecksumPair&) const = default;
};

namespace game {

// The puzzle in play: its cut, its grids and its pieces' images.
struct Puzzle {
    int16_t Level = 1;  // 1..5
    int16_t GridColumns = 0, GridRows = 0, PieceCount = 0, PieceWidth = 0, PieceHeight = 0;
    PieceImageTable PieceImages;  // [1..PieceCount]
    uint16_t PieceImageSize = 0;
    Grid BoxGrid;                  // Tiled: the playing surface; Drag 'n click: the piece box
    Grid BoardGrid;                // Drag 'n click: pieces on the board
    Grid ExpectedGrid;             // the class of the piece that belongs in each cell
    PieceClassTable ClassTable{};  // [k]: lowest piece number that looks like piece k
    std::string PictureName;       // base name + ".PCX" of the picture in play (79 characters)
    bool PuzzleLoaded = false;
    bool Saved = true;
    // The save under the picture's former alias the puzzle was resumed from ("" when none): it
    // is kept aside once the puzzle has been saved whole under the picture's own name.
    std::string FormerSave;
    // Scratch data of BuildMatchTable, left as the last build made it.
    std::array<ChecksumPair, kMaxPieces + 1> PieceChecksum{};  // [1..PieceCount]
    std::array<uint8_t, 8192> MatchMatrix{};                   // bit (k, m): pieces k and m look alike
};

// Play in progress.
struct Play {
    int16_t PlayMode = DragMode;  // 0 "Drag 'n click", 1 "Tiled"
    int16_t HeldPiece = 0;        // Drag 'n click: the piece in hand, 0 for none
    bool InBox = false;
    // The menu run in progress: the board cell the held piece was lifted from for it (kNoCell
    // when none, and between runs). The close box's questions save the piece there; a run
    // inside a run (from the box) sets its own and gives the outer one back.
    Cell MenuLifted = kNoCell;
};

// Tiled play: the cell the frame marks, and the first piece chosen of an exchange.
struct Tiled {
    Cell cursor{1, 1};
    bool selected = false;
    Cell first{1, 1};   // while selected
    PointerWatch seen;  // the frame follows the pointer only when it moves
};

// What outlives a puzzle: the two palettes, the start-up's choice of title screens, and
// which page the completed picture is shown from.
struct Screen {
    PaletteRecord PuzzlePalette;
    PaletteRecord DialogPalette;
    bool ShowTitles = true;
    // The completed picture is up from the hidden page of the 350-line screen: the close
    // box's questions show page 0 while they are asked.
    bool ShowingHiddenPage = false;
};

struct State {
    Puzzle puzzle;
    Play play;
    Tiled tiled;
    Screen screen;
};

// The game's whole state, in one place; ResetGameState is the one place that resets it.
// Never destroyed: the piece images it holds belong to a machine that is gone by then.
extern State& state;

}  // namespace game

// The names the game's modules use, each one field of the record.
inline int16_t& Level = game::state.puzzle.Level;
inline int16_t& PlayMode = game::state.play.PlayMode;
inline int16_t& GridColumns = game::state.puzzle.GridColumns;
inline int16_t& GridRows = game::state.puzzle.GridRows;
inline int16_t& PieceCount = game::state.puzzle.PieceCount;
inline int16_t& PieceWidth = game::state.puzzle.PieceWidth;
inline int16_t& PieceHeight = game::state.puzzle.PieceHeight;
inline PieceImageTable& PieceImages = game::state.puzzle.PieceImages;
inline uint16_t& PieceImageSize = game::state.puzzle.PieceImageSize;
inline Grid& BoxGrid = game::state.puzzle.BoxGrid;
inline Grid& BoardGrid = game::state.puzzle.BoardGrid;
inline Grid& ExpectedGrid = game::state.puzzle.ExpectedGrid;
inline PieceClassTable& ClassTable = game::state.puzzle.ClassTable;
inline int16_t& HeldPiece = game::state.play.HeldPiece;
inline std::array<ChecksumPair, kMaxPieces + 1>& PieceChecksum = game::state.puzzle.PieceChecksum;
inline std::array<uint8_t, 8192>& MatchMatrix = game::state.puzzle.MatchMatrix;
inline std::string& PictureName = game::state.puzzle.PictureName;
inline bool& PuzzleLoaded = game::state.puzzle.PuzzleLoaded;
inline bool& Saved = game::state.puzzle.Saved;
inline std::string& FormerSave = game::state.puzzle.FormerSave;
inline bool& InBox = game::state.play.InBox;
inline PaletteRecord& PuzzlePalette = game::state.screen.PuzzlePalette;
inline PaletteRecord& DialogPalette = game::state.screen.DialogPalette;
inline bool& ShowTitles = game::state.screen.ShowTitles;

// Puts the puzzle and the play (Tiled play's cursor and selection too) as the start-up leaves
// them before the first load (all empty, level 1, Drag 'n click, nothing to save); the
// palettes and the title choice stay. Does not
// free images: they belong to the heap of the machine they came from.
void ResetGameState();
