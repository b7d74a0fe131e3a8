// state.h: what the window toolkit remembers, one record made fresh by every Boot.
#pragma once

#include <cstdint>
#include <functional>

#include "picture/graph.h"
#include "platform/machine.h"
#include "toolkit/objects.h"
#include "toolkit/poll.h"

namespace toolkit {

struct State {
    // The colours of the 3-D look (SetColourScheme).
    ColourSchemeType ColourScheme;

    // The idle blanker; the timer tick (IdleTimer) writes the first two.
    volatile uint16_t IdleCountdown = IdleDelay;  // ticks left; 0 once expired
    volatile bool BlankRequest = false;           // set by IdleTimer when the countdown reaches 0
    pc::Vector SavedTimerVector;                  // the INT 1Ch vector found at start (ToolkitStart)
    PaletteRecord BlankSavedPalette;              // the palette in use when the screen was blanked

    // Called when the host's window was asked to close; empty: nobody answers. The game sets
    // it to its Quit command, so an unsaved puzzle is never lost by closing the window.
    std::function<void()> WindowCloseHandler;

    // True while Move carries a window's outline, for a host that must know whether a lifted
    // finger ends a move (a touch screen has no second press to put the window down).
    bool WindowCarried = false;
};

extern pc::MachineRecord<State> g;

}  // namespace toolkit
