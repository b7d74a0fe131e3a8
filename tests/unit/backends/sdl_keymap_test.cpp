// sdl_keymap_test.cpp: SDL scancodes to the set-1 bytes a PC keyboard sends.
#ifdef JIGSAW_HAVE_SDL
#include "backends/sdl/sdl_keymap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the bytes PcScanCode yields for a key going down or up, with and without Ctrl. Bytes
// turns each result into a vector, so one comparison covers length, order and values. A table of
// KeyCase rows drives the first test through both directions with Ctrl off; the other two call
// Bytes directly for the Ctrl combinations and for clashes between letters and digits. No state is
// shared between tests, so they can run in any order.
std::vector<int> Bytes(SDL_Scancode key, bool down, bool ctrl = false) {
    const sdlhost::ScanBytes b = sdlhost::PcScanCode(key, down, ctrl);
    // Two pointers cannot convert to int, so the braces pick the vector's range constructor, not a
    // two-element list. A count of 0 gives an empty vector, which is how a key that sends nothing
    // compares equal to {}.
    return {b.bytes, b.bytes + b.count};
}

struct KeyCase {
    SDL_Scancode key;
    std::vector<int> make;
    // For a one-byte key this is the make code with the top bit set: 0x1E becomes 0x9E. An E0
    // prefix stays unchanged, and Pause expects an empty list because its whole sequence goes out
    // on the press.
    std::vector<int> brk;
};

