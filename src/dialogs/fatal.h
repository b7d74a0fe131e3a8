// fatal.h: the toolkit's start routine and the exit handler that reports a run-time error.
#pragma once

// Joins the exit chain with FatalReport, gives the blanker its first values and saves the
// timer-tick vector.
void ToolkitStart();
// Exit handler: timer vector back; for a run-time error, text mode and the two-line report.
void FatalReport();
