// headless_test.cpp: the test-run back end: the script language, when steps arrive, how runs end.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "backends/headless/headless_host.h"
#include "backends/headless/keynames.h"
#include "platform/machine.h"
#include "support/keys.h"
#include "support/test_host.h"
#include "support/test_machine.h"

namespace {

// BIOS keyboard function 10h takes the next key off the buffer, waiting for one if there is none.
// The scan code comes back in the high byte and the character in the low one, so tests mask with
// 0xFF to get the letter. The wait is also what lets script steps arrive.
uint16_t ReadKey() {
    pc::Regs r;
    r.ax = 0x1000;
    pc::Intr(0x16, r);
    return r.ax;
}

// BIOS function 11h only looks: the key stays in the buffer, and the zero flag is set when there
// is none. Calling this is not neutral in these tests, since a poll that finds nothing makes the
// next script step arrive.
bool KeyWaiting() {
    pc::Regs r;
    r.ax = 0x1100;
    pc::Intr(0x16, r);
    return !r.zf;
}

// Mouse driver function 3 gives the buttons in BX (bit 0 is the left one) and the position in CX
// and DX. Like a keyboard poll, a read that finds nothing new lets the script move on.
pc::Regs MouseState() {
    pc::Regs r;
    r.ax = 3;
    pc::Intr(0x33, r);
    return r;
}

TEST(Script, UnknownLinesAreRefusedNamingTheLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"key Enter\nfly away\n", "script line 2: unknown step: fly away"},
        {"# comment\n\nkey Nokey\n", "script line 3: unknown step: key Nokey"},
        {"click 10\n", "script line 1: unknown step: click 10"},
        {"move a b\n", "script line 1: unknown step: move a b"},
        {"press middle\n", "script line 1: unknown step: press middle"},
        {"hold CapsLock\n", "script line 1: unknown step: hold CapsLock"},
        {"sleep -5\n", "script line 1: unknown step: sleep -5"},
        {"screenshot ../x\n", "script line 1: unknown step: screenshot ../x"},
        {"type \x01\n", "script line 1: unknown step: type \x01"},
        {"key\n", "script line 1: unknown step: key"},
        {"key a b\n", "script line 1: unknown step: key a b"},
        {"type\n", "script line 1: unknown step: type"},
        {"type \n", "script line 1: unknown step: type "},
        {"rclick 1 2 3\n", "script line 1: unknown step: rclick 1 2 3"},
        {"move 1 99999999999\n", "script line 1: unknown step: move 1 99999999999"},
        {"move 1 -\n", "script line 1: unknown step: move 1 -"},
        {"release\n", "script line 1: unknown step: release"},
        {"release middle\n", "script line 1: unknown step: release middle"},
        {"let CapsLock\n", "script line 1: unknown step: let CapsLock"},
        {"hold Shift Ctrl\n", "script line 1: unknown step: hold Shift Ctrl"},
        {"toggle Shift\n", "script line 1: unknown step: toggle Shift"},
        {"toggle\n", "script line 1: unknown step: toggle"},
        {"close now\n", "script line 1: unknown step: close now"},
        {"signal usr1\n", "script line 1: unknown step: signal usr1"},
        {"signal\n", "script line 1: unknown step: signal"},
        {"sleep soon\n", "script line 1: unknown step: sleep soon"},
        {"sleep 1 2\n", "script line 1: unknown step: sleep 1 2"},
        {"screenshot\n", "script line 1: unknown step: screenshot"},
        {"screenshot a b\n", "script line 1: unknown step: screenshot a b"},
        {"key Enter   \n\tfly  \r\n", "script line 2: unknown step: fly"},
    };
    for (const auto& c : cases) {
        std::vector<headless::ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(headless::ParseScript(c.text, steps, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::vector<headless::ScriptStep> steps;
    std::string error;
    // One script with every kind of step, also covering indented comments, carriage returns,
    // trailing blanks and step names in mixed case.
    EXPECT_TRUE(headless::ParseScript(
        "  # indented comment\r\nkey ctrl+shift+F1\nkey Alt+x\ntype Hello, World!\nmove 1 2\nclick 3 "
        "4\nrclick 5 6\n"
        "press left\nrelease right\nhold Ctrl\nlet Alt\ntoggle NumLock\nsleep 0\nscreenshot a-b_c\n"
        "CLOSE\nSignal INT\nsignal term\nsignal hup\nKEY enter  \n",
        steps, error))
        << error;
    ASSERT_EQ(steps.size(), 18u);
    EXPECT_EQ(steps[13].phases.at(0).events.at(0).type, pc::HostEvent::Type::CloseRequest);
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[14 + i].kind, headless::ScriptStep::Kind::Signal);
        EXPECT_EQ(steps[14 + i].signal, signals[i]);
        EXPECT_EQ(steps[14 + i].line, 16 + static_cast<int>(i));  // the comment was line 1
    }
}