// A spread over the keyboard: the rows, the keypad, and every grey key the game can see.
const KeyCase kCases[] = {
    {SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
    {SDL_SCANCODE_1, {0x02}, {0x82}},
    {SDL_SCANCODE_0, {0x0B}, {0x8B}},
    {SDL_SCANCODE_BACKSPACE, {0x0E}, {0x8E}},
    {SDL_SCANCODE_TAB, {0x0F}, {0x8F}},
    {SDL_SCANCODE_Q, {0x10}, {0x90}},
    {SDL_SCANCODE_RETURN, {0x1C}, {0x9C}},
    {SDL_SCANCODE_LCTRL, {0x1D}, {0x9D}},
    {SDL_SCANCODE_A, {0x1E}, {0x9E}},
    {SDL_SCANCODE_L, {0x26}, {0xA6}},
    {SDL_SCANCODE_GRAVE, {0x29}, {0xA9}},
    {SDL_SCANCODE_LSHIFT, {0x2A}, {0xAA}},
    {SDL_SCANCODE_BACKSLASH, {0x2B}, {0xAB}},
    {SDL_SCANCODE_Z, {0x2C}, {0xAC}},
    {SDL_SCANCODE_M, {0x32}, {0xB2}},
    {SDL_SCANCODE_SLASH, {0x35}, {0xB5}},
    {SDL_SCANCODE_RSHIFT, {0x36}, {0xB6}},
    {SDL_SCANCODE_LALT, {0x38}, {0xB8}},
    {SDL_SCANCODE_SPACE, {0x39}, {0xB9}},
    {SDL_SCANCODE_CAPSLOCK, {0x3A}, {0xBA}},
    {SDL_SCANCODE_F1, {0x3B}, {0xBB}},
    {SDL_SCANCODE_F10, {0x44}, {0xC4}},
    {SDL_SCANCODE_NUMLOCKCLEAR, {0x45}, {0xC5}},
    {SDL_SCANCODE_SCROLLLOCK, {0x46}, {0xC6}},
    {SDL_SCANCODE_KP_7, {0x47}, {0xC7}},
    {SDL_SCANCODE_KP_5, {0x4C}, {0xCC}},
    {SDL_SCANCODE_KP_0, {0x52}, {0xD2}},
    {SDL_SCANCODE_KP_PERIOD, {0x53}, {0xD3}},
    {SDL_SCANCODE_KP_MULTIPLY, {0x37}, {0xB7}},
    {SDL_SCANCODE_KP_MINUS, {0x4A}, {0xCA}},
    {SDL_SCANCODE_KP_PLUS, {0x4E}, {0xCE}},
    {SDL_SCANCODE_F11, {0x57}, {0xD7}},
    {SDL_SCANCODE_F12, {0x58}, {0xD8}},
    // Grey keys: E0h first, on the way up too.
    {SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
    {SDL_SCANCODE_DOWN, {0xE0, 0x50}, {0xE0, 0xD0}},
    {SDL_SCANCODE_LEFT, {0xE0, 0x4B}, {0xE0, 0xCB}},
    {SDL_SCANCODE_RIGHT, {0xE0, 0x4D}, {0xE0, 0xCD}},
    {SDL_SCANCODE_HOME, {0xE0, 0x47}, {0xE0, 0xC7}},
    {SDL_SCANCODE_END, {0xE0, 0x4F}, {0xE0, 0xCF}},
    {SDL_SCANCODE_PAGEUP, {0xE0, 0x49}, {0xE0, 0xC9}},
    {SDL_SCANCODE_PAGEDOWN, {0xE0, 0x51}, {0xE0, 0xD1}},
    {SDL_SCANCODE_INSERT, {0xE0, 0x52}, {0xE0, 0xD2}},
    {SDL_SCANCODE_DELETE, {0xE0, 0x53}, {0xE0, 0xD3}},
    {SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
    {SDL_SCANCODE_KP_DIVIDE, {0xE0, 0x35}, {0xE0, 0xB5}},
    {SDL_SCANCODE_RCTRL, {0xE0, 0x1D}, {0xE0, 0x9D}},
    {SDL_SCANCODE_RALT, {0xE0, 0x38}, {0xE0, 0xB8}},
    // Several bytes for one key.
    {SDL_SCANCODE_PRINTSCREEN, {0xE0, 0x2A, 0xE0, 0x37}, {0xE0, 0xB7, 0xE0, 0xAA}},
    {SDL_SCANCODE_PAUSE, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
    // Keys a PC keyboard does not have send nothing.
    {SDL_SCANCODE_F13, {}, {}},
    {SDL_SCANCODE_VOLUMEUP, {}, {}},
    {SDL_SCANCODE_UNKNOWN, {}, {}},
};

TEST(SdlKeymap, MakeAndBreakBytesForEachKey) {
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        EXPECT_EQ(Bytes(c.key, true), c.make);
        EXPECT_EQ(Bytes(c.key, false), c.brk);
    }
}

TEST(SdlKeymap, CtrlTurnsPauseIntoBreakAndNothingElse) {
    // Without Ctrl the same press gives six bytes starting with E1.
    EXPECT_EQ(Bytes(SDL_SCANCODE_PAUSE, true, true), (std::vector<int>{0xE0, 0x46}));
    // Unlike plain Pause, this combination does send something on release: 0x46 with the top bit
    // set is 0xC6.
    EXPECT_EQ(Bytes(SDL_SCANCODE_PAUSE, false, true), (std::vector<int>{0xE0, 0xC6}));
    EXPECT_EQ(Bytes(SDL_SCANCODE_C, true, true), (std::vector<int>{0x2E}));
    EXPECT_EQ(Bytes(SDL_SCANCODE_SCROLLLOCK, true, true), (std::vector<int>{0x46}));
}

TEST(SdlKeymap, EveryLetterAndDigitHasItsOwnCode) {
    // A slip in the table (two keys on one code) would make a letter untypable.
    bool seen[128] = {};
    // SDL numbers A to Z and then 1 to 9 and 0 without a gap, so this range is exactly 36 keys.
    for (int k = SDL_SCANCODE_A; k <= SDL_SCANCODE_0; ++k) {
        const auto b = Bytes(static_cast<SDL_Scancode>(k), true);
        ASSERT_EQ(b.size(), 1u) << SDL_GetScancodeName(static_cast<SDL_Scancode>(k));
        // Keeps the index below within the 128 entries of seen; ASSERT leaves the test at once,
        // where EXPECT would carry on.
        ASSERT_LT(b[0], 0x80);
        EXPECT_FALSE(seen[b[0]]) << SDL_GetScancodeName(static_cast<SDL_Scancode>(k));
        seen[b[0]] = true;
    }
}

}  // namespace
#endif
