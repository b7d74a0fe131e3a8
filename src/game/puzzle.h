// puzzle.h: the grid of a level, shuffling and drawing the grids, and loading a picture as a puzzle.
#pragma once

#include <cstdint>
#include <string>

#include "game/grid.h"
#include "game/state.h"

// Sets GridColumns, GridRows, PieceCount, PieceWidth and PieceHeight for the level in the
// current GraphMode.
void SetGrid(int16_t level);
// Asks the level in the selection window (always starting on level 1).
int16_t SelectLevel();
// PieceCount exchanges of two different random cells of BoxGrid.
void ShuffleBoxGrid();
void DrawBoxGrid();
void DrawBoard();
void RemoveFromBox(int16_t piece);
// XOR frame on the cell's outermost pixels; twice leaves the screen as it was.
void ToggleCellFrame(int column, int row);
// The cell under the pointer; (1, 1) before any puzzle, when cells have no size.
Cell CellUnderPointer();
// The cell an arrow key moves to from `cell`: one step, round to the other end of its row or
// column at the edge; `cell` itself for any other key.
Cell ArrowStep(Cell cell, uint8_t key);
// Turns PCX picture baseName + ".PCX" into a new or resumed puzzle. False when the picture is
// missing or refused, or its piece images cannot be had; the puzzle in play is then kept.
bool LoadPuzzle(const std::string& baseName);
// LoadPuzzle of a name the player typed: ".PCX" is added when it has no extension.
bool LoadTypedPuzzle(const std::string& typed);

struct SavedPuzzleRecord;
// The part of a load after the picture is on the screen and the questions are answered:
// the piece images, the grids, the cut and (for a new puzzle) the class table. False when the
// images cannot all be had; the puzzle in play is then kept if memory allows, else none is.
bool BuildPuzzle(int16_t level, int16_t playMode, const SavedPuzzleRecord* resumed);

// Frees the piece images 1..kMaxPieces that exist.
void ReleasePieceImages();
