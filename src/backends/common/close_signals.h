// close_signals.h: Ctrl+C in the terminal, SIGTERM at logout and SIGHUP reach the program as
// the window's close box does, so a changed puzzle is asked about before it is lost.
#pragma once

namespace hostsignals {

// From now on SIGINT, SIGTERM and SIGHUP each become one close request, taken by the host with
// TakeCloseSignals. When three are still untaken (a program that no longer asks its host for
// input), the next one ends the process as the signal would have without this.
void CatchCloseSignals();
bool CatchingCloseSignals();
// How many of those signals arrived since the last call.
int TakeCloseSignals();

}  // namespace hostsignals
