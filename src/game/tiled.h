// tiled.h: Tiled play: every piece on the screen, two at a time exchanged.
#pragma once

#include "game/state.h"

// The Tiled handler of the main loop; returns only when a run of the menu changed PlayMode.
// While it waits for the next click or key with no window open, TiledWaitingForClick is set.
void PlayTiled(game::State& game);
// Acts on the cursor cell (a left click or Enter): choose, undo the choice, or exchange.
void TiledClick(game::State& game);
