// state.cpp: the input library's record.
#include "input/state.h"

namespace input {
pc::MachineRecord<State> g;
}  // namespace input
