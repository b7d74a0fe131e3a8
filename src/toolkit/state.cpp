// state.cpp: the window toolkit's record.
#include "toolkit/state.h"

namespace toolkit {

pc::MachineRecord<State> g;

}  // namespace toolkit
