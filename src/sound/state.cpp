// state.cpp: the tune player's record.
#include "sound/state.h"

namespace sound {

pc::MachineRecord<State> g;

}  // namespace sound
