// poll.h: PollEvent, the one input operation of every loop, and the idle screen blanker.
#pragma once

#include <cstdint>
#include <functional>

#include "picture/graph.h"
#include "platform/machine.h"

// Ticks without a key or a button before the screen goes black (about 300 s).
constexpr uint16_t IdleDelay = 5460;

extern volatile uint16_t IdleCountdown;   // ticks left; 0 once expired
extern volatile bool BlankRequest;        // set by IdleTimer when the countdown reaches 0
extern pc::Vector SavedTimerVector;       // the INT 1Ch vector found at start (ToolkitStart)
extern PaletteRecord BlankSavedPalette;   // the palette in use when the screen was blanked
extern const PaletteRecord BlackPalette;  // count 17, all 0

// Called when the host's window was asked to close; the game sets it to its Quit command, so
// an unsaved puzzle is never lost by closing the window.
extern std::function<void()> WindowCloseHandler;
// Runs WindowCloseHandler when a close is waiting to be taken; true when it ran. For a loop
// that waits for the player without PollEvent (which takes a close the same way itself,
// keeping the colours and the pointer's limits around the questions).
bool AnswerWindowClose();

// Reports the buttons as levels and whether a key was typed (read into LastKey and
// LastKeyExtended); with `wait`, polls until one of them happens.
void PollEvent(bool& left, bool& right, bool& key, bool wait);
// The timer-tick (INT 1Ch) handler: counts down and passes the tick on.
void IdleTimer(pc::Regs& regs);
// Countdown to IdleDelay, no request, IdleTimer on INT 1Ch.
void InstallIdleTimer();
