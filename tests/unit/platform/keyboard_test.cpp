// keyboard_test.cpp: scan codes through the default INT 09h into the BIOS buffer and out of INT 16h.
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

// Feeds a simulated PC keyboard with named keys or raw scan codes and checks what a program gets
// back through INT 16h, the BIOS data area at segment 40h or a handler of its own. The helpers put
// a function number into AH and pick out one result: a peek, a read or the shift flags. Each test
// builds a fresh TestMachine before its first INT call, and keys come out in the order they went
// in. A plain key's code has the scan code in the high byte and the character in the low one:
// 0x1E61 is key 1Eh giving 'a'.
struct Read {
    bool ready;
    uint16_t code;
};

// A set zero flag means no key is waiting, so code counts only when ready is true. Function 01h
// can still change the buffer, because it discards keys it has no code for.
Read Peek(uint8_t fn) {
    pc::Regs r;
    r.ax = static_cast<uint16_t>(fn << 8);
    pc::Intr(0x16, r);
    return {!r.zf, r.ax};
}

// Takes the key out of the buffer. On an empty buffer the call waits, which is why the draining
// loops ask Peek first.
uint16_t Get(uint8_t fn) {
    pc::Regs r;
    r.ax = static_cast<uint16_t>(fn << 8);
    pc::Intr(0x16, r);
    return r.ax;
}

// The flags come back in AL: 01h right Shift, 02h left Shift, 04h Ctrl, 08h Alt, 10h ScrollLock,
// 20h NumLock, 40h CapsLock, 80h Insert.
uint8_t ShiftState() {
    pc::Regs r;
    r.ax = 0x0200;
    pc::Intr(0x16, r);
    return r.al();
}

TEST(Keyboard, KeyCodesOfTheEnhancedAndTheOldFunctions) {
    struct Case {
        const char* key;
        uint16_t fn10;  // INT 16h function 10h
        uint16_t fn00;  // function 00h; 0xFFFF: the key is not reported there
    };
    // Grey keys show the difference between the functions: Up is 0x48E0 for 10h, while 00h turns
    // the E0h low byte into zero and gives 0x4800.
    const Case cases[] = {
        {"a", 0x1E61, 0x1E61},          {"Shift+a", 0x1E41, 0x1E41},   {"Ctrl+a", 0x1E01, 0x1E01},
        {"Alt+a", 0x1E00, 0x1E00},      {"1", 0x0231, 0x0231},         {"Shift+1", 0x0221, 0x0221},
        {"Alt+1", 0x7800, 0x7800},      {"Enter", 0x1C0D, 0x1C0D},     {"Ctrl+Enter", 0x1C0A, 0x1C0A},
        {"Esc", 0x011B, 0x011B},        {"Backspace", 0x0E08, 0x0E08}, {"Ctrl+Backspace", 0x0E7F, 0x0E7F},
        {"Tab", 0x0F09, 0x0F09},        {"Shift+Tab", 0x0F00, 0x0F00}, {"Ctrl+Tab", 0x9400, 0xFFFF},
        {"Space", 0x3920, 0x3920},      {"F1", 0x3B00, 0x3B00},        {"Shift+F1", 0x5400, 0x5400},
        {"Ctrl+F10", 0x6700, 0x6700},   {"Alt+F10", 0x7100, 0x7100},   {"F11", 0x8500, 0xFFFF},
        {"Up", 0x48E0, 0x4800},         {"Down", 0x50E0, 0x5000},      {"Left", 0x4BE0, 0x4B00},
        {"Right", 0x4DE0, 0x4D00},      {"Home", 0x47E0, 0x4700},      {"End", 0x4FE0, 0x4F00},
        {"PgUp", 0x49E0, 0x4900},       {"PgDn", 0x51E0, 0x5100},      {"Insert", 0x52E0, 0x5200},
        {"Delete", 0x53E0, 0x5300},     {"Shift+Up", 0x48E0, 0x4800},  {"Ctrl+Up", 0x8DE0, 0xFFFF},
        {"Ctrl+Left", 0x73E0, 0x7300},  {"Alt+Up", 0x9800, 0xFFFF},    {"Pad8", 0x4800, 0x4800},
        {"Shift+Pad8", 0x4838, 0x4838}, {"Ctrl+Pad8", 0x8D00, 0xFFFF}, {"Pad5", 0x4CF0, 0xFFFF},
        {"Ctrl+Pad5", 0x8F00, 0xFFFF},  {"PadEnter", 0xE00D, 0x1C0D},  {"Pad/", 0xE02F, 0x352F},
        {"Ctrl+c", 0x2E03, 0x2E03},     {"Shift+/", 0x353F, 0x353F},
    };
    for (const Case& c : cases) {
        // A read removes the key, so each function gets its own machine and sees the same two
        // keys.
        for (uint8_t fn : {uint8_t{0x10}, uint8_t{0x00}}) {
            TestMachine m;
            m.Key(c.key);
            m.Key("z");  // a marker after it, so that a dropped key shows as the marker
            const uint16_t expected = fn == 0x10 ? c.fn10 : c.fn00;
            const uint16_t got = Get(fn);
            if (expected == 0xFFFF) {
                EXPECT_EQ(got, 0x2C7A) << c.key << " fn " << int(fn);
            } else {
                EXPECT_EQ(got, expected) << c.key << " fn " << int(fn);
                // Finding the marker next proves that the key left exactly one code.
                EXPECT_EQ(Get(fn), 0x2C7A) << c.key;
            }
        }
    }
}

