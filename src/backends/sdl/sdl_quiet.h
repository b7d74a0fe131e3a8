// sdl_quiet.h: holding back what libraries write to standard error while a device is opened.
#pragma once

#include <string>

namespace sdlhost {

// While one lives, whatever is written to file descriptor 2 (by this process and the libraries
// it loads, such as a sound library reporting every device it tried) goes to a temporary file
// instead. Text() ends the capture and returns what was written; the destructor ends it too
// and drops the text. If the capture cannot be set up, writes go to standard error as before.
class QuietStderr {
public:
    QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
    ~QuietStderr();

    std::string Text();

private:
    void Restore();
    int saved_ = -1;  // the real standard error while captured
    int file_ = -1;   // where it goes meanwhile
};

}  // namespace sdlhost
