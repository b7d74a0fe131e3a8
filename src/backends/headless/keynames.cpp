// keynames.cpp: key names and typed characters as set-1 scan codes.
#include "backends/headless/keynames.h"

#include <cctype>

namespace headless {

namespace {

// Translates key names and typed characters into the bytes a keyboard sends for going down (make)
// and coming up (break). KeyScanCodes strips leading modifiers, looks the rest up in kNamed and
// then, for a single character, in kPlain; CharScanCodes searches both layout strings and adds
// Shift itself. Both end in Press, which appends the bytes of one key.
struct Named {
    const char* name;
    uint8_t code;
    bool grey;  // sent with an E0h prefix
};

// The keypad shares its codes with the grey keys and only the prefix tells them apart: "up" sends
// E0 48, "pad8" sends 48 alone. Names must be lower case, since the lookup lowers what it is
// given.
constexpr Named kNamed[] = {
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
constexpr const char* kPlain =
    "\0\0"
    "1234567890-=\0\0"
    "qwertyuiop[]\0\0"
    "asdfghjkl;'`\0\\"
    "zxcvbnm,./\0\0\0 ";
// The position in the string is the scan code, so both strings must stay aligned: 1Eh is 'a' in
// kPlain and 'A' here. Zeros fill the codes without a character. In kPlain the leading zeros need
// a literal of their own, or "\01" would be read as one octal escape.
constexpr const char* kShifted =
    "\0\0"
    "!@#$%^&*()_+\0\0"
    "QWERTYUIOP{}\0\0"
    "ASDFGHJKL:\"~\0|"
    "ZXCVBNM<>?\0\0\0 ";
// One past the space at 39h, the last code in the strings.
constexpr int kLayoutSize = 0x3A;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The break code is the make code with bit 7 set: "up" gives E0 48 and E0 C8. The bytes are
// appended, so a caller can put modifiers in front.
void Press(uint8_t code, bool grey, std::vector<uint8_t>& make, std::vector<uint8_t>& brk) {
    if (grey) make.push_back(0xE0);
    make.push_back(code);
    if (grey) brk.push_back(0xE0);
    brk.push_back(static_cast<uint8_t>(code | 0x80));
}

}  // namespace

// Leaves `code` untouched when the name is unknown.
bool ModifierScanCode(const std::string& name, uint8_t& code) {
    const std::string n = Lower(name);
    if (n == "shift")
        code = 0x2A;
    else if (n == "ctrl")
        code = 0x1D;
    else if (n == "alt")
        code = 0x38;
    else if (n == "capslock")
        code = 0x3A;
    else if (n == "numlock")
        code = 0x45;
    else if (n == "scrolllock")
        code = 0x46;
    else
        return false;
    return true;
}

bool CharScanCodes(char c, std::vector<uint8_t>& make, std::vector<uint8_t>& brk) {
    make.clear();
    brk.clear();
    for (int code = 2; code < kLayoutSize; ++code) {
        // Without the test for zero, a NUL character would match the filler entries.
        const bool plain = kPlain[code] == c && c != '\0';
        const bool shifted = kShifted[code] == c && c != '\0';
        if (!plain && !shifted) continue;
        // The space stands in both strings and needs no Shift, hence the test for plain. 'A'
        // becomes 2A 1E going down and 9E AA coming up.
        if (shifted && !plain) make.push_back(0x2A);
        Press(static_cast<uint8_t>(code), false, make, brk);
        if (shifted && !plain) brk.push_back(0xAA);
        return true;
    }
    return false;
}

bool KeyScanCodes(const std::string& name, std::vector<uint8_t>& make, std::vector<uint8_t>& brk) {
    make.clear();
    brk.clear();
    std::string rest = name;
    std::vector<uint8_t> mods;
    for (;;) {
        const size_t plus = rest.find('+');
        // A plus at the start or the end belongs to the key's own name, so "pad+" stays whole and
        // "Ctrl+pad+" loses only its "Ctrl".
        if (plus == std::string::npos || plus == 0 || plus + 1 >= rest.size()) break;
        uint8_t code;
        const std::string mod = rest.substr(0, plus);
        // The lock keys have codes above 38h and are refused as modifiers; "CapsLock+a" then stays
        // whole and is not found.
        if (!ModifierScanCode(mod, code) || code > 0x38) break;
        mods.push_back(code);
        rest = rest.substr(plus + 1);
    }
    std::vector<uint8_t> keyMake, keyBreak;
    const std::string lower = Lower(rest);
    bool found = false;
    for (const Named& n : kNamed) {
        if (lower == n.name) {
            Press(n.code, n.grey, keyMake, keyBreak);
            found = true;
            break;
        }
    }
    if (!found && rest.size() == 1) {
        // Lowered, so "A" names the same key as "a" and adds no Shift, unlike CharScanCodes.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
        for (int code = 2; code < kLayoutSize && !found; ++code) {
            if (kPlain[code] == c && c != ' ' && c != '\0') {
                Press(static_cast<uint8_t>(code), false, keyMake, keyBreak);
                found = true;
            }
        }
    }
    // Both lists are still empty here, so a failed lookup leaves no stray modifier bytes.
    if (!found) return false;
    for (uint8_t m : mods) make.push_back(m);
    make.insert(make.end(), keyMake.begin(), keyMake.end());
    brk = keyBreak;
    // Modifiers come up in reverse order: "Ctrl+Shift+Tab" goes down as 1D 2A 0F and comes up as
    // 8F AA 9D.
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) brk.push_back(static_cast<uint8_t>(*it | 0x80));
    return true;
}

}  // namespace headless
