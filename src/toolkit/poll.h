// poll.h: PollEvent, the one input operation of every loop, and the idle screen blanker.
#pragma once

#include <cstdint>

#include "picture/graph.h"
#include "platform/machine.h"

// Ticks without a key or a button before the screen goes black (about 300 s).
constexpr uint16_t IdleDelay = 5460;

extern const PaletteRecord BlackPalette;  // count 17, all 0

// The blanker's countdown and request and the window-close handler are in toolkit::g
// (toolkit/state.h).

// Runs the window-close handler when a close is waiting to be taken; true when it ran. For a
// loop that waits for the player without PollEvent (which takes a close the same way itself,
// keeping the colours and the pointer's limits around the questions).
bool AnswerWindowClose();

// Reports the buttons as levels and whether a key was typed (read into LastKey and
// LastKeyExtended); with `wait`, polls until one of them happens.
void PollEvent(bool& left, bool& right, bool& key, bool wait);
// The timer-tick (INT 1Ch) handler: counts down and passes the tick on.
void IdleTimer(pc::Regs& regs);
// Countdown to IdleDelay, no request, IdleTimer on INT 1Ch.
void InstallIdleTimer();
