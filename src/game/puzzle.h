// puzzle.h: the grid of a level, shuffling and drawing the grids, and loading a picture as a puzzle.
#pragma once

#include <cstdint>
#include <string>

#include "game/grid.h"
#include "game/state.h"

// Sets GridColumns, GridRows, PieceCount, PieceWidth and PieceHeight for the level in the
// current GraphMode.
void SetGrid(game::State& game, int16_t level);
// Asks the level in the selection window (always starting on level 1).
int16_t SelectLevel(game::State& game);
// PieceCount exchanges of two different random cells of BoxGrid.
void ShuffleBoxGrid(game::State& game);
void DrawBoxGrid(const game::State& game);
void DrawBoard(game::State& game);
void RemoveFromBox(game::State& game, int16_t piece);
// XOR frame on the cell's outermost pixels; twice leaves the screen as it was.
void ToggleCellFrame(const game::State& game, int column, int row);
// The cell under the pointer at (x, y); (1, 1) before any puzzle, when cells have no size.
Cell CellUnderPointer(const game::State& game, int16_t x, int16_t y);
// The cell an arrow key moves to from `cell`: one step, round to the other end of its row or
// column at the edge of the puzzle's grid; `cell` itself for any other key.
Cell ArrowStep(const game::State& game, Cell cell, uint8_t key);
// Turns PCX picture baseName + ".PCX" into a new or resumed puzzle. False when the picture is
// missing or refused, or its piece images cannot be had; the puzzle in play is then kept.
bool LoadPuzzle(game::State& game, const std::string& baseName);
// LoadPuzzle of a name the player typed: ".PCX" is added when it has no extension.
bool LoadTypedPuzzle(game::State& game, const std::string& typed);

struct SavedPuzzleRecord;
// The part of a load after the picture is on the screen and the questions are answered:
// the piece images, the grids, the cut and (for a new puzzle) the class table. False when the
// images cannot all be had; the puzzle in play is then kept if memory allows, else none is.
bool BuildPuzzle(game::State& game, int16_t level, int16_t playMode, const SavedPuzzleRecord* resumed);

// Frees the piece images 1..kMaxPieces that exist.
void ReleasePieceImages(game::State& game);
