// state.cpp: the dialogs' record.
#include "dialogs/state.h"

namespace dialogs {

pc::MachineRecord<State> g;

}  // namespace dialogs
