// messages.h: the game's small dialogs (Info box, exit and save questions, help, the play-mode
// bar, the completed picture, the fatal stop), below the menu and the play modes that show them.
#pragma once

#include <cstdint>
#include <string>

#include "game/state.h"

// The centred "Info" box; returns when the player acknowledges it. A text too wide for the
// screen is cut to fit.
void ShowMessage(game::State& game, const std::string& text);
// "Confirm exit:" and "Save this puzzle?": true for Yes; a window that cannot be made counts
// as Yes.
bool ConfirmExit(game::State& game);
bool AskSave(game::State& game);
// The help window with `fileName`, in the dialogs' colours over whatever is shown.
void ShowHelp(game::State& game, const std::string& fileName);
// Builds the play-mode bar into the game's menu objects; once, with the main menu.
void BuildPlayModeBar(game::State& game);
// Runs the play-mode bar (kept between runs): 1 "Tiled", 2 "Drag 'n click".
int16_t RunPlayModeBar(game::State& game);
// Shows the whole picture until a key or a mouse button.
void ShowCompletedPuzzle(game::State& game);
// Leaves graphics, writes the text and ends the program with exit code 1.
[[noreturn]] void FatalError(const std::string& text);
