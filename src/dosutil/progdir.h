// progdir.h: the program's own directory, the allocation-failure rule and the standard text streams.
#pragma once

#include <string>

// Works out the program's directory (dosutil::g.ProgramDir) and installs the allocation rule
// (a failed request gives no block).
void StartProgramDir();

// Standard text streams on DOS standard input and output; joins the exit chain, whose
// handler flushes the output and closes both.
void StartTextStreams();
// Text to standard output (Write and Writeln of the output stream).
void WriteOut(const std::string& text);
void WriteLnOut(const std::string& text = std::string());
void FlushOut();
