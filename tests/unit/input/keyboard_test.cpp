// keyboard_test.cpp: the keyboard hooks' table through GetKey, keypad 5, the grey keys, the
// key readers, the timed wait, the speaker and the delays.
#include "input/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/kbdhook.h"
#include "input/mouse.h"
#include "platform/machine.h"
#include "support/toolkit_fixture.h"

namespace {

using namespace toolkittest;

// Types scan codes through a simulated host and checks what the keyboard layer hands back, mostly
// as the list of values from GetKey. Type presses the modifiers, taps the key and releases them
// again; Drain then lets the host deliver its queue and reads the buffer. TypeWithoutHooks does
// the same with the saved interrupt 09h vector in place, so a test can compare hook and BIOS
// without spelling out BIOS codes. Shift state, NumLock and the buffer live on in the machine
// between calls within a test.
class KeyboardTest : public InputTest {
protected:
    // Lets the host hand over every queued step.
    void Deliver() {
        for (int i = 0; i < 200 && host.StepsLeft(); ++i) pc::Idle();
    }
    // Everything GetKey gives for the keys typed so far.
    std::vector<int> Drain() {
        Deliver();
        // An extended key counts as two values, so the cap of 40 leaves room for the longest
        // result expected here, 15 codes or 30 values, and still stops a buffer that never
        // empties.
        std::vector<int> got;
        while (KeyReady() && got.size() < 40) got.push_back(GetKey());
        return got;
    }
    // The key `scan` typed with `modifiers` held (make codes, pressed in order).
    std::vector<int> Type(std::vector<uint8_t> modifiers, uint8_t scan) {
        for (uint8_t m : modifiers) host.KeyDown(m);
        host.Key(scan);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) host.KeyUp(*it);
        return Drain();
    }
    // The same keys with the interrupt hook taken away: what the BIOS handler would give.
    std::vector<int> TypeWithoutHooks(std::vector<uint8_t> modifiers, uint8_t scan) {
        const pc::Vector hook09 = pc::GetVector(0x09);
        pc::SetVector(0x09, input::g.SavedInt09);
        // Type also drains the buffer, so the BIOS handler has dealt with the whole sequence
        // before the hook comes back. Interrupt 16h keeps its hook, so both ways of typing are
        // read alike.
        std::vector<int> got = Type(modifiers, scan);
        pc::SetVector(0x09, hook09);
        return got;
    }
};

// GetKey reports a key without a character as two results, a zero and then the code: Ctrl+Up is
// {0, 8Dh}.
std::vector<int> Extended(int scan) {
    return {0, scan};
}

struct HookRow {
    uint8_t scan;
    uint16_t withCtrl, withAlt;  // 0: left to the BIOS
};
// The high byte of an entry is the code that follows the zero, so scan 48h reads as 8Dh with Ctrl
// and 98h with Alt. No withAlt entry is zero, so the comparison with the BIOS concerns Ctrl alone.
const HookRow kTable[] = {
    {0x01, 0, 0x0100}, {0x0E, 0, 0x0E00},      {0x0F, 0x9400, 0xA500}, {0x1A, 0, 0x1A00},
    {0x1B, 0, 0x1B00}, {0x1C, 0, 0x1C00},      {0x27, 0, 0x2700},      {0x28, 0, 0x2800},
    {0x29, 0, 0x2900}, {0x2B, 0, 0x2B00},      {0x33, 0, 0x3300},      {0x34, 0, 0x3400},
    {0x35, 0, 0x3500}, {0x37, 0, 0x3700},      {0x47, 0, 0x9700},      {0x48, 0x8D00, 0x9800},
    {0x49, 0, 0x9900}, {0x4A, 0x8E00, 0x4A00}, {0x4B, 0, 0x9B00},      {0x4C, 0x8F00, 0x9C00},
    {0x4D, 0, 0x9D00}, {0x4E, 0x9000, 0x4E00}, {0x4F, 0, 0x9F00},      {0x50, 0x9100, 0xA000},
    {0x51, 0, 0xA100}, {0x52, 0x9200, 0xA200}, {0x53, 0x9300, 0xA300},
};

