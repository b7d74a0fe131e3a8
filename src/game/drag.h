// drag.h: Drag 'n click play: the board, the held piece, the piece box and the board searches.
#pragma once

#include <cstdint>

#include "game/state.h"

// The handlers of the main loop, with a mouse and without; they return only when a run of
// the menu changed PlayMode.
void PlayDragMouse(game::State& game);
void PlayDragKeys(game::State& game);
// Shows the box and lets the player take one piece: HeldPiece is that piece, or 0. True when
// a run of the menu from inside the box replaced the puzzle (the browse ends then).
bool BrowseBox(game::State& game);
// Puts the piece in the first empty box cell in column order and says so.
void ReturnToBox(game::State& game, int16_t piece);
// Before the box is browsed: a held piece that lies on neither grid goes back to the box
// without a word, so every piece stays in the box or on the board; HeldPiece := 0.
void PutHeldPieceInBox(game::State& game);

// Board searches in row order (after the last column the next row, after the last row the
// first). FirstEmptyCell starts at (2, 1) and ends at (1, 1); the others step from the cell
// and give the cell itself when no other is empty.
Cell FirstEmptyCell(const game::State& game);
Cell NextEmptyCell(const game::State& game, Cell cell);
Cell PrevEmptyCell(const game::State& game, Cell cell);
