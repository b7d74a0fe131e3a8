// state.h: what the utilities remember, one record made fresh by every Boot.
#pragma once

#include <string>

#include "platform/machine.h"

namespace dosutil {

struct State {
    // The directory the program was started from, with a trailing backslash, or empty (then
    // files are looked for in the current directory). At most 67 characters. StartProgramDir.
    std::string ProgramDir;
    // The DOS version as DosVersionNumber worked it out, once asked.
    bool dosVersionKnown = false;
    double dosVersion = 0.0;
    // The text streams' exit handler: the one it found at the head of the chain.
    pc::ExitHandler savedExit = nullptr;
};

extern pc::MachineRecord<State> g;

}  // namespace dosutil
