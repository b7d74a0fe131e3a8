// keynames.h: key names and typed characters as the PC set-1 scan codes a US keyboard sends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace headless {

// The key table: names (lower case) and their set-1 make codes; tests name keys by it too.
struct NamedKey {
    const char* name;
    uint8_t code;
    bool grey;  // sent with an E0h prefix
};

inline constexpr NamedKey kNamed[] = {
    {"enter", 0x1C, false},     {"return", 0x1C, false},     {"esc", 0x01, false},
    {"escape", 0x01, false},    {"tab", 0x0F, false},        {"space", 0x39, false},
    {"backspace", 0x0E, false}, {"up", 0x48, true},          {"down", 0x50, true},
    {"left", 0x4B, true},       {"right", 0x4D, true},       {"home", 0x47, true},
    {"end", 0x4F, true},        {"pgup", 0x49, true},        {"pgdn", 0x51, true},
    {"pageup", 0x49, true},     {"pagedown", 0x51, true},    {"insert", 0x52, true},
    {"ins", 0x52, true},        {"delete", 0x53, true},      {"del", 0x53, true},
    {"f1", 0x3B, false},        {"f2", 0x3C, false},         {"f3", 0x3D, false},
    {"f4", 0x3E, false},        {"f5", 0x3F, false},         {"f6", 0x40, false},
    {"f7", 0x41, false},        {"f8", 0x42, false},         {"f9", 0x43, false},
    {"f10", 0x44, false},       {"f11", 0x57, false},        {"f12", 0x58, false},
    {"pad0", 0x52, false},      {"pad1", 0x4F, false},       {"pad2", 0x50, false},
    {"pad3", 0x51, false},      {"pad4", 0x4B, false},       {"pad5", 0x4C, false},
    {"pad6", 0x4D, false},      {"pad7", 0x47, false},       {"pad8", 0x48, false},
    {"pad9", 0x49, false},      {"pad.", 0x53, false},       {"pad+", 0x4E, false},
    {"pad-", 0x4A, false},      {"pad*", 0x37, false},       {"pad/", 0x35, true},
    {"padenter", 0x1C, true},   {"break", 0x46, true},       {"capslock", 0x3A, false},
    {"numlock", 0x45, false},   {"scrolllock", 0x46, false},
};

// US layout: the unshifted and the shifted character of each scan code 02h..39h.
inline constexpr const char* kPlain =
    "\0\0"
    "1234567890-=\0\0"
    "qwertyuiop[]\0\0"
    "asdfghjkl;'`\0\\"
    "zxcvbnm,./\0\0\0 ";
inline constexpr const char* kShifted =
    "\0\0"
    "!@#$%^&*()_+\0\0"
    "QWERTYUIOP{}\0\0"
    "ASDFGHJKL:\"~\0|"
    "ZXCVBNM<>?\0\0\0 ";
inline constexpr int kLayoutSize = 0x3A;

// The shift and lock keys.
inline constexpr NamedKey kModifiers[] = {
    {"shift", 0x2A, false},    {"ctrl", 0x1D, false},    {"alt", 0x38, false},
    {"capslock", 0x3A, false}, {"numlock", 0x45, false}, {"scrolllock", 0x46, false},
};

// The make code of one key by name, case-insensitive ("Esc", "F6", "a", "2", "Up"), without
// the E0h prefix a grey key also sends; 0 for a name the table does not have.
constexpr uint8_t MakeCode(std::string_view name) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    auto same = [&](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (lower(a[i]) != b[i]) return false;
        return true;
    };
    for (const NamedKey& n : kNamed)
        if (same(name, n.name)) return n.code;
    for (const NamedKey& n : kModifiers)
        if (same(name, n.name)) return n.code;
    if (name.size() == 1)
        for (int code = 2; code < kLayoutSize; ++code)
            if (kPlain[code] == lower(name[0]) && name[0] != ' ' && name[0] != '\0')
                return static_cast<uint8_t>(code);
    return 0;
}

// "Enter", "a", "F10", "Ctrl+Up", "Shift+Tab", "Pad5" ... (case-insensitive). The bytes to
// send when the key goes down (modifiers first) and when it comes up (modifiers last).
bool KeyScanCodes(const std::string& name, std::vector<uint8_t>& make, std::vector<uint8_t>& brk);

// One character as a US keyboard types it (Shift added where needed). False for characters
// no key gives.
bool CharScanCodes(char c, std::vector<uint8_t>& make, std::vector<uint8_t>& brk);

// A modifier or lock key by name ("Shift", "Ctrl", "Alt", "CapsLock", "NumLock", "ScrollLock").
bool ModifierScanCode(const std::string& name, uint8_t& code);

}  // namespace headless
