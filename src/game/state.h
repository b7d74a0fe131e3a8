// state.h: the state of the puzzle in play, shared by every game module.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "picture/graph.h"    // PaletteRecord
#include "picture/grstart.h"  // GraphMode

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
using PieceImageTable = std::array<void*, kMaxPieces + 1>;
using PieceClassTable = std::array<int16_t, kMaxPieces + 1>;

extern int16_t Level;          // 1..5
extern int16_t PlayMode;       // 0 "Drag 'n click", 1 "Tiled"
enum : int16_t { DragMode = 0, TiledMode = 1 };
extern int16_t GridColumns, GridRows, PieceCount, PieceWidth, PieceHeight;
extern PieceImageTable PieceImages;  // [1..PieceCount]: heap blocks; null when not allocated
extern uint16_t PieceImageSize;
extern Grid BoxGrid;       // Tiled: the playing surface; Drag 'n click: the piece box
extern Grid BoardGrid;     // Drag 'n click: pieces on the board
extern Grid ExpectedGrid;  // the class of the piece that belongs in each cell
extern PieceClassTable ClassTable;  // [k]: lowest piece number that looks like piece k
extern int16_t HeldPiece;  // Drag 'n click: the piece in hand, 0 for none
extern std::string PictureName;  // base name + ".PCX" of the picture in play (79 characters)
extern bool PuzzleLoaded;
extern bool Saved;
extern bool InBox;
extern PaletteRecord PuzzlePalette;
extern PaletteRecord DialogPalette;
extern bool ShowTitles;

// Puts the state as the start-up leaves it before the first load (all empty, level 1,
// Drag 'n click, nothing to save). Does not free images.
void ResetGameState();
