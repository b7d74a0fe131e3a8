// editline.h: the one-line text entry field: a coloured box, the text and a caret line.
#pragma once

#include <cstdint>
#include <string>

class GraphicalObject;

// Results of EditLine.
enum : uint8_t { kEditAccepted = 13, kEditCancelled = 27, kEditMoveRequest = 254 };

// Edits `text` in place at (x, y), at most maxLen characters, in colour fg on bg. Returns 13
// on Enter or a click on `other` (may be null), 27 on Esc (the text as it was at entry),
// 254 on a right press (the text as edited so far; the caller moves its window and calls
// again). The pointer's position and shape are given back as they were. The caret starts
// before the first character, in overwrite mode unless the text is empty; with `typedStart`
// the text is a character the caller already took from the keyboard, and the field goes on as
// if it had been typed here: the caret after it, in insert mode.
uint8_t EditLine(std::string& text, int16_t x, int16_t y, uint8_t maxLen, uint8_t fg, uint8_t bg,
                 GraphicalObject* other, bool typedStart = false);