TEST(Keyboard, CtrlBreakEmptiesTheBufferAndLeavesZero) {
    TestMachine m;
    m.Type("abc");
    m.Key("Ctrl+Break");
    // The typed letters would be read first if they were still there, so a zero here shows that
    // they were thrown away.
    EXPECT_EQ(Get(0x10), 0x0000);
    EXPECT_FALSE(Peek(0x11).ready);
    // Bit 7 of the byte at 0040:0071 is the BIOS's record that Break was pressed.
    EXPECT_NE(pc::PeekB(0x40, 0x71) & 0x80, 0);
}

TEST(Keyboard, CtrlBreakCallsInt1B) {
    TestMachine m;
    // Static, because a lambda without captures can reach it; it is set to zero below since it
    // outlives one run of the test.
    static int calls;
    calls = 0;
    pc::SetVector(0x1B, pc::Vector{[](pc::Regs&) { ++calls; }});
    m.Key("Ctrl+Break");
    pc::Service();
    EXPECT_EQ(calls, 1);
}

TEST(Keyboard, StatusFunctionsPeekWithoutTakingAndSetTheZeroFlag) {
    TestMachine m;
    EXPECT_FALSE(Peek(0x01).ready);
    m.Key("Up");
    // Both peeks see the same waiting key, each in its own form, and the read below still finds
    // it.
    const Read old = Peek(0x01), enhanced = Peek(0x11);
    EXPECT_TRUE(old.ready);
    EXPECT_EQ(old.code, 0x4800);
    EXPECT_TRUE(enhanced.ready);
    EXPECT_EQ(enhanced.code, 0x48E0);
    EXPECT_EQ(Get(0x10), 0x48E0);
    EXPECT_FALSE(Peek(0x11).ready);
}

TEST(Keyboard, OldStatusDropsKeysItCannotReport) {
    TestMachine m;
    m.Key("F12");
    EXPECT_FALSE(Peek(0x01).ready);
    EXPECT_FALSE(Peek(0x11).ready);  // function 01h took it out of the buffer
}

TEST(Keyboard, BufferHoldsFifteenKeys) {
    TestMachine m;
    // The ring has 16 words, and one stays free because equal head and tail mean empty. That
    // leaves room for 15 keys, so the last two, p and q, are lost and the older ones stay.
    m.Type("abcdefghijklmnopq");  // 17 keys
    pc::Service();
    std::string got;
    while (Peek(0x11).ready) got.push_back(static_cast<char>(Get(0x10) & 0xFF));
    EXPECT_EQ(got, "abcdefghijklmno");
}

TEST(Keyboard, StoreKeyPutsACodeAndReportsAFullBuffer) {
    TestMachine m;
    pc::Regs r;
    int stored = 0;
    for (int i = 0; i < 20; ++i) {
        r = {};
        r.ax = 0x0500;
        // The codes run from 0xFFF0 upward, so the first read below can tell that a refused store
        // did not overwrite the oldest entry.
        r.cx = static_cast<uint16_t>(0xFFF0 + (i & 0xF));
        pc::Intr(0x16, r);
        if (r.al() == 0) ++stored;
    }
    EXPECT_EQ(stored, 15);
    EXPECT_EQ(Get(0x10), 0xFFF0);
}

TEST(Keyboard, BufferWrapsAroundItsBounds) {
    TestMachine m;
    std::string got;
    // Ten keys fit in one round, but three rounds store 30 words in 16 slots, so the pointers must
    // pass the end of the ring.
    for (int round = 0; round < 3; ++round) {
        m.Type("abcdefghij");
        pc::Service();
        while (Peek(0x11).ready) got.push_back(static_cast<char>(Get(0x10) & 0xFF));
    }
    EXPECT_EQ(got, "abcdefghijabcdefghijabcdefghij");
    // Head, start and end are offsets within segment 40h. The end is exclusive, hence the strict
    // comparison below.
    const uint16_t head = pc::PeekW(0x40, 0x1A);
    EXPECT_GE(head, pc::PeekW(0x40, 0x80));
    EXPECT_LT(head, pc::PeekW(0x40, 0x82));
}

