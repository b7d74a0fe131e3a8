// keynames.h: key names and typed characters as the PC set-1 scan codes a US keyboard sends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace headless {

// "Enter", "a", "F10", "Ctrl+Up", "Shift+Tab", "Pad5" ... (case-insensitive). The bytes to
// send when the key goes down (modifiers first) and when it comes up (modifiers last).
bool KeyScanCodes(const std::string& name, std::vector<uint8_t>& make, std::vector<uint8_t>& brk);

// One character as a US keyboard types it (Shift added where needed). False for characters
// no key gives.
bool CharScanCodes(char c, std::vector<uint8_t>& make, std::vector<uint8_t>& brk);

// A modifier or lock key by name ("Shift", "Ctrl", "Alt", "CapsLock", "NumLock", "ScrollLock").
bool ModifierScanCode(const std::string& name, uint8_t& code);

}  // namespace headless
