// help.h: the help window and the help files it reads from the program's directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/heap.h"

// The help window's corners (dialogs::g.HelpRect).
struct HelpRectType {
    int16_t x1, y1, x2, y2;
};
constexpr HelpRectType kHelpRectAtStart = {140, 50, 499, 219};

// Longest help line kept (what is read of each line).
constexpr int kHelpLineMax = 45;

// The text of one help file: a count line, then that many lines (an early end of file gives
// empty lines; a negative count gives none). Memory comes from the machine's heap.
class HelpText {
public:
    HelpText() = default;

    // False, with nothing kept, when the file cannot be opened or cannot be read whole: a
    // count line that is not a number or is outside -32768..32767, a count whose lines the
    // heap cannot hold, a NUL character among what is read (a binary file).
    bool Read(const std::string& path);
    void Free();
    int16_t Count() const { return count_; }
    // Line i (from 1); empty outside 1..Count.
    std::string Line(int32_t i) const;

private:
    struct Line45 {
        uint8_t len;
        char text[kHelpLineMax];
    };
    // The heap is charged what the array of lines costs in the design, a 4-byte pointer a line
    // on every host (so a file fits on the desktop exactly when it fits in the browser); the
    // handles of the lines' own blocks are kept beside it.
    static constexpr uint32_t kLinePointerSize = 4;
    pc::HeapBlock pointers_;
    std::vector<pc::HeapBlock> lines_;
    int16_t count_ = 0;
};

// Shows the help file `fileName` (no directory: it is looked for in the program's directory)
// ten lines at a time until the player closes the window.
void HelpWindow(const std::string& fileName);