TEST(Script, KeyNamesBecomeTheirScanCodes) {
    // A break code is the make code plus 0x80, and an extended key repeats its 0xE0 prefix in
    // both. Modifiers go down before the key and come up after it in reverse order:
    // Ctrl+Alt+Delete presses 1D, 38, E0 53 and releases E0 D3, B8, 9D.
    const struct {
        const char* name;
        std::vector<uint8_t> make, brk;
    } cases[] = {
        {"a", {0x1E}, {0x9E}},
        {"Enter", {0x1C}, {0x9C}},
        {"Up", {0xE0, 0x48}, {0xE0, 0xC8}},
        {"Pad5", {0x4C}, {0xCC}},
        {"Ctrl+Up", {0x1D, 0xE0, 0x48}, {0xE0, 0xC8, 0x9D}},
        {"Shift+Tab", {0x2A, 0x0F}, {0x8F, 0xAA}},
        {"Ctrl+Alt+Delete", {0x1D, 0x38, 0xE0, 0x53}, {0xE0, 0xD3, 0xB8, 0x9D}},
        {"F10", {0x44}, {0xC4}},
        {"ctrl+c", {0x1D, 0x2E}, {0xAE, 0x9D}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> make, brk;
        ASSERT_TRUE(headless::KeyScanCodes(c.name, make, brk)) << c.name;
        EXPECT_EQ(make, c.make) << c.name;
        EXPECT_EQ(brk, c.brk) << c.name;
    }
    std::vector<uint8_t> make, brk;
    // A modifier with no key after it and an unknown modifier are both refused.
    EXPECT_FALSE(headless::KeyScanCodes("Shift+", make, brk));
    EXPECT_FALSE(headless::KeyScanCodes("Hyper+a", make, brk));
}

// The tests' compile-time key codes are the scripts' keys without prefixes and modifiers.
TEST(Script, MakeCodeIsTheKeysOwnByteOfItsScript) {
    // Checked while compiling: names match in any case, and an unknown or empty name gives 0,
    // which a test must not mistake for a key.
    static_assert(headless::MakeCode("ESC") == 0x01 && headless::MakeCode("pad8") == 0x48);
    static_assert(headless::MakeCode("Hyper") == 0 && headless::MakeCode("") == 0 &&
                  headless::MakeCode(" ") == 0);
    for (const char* name : {"a", "Z", "2", "-", "Enter", "Up", "PgDn", "F6", "Pad5", "Pad/", "Break"}) {
        std::vector<uint8_t> make, brk;
        ASSERT_TRUE(headless::KeyScanCodes(name, make, brk)) << name;
        // Taking the last byte skips the prefix of extended keys: Up is E0 48, and MakeCode gives
        // 48.
        EXPECT_EQ(headless::MakeCode(name), make.back()) << name;
    }
    for (const char* name : {"Shift", "ctrl", "Alt", "CapsLock", "NumLock", "ScrollLock"}) {
        uint8_t code = 0;
        ASSERT_TRUE(headless::ModifierScanCode(name, code)) << name;
        EXPECT_EQ(headless::MakeCode(name), code) << name;
    }
}

TEST(Script, TypedTextGivesTheCharactersOfAUsKeyboard) {
    TestMachine m;
    // Mixes shifted and plain characters, so Shift has to go down and up again many times within
    // the text.
    const std::string text = "Hello, World! ~{}|:\"<>?_+ 09";
    ASSERT_TRUE(m.Script("type " + text + "\n"));
    std::string got;
    while (got.size() < text.size()) got.push_back(static_cast<char>(ReadKey() & 0xFF));
    EXPECT_EQ(got, text);
    // The low four bits of the BIOS shift flags at 40:17 are right Shift, left Shift, Ctrl and
    // Alt.
    EXPECT_EQ(pc::PeekB(0x40, 0x17) & 0x0F, 0);  // every Shift let go again
}

TEST(Script, KeyArrivesAtTheFirstPollThatFindsNothingAndBreaksAtTheNext) {
    TestMachine m;
    ASSERT_TRUE(m.Script("hold Shift\nkey a\nlet Shift\n"));
    EXPECT_EQ(pc::PeekB(0x40, 0x17) & 0x02, 0);  // nothing before the program polls
    EXPECT_FALSE(KeyWaiting());                  // this poll delivers "hold Shift"
    EXPECT_EQ(pc::PeekB(0x40, 0x17) & 0x02, 2);
    EXPECT_TRUE(KeyWaiting());  // the next one brings A down
    // Scan code 1E with character 41, a capital A: Shift is still held, because "let Shift" has
    // not arrived yet.
    EXPECT_EQ(ReadKey(), 0x1E41);
    EXPECT_EQ(pc::Millis(), 0u);  // delivering steps takes no time
}

TEST(Script, ClickReleasesOnlyAfterTheProgramSawTheButtonDown) {
    TestMachine m;
    pc::Regs r;
    // Video mode 10h, the 640 by 350 graphics screen, which holds the clicked point at 100, 120.
    r.ax = 0x0010;
    pc::Intr(0x10, r);
    ASSERT_TRUE(m.Script("click 100 120\nsleep 10\n"));
    // Clearing the registers also makes the request, since AX = 0 is the driver's reset function.
    r = {};
    pc::Intr(0x33, r);          // reset the driver
    MouseState();               // the first read is news in itself
    pc::Regs s = MouseState();  // this one finds nothing new: the move arrives
    EXPECT_EQ(s.cx, 100);
    EXPECT_EQ(s.dx, 120);
    EXPECT_EQ(s.bx, 0);
    KeyWaiting();  // a keyboard poll finds nothing: the press arrives
    // While the program does not read the mouse, the button stays down through its polls.
    for (int i = 0; i < 100; ++i) KeyWaiting();
    EXPECT_EQ(MouseState().bx, 1);  // news: no idle here
    EXPECT_EQ(MouseState().bx, 0);  // seen down: released at this idle poll
}

TEST(Script, SleepHoldsTheStepsAfterItWhileTimePasses) {
    TestMachine m;
    ASSERT_TRUE(m.Script("sleep 250\nkey x\n"));
    const uint64_t t0 = pc::Millis();
    // Nothing here delays, so the empty polls themselves must move the clock on; otherwise the
    // sleep would never end and neither would this loop.
    while (!KeyWaiting()) {
    }
    EXPECT_GE(pc::Millis() - t0, 250u);
    // At most two milliseconds late: the key must come at the first polls after the sleep, not at
    // some coarser tick.
    EXPECT_LE(pc::Millis() - t0, 252u);
}

// The unit tests' steps: in order, a look between two of them, and once they are used up
// the program waits on instead of the run ending.
TEST(Script, StepsATestAddsPlayInOrderAndAnOpenEndedRunWaitsOn) {
    TestHost host;
    pc::Config config;
    config.currentDir = "/nonexistent";
    pc::Boot(config, host);
    int looks = 0;
    host.Key(testkeys::Make("a"));
    host.Then([&] { ++looks; });
    host.SleepMs(100);
    host.Key(testkeys::Make("b"));
    EXPECT_TRUE(host.KeysLeft());
    EXPECT_EQ(ReadKey() & 0xFF, 'a');
    // Taken after the first key has been read, so the measured time covers the 100 ms sleep lying
    // between the two keys.
    const uint64_t t0 = pc::Millis();
    EXPECT_EQ(ReadKey() & 0xFF, 'b');
    EXPECT_GE(pc::Millis() - t0, 100u);
    EXPECT_EQ(looks, 1);
    EXPECT_FALSE(host.KeysLeft());
    // Polling on with nothing left must not end the run: the end code stays 0, where a used-up
    // script ends with 125.
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(KeyWaiting());
    EXPECT_FALSE(host.StepsLeft());
    EXPECT_EQ(host.EndCode(), 0);
}

TEST(Script, TimedScanCodeArrivesOnceTheClockReachesIt) {
    TestHost host;
    pc::Config config;
    config.currentDir = "/nonexistent";
    pc::Boot(config, host);
    // The time is in microseconds: 300000 is 300 ms, so the key is not there after 250 ms but is
    // after 350. Make and break share one moment and arrive in the order they were queued.
    host.QueueScanCodeAt(300000, testkeys::Make("z"));
    host.QueueScanCodeAt(300000, testkeys::Break("z"));
    pc::DelayMs(250);
    EXPECT_FALSE(KeyWaiting());
    pc::DelayMs(100);
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKey() & 0xFF, 'z');
}

