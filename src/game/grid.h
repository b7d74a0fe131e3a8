// grid.h: the levels' grids and the numbering of cells.
#pragma once

#include <cstdint>

struct LevelGrid {
    int16_t columns, rows;
};
// [GraphMode - 1][Level - 1]
extern const LevelGrid LevelTable[2][5];
// The selection window's captions, "Level 1:   25/ 25" ...
extern const char* const LevelCaptions[5];

// The home piece of a cell: (row - 1) * GridColumns + column.
int16_t CellIndex(int column, int row);
