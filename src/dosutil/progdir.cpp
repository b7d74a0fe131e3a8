// progdir.cpp: the program's own directory, the allocation rule and the standard text streams.
#include "dosutil/progdir.h"

#include "dosutil/dosutil.h"
#include "dosutil/state.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace {

void TextStreamsExit() {
    pc::ExitProc = dosutil::g.savedExit;
    FlushOut();
}

}  // namespace

void StartProgramDir() {
    dosutil::g.ProgramDir.clear();
    if (DosVersionNumber() >= 3.0) {
        std::string path = pc::ProgramPath();
        if (path.size() > 79) path.resize(79);
        // The directory part: up to and including the last backslash or drive colon.
        size_t cut = path.find_last_of("\\:");
        std::string dir = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
        if (!dir.empty() && dir.back() != '\\') dir += '\\';
        if (dir.size() > 67) dir.clear();  // cannot be held: look in the current directory
        dosutil::g.ProgramDir = dir;
    }
    // The allocation rule: pc::GetMem answers a request it cannot meet with no block, and
    // every caller tests for it; nothing else is needed here.
}

void StartTextStreams() {
    dosutil::g.savedExit = pc::ExitProc;
    pc::ExitProc = TextStreamsExit;
}

void WriteOut(const std::string& text) {
    pc::StdOut(text);
}

void WriteLnOut(const std::string& text) {
    pc::StdOut(text + "\n");
}

void FlushOut() {
    // Output goes to the machine unbuffered, so there is never anything left to write.
}