TEST_F(KeyboardTest, EnhancedKeyboardIsDetectedAndTheProbeLeavesNoKey) {
    EXPECT_TRUE(input::g.EnhancedKeyboard);
    EXPECT_FALSE(KeyReady());
}

TEST_F(KeyboardTest, EveryRowOfTheHookTableWithCtrlAndWithAlt) {
    for (const HookRow& row : kTable) {
        for (bool alt : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << std::hex << "scan " << int(row.scan) << (alt ? " Alt" : " Ctrl"));
            const uint16_t code = alt ? row.withAlt : row.withCtrl;
            const uint8_t modifier = alt ? kAlt : kCtrl;
            if (code != 0) {
                EXPECT_EQ(Type({modifier}, row.scan), Extended(code >> 8));
            } else {
                const std::vector<int> bios = TypeWithoutHooks({modifier}, row.scan);
                EXPECT_EQ(Type({modifier}, row.scan), bios);
            }
        }
    }
}

TEST_F(KeyboardTest, CombinationsTheHookLeavesToTheBios) {
    struct Case {
        const char* name;
        std::vector<uint8_t> modifiers;
        uint8_t scan;
    };
    const Case cases[] = {
        {"Ctrl+Alt+Up", {kCtrl, kAlt}, kUp},
        {"Alt+left Shift+Up", {kAlt, kLeftShift}, kUp},
        {"Alt+left Shift+Tab", {kAlt, kLeftShift}, 0x0F},
        {"Ctrl+A (no row)", {kCtrl}, kKeyA},
        {"Alt+F1 (above 53h)", {kAlt}, 0x3B},
        {"plain Up", {}, kUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> bios = TypeWithoutHooks(c.modifiers, c.scan);
        EXPECT_EQ(Type(c.modifiers, c.scan), bios);
    }
    // And the one the hook does take, for contrast.
    EXPECT_EQ(Type({kCtrl}, kUp), Extended(0x8D));
}

TEST_F(KeyboardTest, KeypadFiveFollowsNumLockAndShift) {
    struct Case {
        bool numLock, shift;
        std::vector<int> want;
    };
    // Shift reverses NumLock, so the last case gives code 4Ch again. NumLock is still on when the
    // loop ends, which is why one more tap after it turns the lock off.
    const Case cases[] = {
        {false, false, Extended(0x4C)},
        {true, false, {'5'}},
        {true, true, Extended(0x4C)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "NumLock " << c.numLock << " Shift " << c.shift);
        // Bit 20h of the BIOS shift byte at 40h:17h is the NumLock state. The key toggles it, so
        // it is tapped only when the state differs from the one wanted.
        const bool on = (pc::PeekB(0x40, 0x17) & 0x20) != 0;
        if (on != c.numLock) {
            host.Key(kNumLock);
            Deliver();
        }
        ASSERT_EQ((pc::PeekB(0x40, 0x17) & 0x20) != 0, c.numLock);
        std::vector<uint8_t> mods;
        if (c.shift) mods.push_back(kLeftShift);
        EXPECT_EQ(Type(mods, 0x4C), c.want);
    }
    // NumLock off with Shift held is the BIOS's.
    host.Key(kNumLock);
    Deliver();
    ASSERT_EQ(pc::PeekB(0x40, 0x17) & 0x20, 0);
    const std::vector<int> bios = TypeWithoutHooks({kLeftShift}, 0x4C);
    EXPECT_EQ(Type({kLeftShift}, 0x4C), bios);
}

TEST_F(KeyboardTest, GreyCursorKeysReadLikeTheKeypadOnes) {
    // A grey key sends the prefix E0h before both its make and its break code. GetKey must still
    // give a plain zero before 48h.
    host.KeyDown(0xE0);
    host.KeyDown(kUp);
    host.KeyDown(0xE0);
    host.KeyUp(kUp);
    EXPECT_EQ(Drain(), Extended(0x48));
    pc::Regs r;
    r.ax = 0x0100;
    pc::Intr(0x16, r);
    EXPECT_TRUE(r.zf);  // function 01h keeps the enhanced call's zero flag
}

TEST_F(KeyboardTest, OtherServiceFunctionsPassUnchanged) {
    host.KeyDown(kLeftShift);
    Deliver();
    pc::Regs r;
    r.ax = 0x0200;  // shift state
    pc::Intr(0x16, r);
    EXPECT_EQ(r.al(), pc::PeekB(0x40, 0x17));
    EXPECT_NE(r.al() & 0x02, 0);
    host.KeyUp(kLeftShift);
    Deliver();
}

TEST_F(KeyboardTest, TheBufferDropsKeysWhenFullWithoutHarm) {
    for (int i = 0; i < 20; ++i) {
        host.KeyDown(kAlt);
        host.Key(kUp);
        host.KeyUp(kAlt);
    }
    const std::vector<int> got = Drain();
    // One slot of the ring stays free so that full differs from empty, and five of the 20 keys are
    // lost. An odd count would mean a key cut in half between its zero and its code.
    ASSERT_EQ(got.size() % 2, 0u);
    EXPECT_EQ(got.size(), 30u);  // 15 codes fit a ring of 16 slots
    for (size_t i = 0; i < got.size(); i += 2) EXPECT_EQ(got[i + 1], 0x98);
    EXPECT_EQ(pc::PeekW(0x40, 0x1A), pc::PeekW(0x40, 0x1C));
}

TEST_F(KeyboardTest, GetKeyExMarksScanCodesAndControlCharacters) {
    struct Case {
        std::vector<uint8_t> modifiers;
        uint8_t scan;
        uint8_t key;
        bool extended;
    };
    const Case cases[] = {
        {{}, kKeyA, 'a', false},
        {{kLeftShift}, kKeyA, 'A', false},
        {{}, kEnter, 13, true},
        {{}, kEsc, 27, true},
        {{}, 0x0E, 8, true},
        {{}, kUp, 72, true},
        {{}, 0x3B, 59, true},
        {{kCtrl}, kKeyA, 1, true},
        {{kLeftShift}, 0x0F, 15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scan " << int(c.scan));
        for (uint8_t m : c.modifiers) host.KeyDown(m);
        host.Key(c.scan);
        for (uint8_t m : c.modifiers) host.KeyUp(m);
        uint8_t key = 0;
        // Starts as the opposite of the wanted answer, so a call that leaves the flag untouched
        // fails.
        bool extended = !c.extended;
        GetKeyEx(key, extended);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(extended, c.extended);
        Deliver();
        EXPECT_FALSE(KeyReady());
    }
}

TEST_F(KeyboardTest, CtrlBreakMarkReadsAsThree) {
    // Function 05h puts CX into the buffer. A zero word there is the mark the BIOS leaves for
    // Ctrl-Break, and it must read as the Ctrl+C character, 3.
    pc::Regs r;
    r.ax = 0x0500;
    r.cx = 0x0000;
    pc::Intr(0x16, r);
    EXPECT_EQ(GetKey(), 3);
    EXPECT_FALSE(KeyReady());
}

TEST_F(KeyboardTest, GetKeyToLastSetsButNeverClearsTheFlag) {
    host.Key(kUp);
    GetKeyToLast();
    EXPECT_EQ(input::g.LastKey, 72);
    EXPECT_TRUE(input::g.LastKeyExtended);
    // 'a' is an ordinary character, yet the flag stays true from the Up key, so a caller who needs
    // a fresh answer must clear it first.
    host.Key(kKeyA);
    GetKeyToLast();
    EXPECT_EQ(input::g.LastKey, 'a');
    EXPECT_TRUE(input::g.LastKeyExtended);
}

TEST_F(KeyboardTest, WaitKeyOrClickTimesOutAfterNinetyTwoTicks) {
    input::g.LastKey = 99;
    input::g.LastKeyExtended = true;
    // Five seconds at 18.2065 ticks each make 91.03 ticks, and 92 is the first whole count beyond
    // that.
    const int32_t start = BiosTicks();
    WaitKeyOrClick(5);
    EXPECT_EQ(BiosTicks() - start, 92);
    EXPECT_EQ(input::g.LastKey, 0);
    EXPECT_FALSE(input::g.LastKeyExtended);
}

TEST_F(KeyboardTest, WaitKeyOrClickEndsOnAKeyOrAButton) {
    // The key comes after about 18 ticks, so an end before 30 can't be the time-out.
    host.SleepMs(1000);
    host.Key(kUp);
    int32_t start = BiosTicks();
    WaitKeyOrClick(5);
    EXPECT_LT(BiosTicks() - start, 30);
    EXPECT_EQ(input::g.LastKey, 72);
    EXPECT_TRUE(input::g.LastKeyExtended);
    EXPECT_FALSE(KeyReady());

    // Pressed after half a second and let go two seconds later, about 45 ticks in. An end at the
    // press would show about 9 ticks, so more than 40 proves the wait for the release.
    host.SleepMs(500);
    host.Press(0);
    host.SleepMs(2000);
    host.Release(0);
    start = BiosTicks();
    WaitKeyOrClick(5);
    EXPECT_EQ(input::g.LastKey, 0);
    EXPECT_FALSE(RightButtonDown());
    bool left = true, right = true;
    GetMouseButtons(left, right);
    EXPECT_FALSE(left);  // waited until the button was up, past the time-out
    EXPECT_GT(BiosTicks() - start, 40);
}

TEST_F(KeyboardTest, BiosTicksIsTheDataAreaCount) {
    pc::PokeL(0x40, 0x6C, 0x00123456);
    EXPECT_EQ(BiosTicks(), 0x00123456);
    EXPECT_TRUE(pc::InterruptsEnabled());
}

TEST_F(KeyboardTest, TonesProgramTheSpeaker) {
    struct Case {
        uint16_t hz;
        double want;  // what the speaker sounds afterwards
    };
    const double before = pc::SpeakerHz();
    EXPECT_EQ(before, 0.0);
    ToneOn(18);
    EXPECT_EQ(pc::SpeakerHz(), 0.0);
    // The timer takes a whole 16-bit divisor, so the pitch is rounded: 1193181 / 2200 is 542,
    // which sounds at 2201.4 Hz. For 18 Hz the divisor would be 66287, too big for 16 bits; for 19
    // it is 62799, which fits.
    const Case cases[] = {{2200, 1193182.0 / (1193181 / 2200)},
                          {8800, 1193182.0 / (1193181 / 8800)},
                          {18, 1193182.0 / (1193181 / 8800)},  // ignored: the last tone goes on
                          {19, 1193182.0 / (1193181 / 19)}};
    for (const Case& c : cases) {
        ToneOn(c.hz);
        EXPECT_NEAR(pc::SpeakerHz(), c.want, c.want * 1e-4) << c.hz;
    }
    ToneOff();
    EXPECT_EQ(pc::SpeakerHz(), 0.0);
    EXPECT_EQ(pc::In(0x61) & 3, 0);
}

TEST_F(KeyboardTest, DelaysWaitOnTheClock) {
    for (uint16_t ms : std::initializer_list<uint16_t>{0, 1, 10, 100, 1234}) {
        const uint64_t start = pc::Millis();
        DelayMs(ms);
        EXPECT_EQ(pc::Millis() - start, ms);
    }
    EXPECT_GE(input::g.LoopsPerMs, 50);
    EXPECT_LE(input::g.LoopsPerMs, 60);
}

TEST_F(KeyboardTest, TheExitChainGivesBothVectorsBack) {
    EXPECT_EQ(pc::GetVector(0x09).handler, &KeyboardInterruptHook);
    EXPECT_EQ(pc::GetVector(0x16).handler, &KeyboardServiceHook);
    const pc::Vector old09 = input::g.SavedInt09, old16 = input::g.SavedInt16;
    // Each handler has to put the previous one back into ExitProc when it runs. One that did not
    // would be called forever, which the assertion in the loop prevents.
    while (pc::ExitProc != nullptr) {
        pc::ExitHandler h = pc::ExitProc;
        h();
        ASSERT_NE(pc::ExitProc, h);
    }
    EXPECT_EQ(pc::GetVector(0x09), old09);
    EXPECT_EQ(pc::GetVector(0x16), old16);
}

}  // namespace
