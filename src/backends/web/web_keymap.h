// web_keymap.h: a page's KeyboardEvent.code names turned into PC set-1 scan code bytes.
#pragma once

#include <cstdint>
#include <string_view>

#include "backends/common/hostqueue.h"

namespace webhost {

using ScanBytes = pc::ScanBytes;

// The bytes the keyboard controller would send for `code` (a KeyboardEvent.code such as
// "KeyA", "ArrowUp", "NumpadEnter") going down or up; none for a name it does not know.
// `ctrl` turns Pause into Break.
ScanBytes PcScanCode(std::string_view code, bool down, bool ctrl);

// Whether the page should keep the browser's own use of a key from happening (scrolling on
// arrows and Space, help on F1, the menu bar on F10, focus moving on Tab, going back on
// Backspace). Reload (F5, Ctrl+R), full screen and the developer tools keep theirs.
bool KeepFromBrowser(std::string_view code, bool ctrl, bool alt, bool meta);

}  // namespace webhost