TEST(Keyboard, ShiftStateFollowsModifiersAndLocks) {
    TestMachine m;
    struct Step {
        uint8_t scan;
        bool grey;
        uint8_t expected;
    };
    // One machine runs through all the steps, so every expected value includes what earlier steps
    // left behind and the order matters. A release is the press code plus 80h: 0x2A goes down,
    // 0xAA comes up.
    const Step steps[] = {
        {0x2A, false, 0x02}, {0x36, false, 0x03}, {0xAA, false, 0x01}, {0xB6, false, 0x00},
        {0x1D, false, 0x04}, {0x1D, true, 0x04},  {0x9D, false, 0x04},  // right Ctrl still down
        {0x9D, true, 0x00},  {0x38, true, 0x08},  {0xB8, true, 0x00},  {0x3A, false, 0x40},
        {0x3A, false, 0x40},  // held: repeats do not toggle again
        {0xBA, false, 0x40}, {0x3A, false, 0x00}, {0xBA, false, 0x00}, {0x45, false, 0x20},
        {0xC5, false, 0x20}, {0x46, false, 0x30}, {0xC6, false, 0x30}, {0x52, false, 0x30},
        {0xD2, false, 0x30},  // NumLock on: keypad 0 is a digit, no Insert toggle
        {0x52, true, 0xB0},  {0xD2, true, 0xB0},
    };
    for (const Step& s : steps) {
        // The E0h prefix tells right Ctrl and Alt from the left ones, and the grey Insert from
        // keypad 0.
        if (s.grey) m.ScanCode(0xE0);
        m.ScanCode(s.scan);
        EXPECT_EQ(ShiftState(), s.expected) << std::hex << int(s.scan) << (s.grey ? " grey" : "");
    }
}

TEST(Keyboard, RawSequencesGiveTheseKeysAndShiftStates) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<uint16_t> keys;  // what the buffer holds afterwards, in order
        uint8_t shift;               // INT 16h function 02h afterwards
    };
    // Prefixed bytes must not leak into the shift state: the 1Dh and 45h inside Pause are neither
    // Ctrl nor NumLock, and E0h 2Ah is no Shift. When Alt and Ctrl are both down, Alt decides the
    // code, so A gives 0x1E00.
    const Case cases[] = {
        {"Pause, then a", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0x1E, 0x9E}, {0x1E61}, 0x00},
        {"fake shifts around a grey key", {0xE0, 0x2A, 0xE0, 0x47, 0xE0, 0xC7, 0xE0, 0xAA}, {0x47E0}, 0x00},
        {"grey ScrollLock without Ctrl", {0xE0, 0x46, 0xE0, 0xC6}, {}, 0x00},
        {"keypad 0 held: Insert toggles once", {0x52, 0x52, 0xD2}, {0x5200, 0x5200}, 0x80},
        {"Shift+keypad 0 is a digit", {0x2A, 0x52, 0xD2, 0xAA}, {0x5230}, 0x00},
        {"Ctrl+grey Insert does not toggle", {0x1D, 0xE0, 0x52, 0xE0, 0xD2, 0x9D}, {0x92E0}, 0x00},
        {"grey Insert held toggles once", {0xE0, 0x52, 0xE0, 0x52, 0xE0, 0xD2}, {0x52E0, 0x52E0}, 0x80},
        {"Ctrl+Alt+Delete is no key", {0x1D, 0x38, 0xE0, 0x53, 0xE0, 0xD3, 0xB8, 0x9D}, {}, 0x00},
        {"Alt before Ctrl", {0x1D, 0x38, 0x1E, 0x9E, 0xB8, 0x9D}, {0x1E00}, 0x00},
        {"Ctrl+1 is no key", {0x1D, 0x02, 0x82, 0x9D}, {}, 0x00},
        {"Alt+keypad 8 is no key", {0x38, 0x48, 0xC8, 0xB8}, {}, 0x00},
        {"scan codes past the table", {0x59, 0xD9, 0x5B, 0xDB}, {}, 0x00},
        {"a grey code of no key", {0xE0, 0x10, 0xE0, 0x90}, {}, 0x00},
        {"left Alt up, right Alt still down", {0x38, 0xE0, 0x38, 0xB8}, {}, 0x08},
    };
    for (const Case& c : cases) {
        TestMachine m;
        for (uint8_t b : c.bytes) m.ScanCode(b);
        pc::Service();
        std::vector<uint16_t> got;
        while (Peek(0x11).ready) got.push_back(Get(0x10));
        EXPECT_EQ(got, c.keys) << c.what;
        EXPECT_EQ(ShiftState(), c.shift) << c.what;
    }
}

