// msgbox.h: the centred "Query" Yes/No box (GWin::WaitOk and GWin::AskYesNo are in objects.h).
#pragma once

#include <string>

#include "toolkit/objects.h"

// Asks `message` in a window titled "Query" in the screen's centre; true for Yes. A window
// that cannot be made answers No.
bool Query(const std::string& message);
