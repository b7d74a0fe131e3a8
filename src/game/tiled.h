// tiled.h: Tiled play: every piece on the screen, two at a time exchanged.
#pragma once

// The Tiled handler of the main loop; returns only when a run of the menu changed PlayMode.
void PlayTiled();
// Acts on the cursor cell (a left click or Enter): choose, undo the choice, or exchange.
void TiledClick();
// True while Tiled play waits for the next click or key with no window open: a host may then
// make an exchange of one gesture (a finger drawn from one piece to another).
extern bool TiledWaitingForClick;
