// sdl_quiet.cpp: standard error redirected to an unnamed temporary file and back.
#include "backends/sdl/sdl_quiet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace sdlhost {

QuietStderr::QuietStderr() {
    // Text still buffered in stderr is pushed out first, so that it reaches the real standard
    // error and not the capture file.
    std::fflush(stderr);
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/jigsaw16-errXXXXXX";
    file_ = mkstemp(pattern.data());
    if (file_ < 0) return;
    unlink(pattern.c_str());  // nothing is left behind, whatever happens next
    saved_ = dup(STDERR_FILENO);
    // If either step fails, both members go back to -1. Restore() then has nothing to undo, and
    // Text() returns an empty string.
    if (saved_ < 0 || dup2(file_, STDERR_FILENO) < 0) {
        if (saved_ >= 0) close(saved_);
        saved_ = -1;
        close(file_);
        file_ = -1;
    }
}

QuietStderr::~QuietStderr() {
    Restore();
    if (file_ >= 0) close(file_);
}

// Both Text() and the destructor come through here; saved_ at -1 marks the capture as ended, so a
// second call does nothing.
void QuietStderr::Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
}

std::string QuietStderr::Text() {
    Restore();
    std::string text;
    // After dup2 descriptor 2 and file_ share one file offset, which the captured writes left at
    // their end; without the rewind nothing would be read.
    if (file_ < 0 || lseek(file_, 0, SEEK_SET) < 0) return text;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(file_, chunk, sizeof chunk);
        if (got <= 0) break;
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

}  // namespace sdlhost
