// fatal.cpp: the toolkit's start routine and FatalReport, the exit handler that gives the
// timer vector back and reports a run-time error in two lines.
#include "dialogs/fatal.h"

#include "dialogs/state.h"
#include "dosutil/dosutil.h"
#include "picture/grstart.h"
#include "platform/machine.h"
#include "toolkit/poll.h"
#include "toolkit/state.h"

void ToolkitStart() {
    dialogs::g.previousExit = pc::ExitProc;
    pc::ExitProc = &FatalReport;
    toolkit::g.BlankRequest = false;
    toolkit::g.IdleCountdown = IdleDelay;
    toolkit::g.SavedTimerVector = pc::GetVector(0x1C);
}

void FatalReport() {
    pc::SetVector(0x1C, toolkit::g.SavedTimerVector);
    if (pc::ErrorAddr.set) {
        LeaveGraphics();
        pc::StdOut("Error " + IntToStrFill(pc::ExitCode, 3, ' ') + " occurred at address " +
                   HexWord(pc::ErrorAddr.seg) + ":" + HexWord(pc::ErrorAddr.ofs) + "\n");
        pc::StdOut(ErrorText(pc::ExitCode) + "\n");
    }
    // Nobody after us (the graphics start-up's handler, the run time) reports it again.
    pc::ErrorAddr = pc::ErrorAddress{};
    pc::ExitProc = dialogs::g.previousExit;
}
