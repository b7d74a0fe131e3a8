// select.h: the selection window: a column of item buttons and OK, with no way to cancel.
#pragma once

#include <cstdint>
#include <string>

// Gives the text of item `index` (at most 255 characters).
using SelectTextProc = void (*)(int16_t index, std::string& text);

// Shows `count` items titled `title`, every caption padded to `width` characters, starting
// on `initial` (brought into 1..count), and returns the item confirmed with OK or Enter.
// `getText` is asked once for each item, the last first. With one item nothing is shown.
int16_t SelectWindow(int16_t count, int16_t initial, const std::string& title, uint8_t width,
                     SelectTextProc getText);