TEST(Script, UsedUpScriptEndsTheRunWith125) {
    TestMachine m;
    ASSERT_TRUE(m.Script("key a\n"));
    testing::internal::CaptureStderr();
    // The program never returns by itself; the run ends from inside ReadKey, when it waits and no
    // step is left, and Run hands back the code.
    const int code = m.Run([] {
        for (;;) ReadKey();
    });
    EXPECT_EQ(code, 125);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "script ended\n");
}

TEST(Script, RunPastTwoHoursEndsWith126) {
    TestMachine m;
    m.Host().SetTimeLimitMs(60 * 1000);  // the same rule, a shorter limit
    // The sleep is far longer than the limit, so the script cannot be used up first and end the
    // run with 125 instead.
    ASSERT_TRUE(m.Script("sleep 100000000\n"));
    testing::internal::CaptureStderr();
    const int code = m.Run([] {
        for (;;) pc::DelayMs(1000);
    });
    // Fetching the text also ends the capture, which must be done even though the message is not
    // compared.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 126);
    // The program waits in steps of one second, so the end may come a little after the 60 second
    // limit; two seconds are allowed.
    EXPECT_LE(pc::Millis(), 62u * 1000u);
}

TEST(Script, ExitHandlerThatWaitsAfterTheEndIsCutShort) {
    TestMachine m;
    ASSERT_TRUE(m.Script(""));
    // Static, so that the lambdas reach them without captures; finished is therefore set again
    // below for a test that is repeated in one process.
    static pc::ExitHandler saved;
    static bool finished;
    finished = false;
    testing::internal::CaptureStderr();
    const int code = m.Run([] {
        // The order matters: the old handler is saved before the new one replaces it, and the new
        // one puts it back first, so the rest of the exit chain still runs.
        saved = pc::ExitProc;
        pc::ExitProc = [] {
            pc::ExitProc = saved;
            ReadKey();  // waits for a key that never comes
            finished = true;
        };
        // With an empty script this first wait ends the run with 125. That starts the exit
        // handler, whose own wait can never be met and has to be broken off before finished is
        // set.
        ReadKey();
    });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 125);
    EXPECT_FALSE(finished);
}

