// menu.h: the main menu and its commands, and the game's small dialogs (Info box, exit and
// save questions, the completed picture, the fatal stop).
#pragma once

#include <cstdint>
#include <string>

#include "game/state.h"

// Builds the menu window, its buttons, the file pick list and the play-mode bar; once, at
// start-up. A part that cannot be built is fatal.
void BuildMainMenu();
// Draws the menu over the current screen (Put and Get only in Drag 'n click mode).
void DrawMainMenu();
// What one run of the menu changed under the play loop that opened it. (Quit ends the program
// from inside the run; a Quit answered No changes nothing.)
struct MenuOutcome {
    bool puzzleReplaced = false;  // Load brought in a puzzle (the same picture counts)
    bool modeChanged = false;     // the puzzle in play is now in the other play mode
    bool pieceReturned = false;   // Put sent the held piece back to the box
    bool pieceTaken = false;      // the run ended with a piece taken from the box (HeldPiece)
};

// One run of the menu: until OK, or a piece taken from the box. `lifted` is the board cell
// the held piece was lifted from for the run (kNoCell when none): a save made in the run
// records the piece there.
MenuOutcome RunMainMenu(const Cell& lifted = kNoCell);

// Runs the play-mode bar (kept between runs): 1 "Tiled", 2 "Drag 'n click".
int16_t RunPlayModeBar();
// The help window with `fileName`, in the dialogs' colours over whatever is shown.
void ShowHelp(const std::string& fileName);

// The centred "Info" box; returns when the player acknowledges it. A text too wide for the
// screen is cut to fit.
void ShowMessage(const std::string& text);
// "Confirm exit:" and "Save this puzzle?": true for Yes; a window that cannot be made counts
// as Yes.
bool ConfirmExit();
bool AskSave();
// Shows the whole picture until a key or a mouse button.
void ShowCompletedPuzzle();
// Leaves graphics, writes the text and ends the program with exit code 1.
[[noreturn]] void FatalError(const std::string& text);
