// state.cpp: the record of graphics start-up and the picture loader.
#include "picture/state.h"

namespace picture {

pc::MachineRecord<State> g;

}  // namespace picture