// A little program that draws what it is told and plays a tone for every key.
void Painter() {
    pc::Regs r;
    r.ax = 0x0010;
    pc::Intr(0x10, r);
    // Sets the sequencer's map mask to all four planes, so each byte of 0xFF written below lights
    // eight pixels in all of them.
    pc::OutW(0x3C4, 0x0F02);
    for (;;) {
        const uint16_t key = ReadKey();
        const auto ch = static_cast<uint8_t>(key & 0xFF);
        // The character picks one of 16 bands of 20 rows and a column of bytes: 'j' is 106, so
        // band 10, starting at row 200, and column 26. The highest offset is 15 * 1600 + 19 * 80 +
        // 79 = 25599, within the 28000 bytes of a 350-line screen.
        for (int y = 0; y < 20; ++y)
            pc::VgaWrite(static_cast<uint16_t>((ch % 16) * 80 * 20 + y * 80 + ch % 80), 0xFF);
        // Timer channel 2 is set to a square wave and takes its divisor low byte first: 'j' gives
        // 0x106A. Bits 0 and 1 of port 61h then open the timer gate and the speaker, and clearing
        // them ends the tone. Pitch and length both depend on the key, so a changed key shows in
        // the sounds.
        pc::Out(0x43, 0xB6);
        pc::Out(0x42, ch);
        pc::Out(0x42, 0x10);
        pc::Out(0x61, 3);
        pc::DelayMs(ch);
        pc::Out(0x61, 0);
    }
}

// A file that cannot be opened gives an empty string rather than an error, so a caller has to
// check for that itself.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Script, SameScriptGivesTheSameScreensAndSounds) {
    const std::string script = "type jigsaw\nscreenshot one\nsleep 300\ntype 16\nscreenshot two\n";
    std::string shots[2][2], tones[2];
    for (int run = 0; run < 2; ++run) {
        // A new machine for each run, so neither clock, screen nor keyboard state carries over
        // from the first to the second.
        TestMachine m;
        m.Host().SetCaptureDir(m.Dir());
        ASSERT_TRUE(m.Script(script));
        testing::internal::CaptureStderr();
        EXPECT_EQ(m.Run(Painter), 125);
        testing::internal::GetCapturedStderr();
        shots[run][0] = Slurp(m.Dir() + "/one.png");
        shots[run][1] = Slurp(m.Dir() + "/two.png");
        tones[run] = Slurp(m.Dir() + "/tones.log");
        EXPECT_EQ(m.Host().ScreenshotsWritten(), 2);
    }
    // Without this, two missing files would compare as equal. The next check shows that the later
    // keys really changed the picture, so the comparisons between runs mean something.
    EXPECT_FALSE(shots[0][0].empty());
    EXPECT_NE(shots[0][0], shots[0][1]);
    EXPECT_EQ(shots[0][0], shots[1][0]);
    EXPECT_EQ(shots[0][1], shots[1][1]);
    EXPECT_EQ(tones[0], tones[1]);
    EXPECT_EQ(std::count(tones[0].begin(), tones[0].end(), '\n'), 16);  // 8 keys, on and off
}

}  // namespace
