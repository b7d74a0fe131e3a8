// keys.h: set-1 make codes by key name, from the headless back end's key table.
#pragma once

#include <cstdint>
#include <string_view>

#include "backends/headless/keynames.h"

namespace testkeys {

// A name the table does not have does not compile.
consteval uint8_t Make(std::string_view name) {
    const uint8_t code = headless::MakeCode(name);
    if (code == 0) throw "no key of that name";
    return code;
}

// The code the key sends when it comes up.
consteval uint8_t Break(std::string_view name) {
    return static_cast<uint8_t>(Make(name) | 0x80);
}

}  // namespace testkeys
