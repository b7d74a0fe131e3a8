// state.cpp: the utilities' record.
#include "dosutil/state.h"

namespace dosutil {

pc::MachineRecord<State> g;

}  // namespace dosutil
