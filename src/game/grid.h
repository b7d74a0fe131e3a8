// grid.h: the levels' grids and the numbering of cells.
#pragma once

#include <cstdint>

#include "game/state.h"

struct LevelGrid {
    int16_t columns, rows;
};
// [GraphMode - 1][Level - 1]
extern const LevelGrid LevelTable[2][5];
// The selection window's captions, "Level 1:   25/ 25" ...
extern const char* const LevelCaptions[5];

// The home piece of a cell of the puzzle in play: (row - 1) * GridColumns + column.
int16_t CellIndex(const game::State& game, int column, int row);
