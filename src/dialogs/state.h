// state.h: what the dialogs remember, one record made fresh by every Boot.
#pragma once

#include "dialogs/help.h"
#include "platform/machine.h"

namespace dialogs {

struct State {
    // The help window's corners; kept for the whole run, so the window opens where it was
    // last moved to.
    HelpRectType HelpRect = kHelpRectAtStart;
    // The exit handler FatalReport found at the head of the chain (ToolkitStart).
    pc::ExitHandler previousExit = nullptr;
};

extern pc::MachineRecord<State> g;

}  // namespace dialogs
