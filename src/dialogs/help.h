// help.h: the help window and the help files it reads from the program's directory.
#pragma once

#include <cstdint>
#include <string>

#include "platform/heap.h"

// The help window's corners; kept for the whole run, so the window opens where it was last
// moved to.
struct HelpRectType {
    int16_t x1, y1, x2, y2;
};
extern HelpRectType HelpRect;
constexpr HelpRectType kHelpRectAtStart = {140, 50, 499, 219};

// Longest help line kept (what is read of each line).
constexpr int kHelpLineMax = 45;

// The text of one help file: a count line, then that many lines (an early end of file gives
// empty lines; a negative count gives none). Memory comes from the machine's heap; when it is
// refused the toolkit's allocation report ends the program.
class HelpText {
public:
    HelpText() = default;

    // False when the file cannot be opened. A count line that is not a number ends the
    // program with run-time error 106.
    bool Read(const std::string& path);
    void Free();
    int16_t Count() const { return static_cast<int16_t>(lines_.Count()); }
    // Line i (from 1); empty outside 1..Count.
    std::string Line(int32_t i) const;

private:
    struct Line45 {
        uint8_t len;
        char text[kHelpLineMax];
    };
    // One block of line handles, one block a line.
    pc::HeapArray<pc::HeapBlock> lines_;
};

// Shows the help file `fileName` (no directory: it is looked for in ProgramDir) ten lines at
// a time until the player closes the window.
void HelpWindow(const std::string& fileName);
