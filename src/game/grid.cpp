// grid.cpp: the levels' grids and the numbering of cells.
#include "game/grid.h"

#include "game/state.h"

const LevelGrid LevelTable[2][5] = {
    {{5, 5}, {8, 7}, {10, 10}, {16, 10}, {16, 14}},  // 350 lines
    {{5, 5}, {8, 8}, {10, 10}, {16, 10}, {16, 16}},  // 480 lines
};

const char* const LevelCaptions[5] = {
    "Level 1:   25/ 25", "Level 2:   56/ 64", "Level 3:  100/100", "Level 4:  160/160", "Level 5:  224/256",
};

int16_t CellIndex(const game::State& game, int column, int row) {
    return static_cast<int16_t>((row - 1) * game.puzzle.GridColumns + column);
}