TEST(Keyboard, CapsLockAndNumLockChangeWhatKeysGive) {
    TestMachine m;
    m.Key("CapsLock");
    m.Key("a");
    m.Key("Shift+a");
    m.Key("1");
    m.Key("NumLock");
    m.Key("Pad8");
    m.Key("Shift+Pad8");
    m.Key("Up");
    // The lock keys leave no codes, so eight presses give six reads. Shift reverses either lock:
    // 'A' then 'a', and keypad 8 as a digit, then as an arrow.
    EXPECT_EQ(Get(0x10), 0x1E41);
    EXPECT_EQ(Get(0x10), 0x1E61);
    EXPECT_EQ(Get(0x10), 0x0231);
    EXPECT_EQ(Get(0x10), 0x4838);
    EXPECT_EQ(Get(0x10), 0x4800);
    EXPECT_EQ(Get(0x10), 0x48E0);  // grey keys ignore NumLock
}

TEST(Keyboard, ReplacedInt09SeesPort60AndCanPassOn) {
    TestMachine m;
    static pc::Vector old;
    static std::vector<uint8_t> seen;
    seen.clear();
    old = pc::GetVector(0x09);
    // The handler runs for presses and releases alike. Only the press of A is replaced; its
    // release 0x9E goes on to the old handler, which stores no key for it.
    pc::SetVector(0x09, pc::Vector{[](pc::Regs& r) {
                      const uint8_t code = pc::In(0x60);
                      seen.push_back(code);
                      if (code == 0x1E) {  // 'a' becomes a code of our own, the BIOS never sees it
                          // The old handler is skipped on this path, so the end of interrupt has
                          // to be sent to the interrupt controller here, or it would hold back
                          // further keyboard interrupts.
                          pc::Out(0x20, 0x20);
                          pc::Regs s;
                          s.ax = 0x0500;
                          s.cx = 0x1234;
                          pc::Intr(0x16, s);
                          return;
                      }
                      pc::CallVector(old, r);
                  }});
    m.Key("a");
    m.Key("b");
    EXPECT_EQ(Get(0x10), 0x1234);
    EXPECT_EQ(Get(0x10), 0x3062);
    EXPECT_EQ(seen, (std::vector<uint8_t>{0x1E, 0x9E, 0x30, 0xB0}));
}

TEST(Keyboard, WaitingReadLetsTimePassUntilAKeyArrives) {
    TestMachine m;
    // The key is due only after 300 ms, so the read starts on an empty buffer. The upper limit
    // below checks that it returns soon after the key arrives.
    m.Script("sleep 300\nkey x\n");
    const uint64_t before = pc::Millis();
    EXPECT_EQ(Get(0x00), 0x2D78);
    EXPECT_GE(pc::Millis() - before, 300u);
    EXPECT_LT(pc::Millis() - before, 400u);
}

TEST(Keyboard, NoKeysWhileInterruptsAreOff) {
    TestMachine m;
    pc::Cli();
    m.Key("a");
    pc::Service();
    // Equal head and tail mean an empty buffer. The key is held back, not lost, and turns up once
    // interrupts are on again.
    EXPECT_EQ(pc::PeekW(0x40, 0x1A), pc::PeekW(0x40, 0x1C));
    pc::Sti();
    EXPECT_TRUE(Peek(0x11).ready);
}

}  // namespace

namespace {

TEST(Keyboard, RingBoundsAProgramSpoiledAreMendedNotFollowed) {
    TestMachine m;
    // The start now lies above the end, and the head lies outside both the spoiled bounds and the
    // real ring.
    pc::PokeW(0x40, 0x80, 0xFFF0);
    pc::PokeW(0x40, 0x82, 0x0002);
    pc::PokeW(0x40, 0x1A, 0x7777);
    m.Type("ok");
    EXPECT_EQ(Get(0x10) & 0xFF, 'o');
    EXPECT_EQ(Get(0x10) & 0xFF, 'k');
    // The start is back at its usual offset 1Eh, so the bounds in memory were repaired too, beyond
    // the two keys coming through.
    EXPECT_EQ(pc::PeekW(0x40, 0x80), 0x1E);
}

}  // namespace
