// menu.h: the main menu and its commands.
#pragma once

#include <cstdint>
#include <string>

#include "game/state.h"

// Builds the menu window, its buttons, the file pick list and the play-mode bar into the
// game's menu objects, and makes the window's close box ask the Quit command's questions;
// once, at start-up. A part that cannot be built is fatal.
void BuildMainMenu(game::State& game);
// Draws the menu over the current screen (Put and Get only in Drag 'n click mode).
void DrawMainMenu(game::State& game);
// What one run of the menu changed under the play loop that opened it. (Quit ends the program
// from inside the run; a Quit answered No changes nothing; a piece taken from the box is
// HeldPiece.)
struct MenuOutcome {
    bool puzzleReplaced = false;  // Load brought in a puzzle (the same picture counts)
    bool modeChanged = false;     // the puzzle in play is now in the other play mode
};

// One run of the menu: until OK, or a piece taken from the box. `lifted` is the board cell
// the held piece was lifted from for the run (kNoCell when none): a save made in the run
// records the piece there.
MenuOutcome RunMainMenu(game::State& game, const Cell& lifted = kNoCell);
