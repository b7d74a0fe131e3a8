// keynames.cpp: key names and typed characters as set-1 scan codes.
#include "backends/headless/keynames.h"

#include <cctype>

namespace headless {

namespace {

std::string Lower(std::string s) {
    // The cast is needed because tolower is undefined for negative char values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Appends to both lists. The break code is the make code with bit 7 set, so "up" gives E0 48 and
// E0 C8.
void Press(uint8_t code, bool grey, std::vector<uint8_t>& make, std::vector<uint8_t>& brk) {
    if (grey) make.push_back(0xE0);
    make.push_back(code);
    if (grey) brk.push_back(0xE0);
    brk.push_back(static_cast<uint8_t>(code | 0x80));
}

}  // namespace

bool ModifierScanCode(const std::string& name, uint8_t& code) {
    const std::string n = Lower(name);
    for (const NamedKey& m : kModifiers) {
        if (n == m.name) {
            code = m.code;
            return true;
        }
    }
    return false;
}

bool CharScanCodes(char c, std::vector<uint8_t>& make, std::vector<uint8_t>& brk) {
    make.clear();
    brk.clear();
    for (int code = 2; code < kLayoutSize; ++code) {
        // The NUL test keeps the layout's empty places from matching.
        const bool plain = kPlain[code] == c && c != '\0';
        const bool shifted = kShifted[code] == c && c != '\0';
        if (!plain && !shifted) continue;
        // Shift wraps the key: 'A' gives 2A 1E, then 9E AA. A space stands in both layouts and
        // counts as plain, so it gets no Shift.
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
        // A plus sign at either end belongs to the key name, so "Pad+" stays whole and "Ctrl+Pad+"
        // loses only its "Ctrl".
        if (plus == std::string::npos || plus == 0 || plus + 1 >= rest.size()) break;
        uint8_t code;
        const std::string mod = rest.substr(0, plus);
        // Lock keys have codes above 38h and cannot serve as prefixes.
        if (!ModifierScanCode(mod, code) || code > 0x38) break;
        mods.push_back(code);
        rest = rest.substr(plus + 1);
    }
    std::vector<uint8_t> keyMake, keyBreak;
    const std::string lower = Lower(rest);
    bool found = false;
    for (const NamedKey& n : kNamed) {
        if (lower == n.name) {
            Press(n.code, n.grey, keyMake, keyBreak);
            found = true;
            break;
        }
    }
    if (!found && rest.size() == 1) {
        // Letter case is ignored here, so "A" sends no Shift; "Shift+a" does.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
        for (int code = 2; code < kLayoutSize && !found; ++code) {
            if (kPlain[code] == c && c != ' ' && c != '\0') {
                Press(static_cast<uint8_t>(code), false, keyMake, keyBreak);
                found = true;
            }
        }
    }
    // Both output lists are still empty on this return.
    if (!found) return false;
    for (uint8_t m : mods) make.push_back(m);
    make.insert(make.end(), keyMake.begin(), keyMake.end());
    brk = keyBreak;
    // Modifiers come up in reverse order: "Ctrl+Shift+Up" makes 1D 2A E0 48 and breaks E0 C8 AA
    // 9D.
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) brk.push_back(static_cast<uint8_t>(*it | 0x80));
    return true;
}

}  // namespace headless
