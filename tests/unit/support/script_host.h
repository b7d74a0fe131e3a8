// script_host.h: a headless host for the input and toolkit tests: a virtual clock and a queue
// of player steps (keys, pointer moves, button presses, pauses) handed over one at a time when
// the program polls and finds nothing new; plus a fixture that boots a machine with graphics.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/fatal.h"
#include "dosutil/dosutil.h"
#include "input/kbdhook.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "support/keys.h"
#include "toolkit/objects.h"

namespace toolkittest {

// Set-1 make codes used by the tests (Up without its grey prefix: the keypad's 8).
constexpr uint8_t kEsc = testkeys::Make("Esc"), kEnter = testkeys::Make("Enter"),
                  kSpace = testkeys::Make("Space"), kLeftShift = testkeys::Make("Shift"),
                  kCtrl = testkeys::Make("Ctrl"), kAlt = testkeys::Make("Alt"),
                  kCapsLock = testkeys::Make("CapsLock"), kNumLock = testkeys::Make("NumLock"),
                  kUp = testkeys::Make("Up"), kKeyY = testkeys::Make("y"), kKeyN = testkeys::Make("n"),
                  kKeyA = testkeys::Make("a");

class ScriptHost : public pc::Host {
public:
    struct Step {
        enum Kind : uint8_t { Scan, Move, Down, Up, UpWhenSeen, Sleep, Call, Close } kind;
        int a = 0, b = 0;
    };

    uint64_t NowUs() override { return now_; }

    bool NextEvent(pc::HostEvent& event) override {
        if (ready_.empty()) return false;
        event = ready_.front();
        ready_.pop_front();
        return true;
    }

    void Wait(uint64_t deadlineUs, bool wakeOnInput, bool idle) override {
        ++waits_;
        if (now_ > kRunaway) {
            std::fprintf(stderr, "script host: the program never finished (%zu steps left)\n", steps_.size());
            std::abort();
        }
        if (idle && ready_.empty() && TakeStep()) {
            if (wakeOnInput && !ready_.empty()) return;
        }
        // A poll that found nothing lets a millisecond pass; a wait goes to its deadline.
        if (idle && deadlineUs > now_ + 1000) deadlineUs = now_ + 1000;
        if (deadlineUs > now_ && deadlineUs != UINT64_MAX) {
            now_ = deadlineUs;
        } else {
            now_ += 1000;
        }
    }

    void Present(const pc::Frame& frame) override {
        ++presents_;
        if (frame.textMode) return;
        bool black = true;
        for (uint32_t c : frame.rgb) black = black && c == 0;
        if (black) ++blackFrames;
    }
    void Tone(double hz) override { tones.push_back(hz); }

    // Player steps, in order.
    void Key(uint8_t make) {
        steps_.push_back({Step::Scan, make});
        steps_.push_back({Step::Scan, make | 0x80});
    }
    void KeyDown(uint8_t make) { steps_.push_back({Step::Scan, make}); }
    void KeyUp(uint8_t make) { steps_.push_back({Step::Scan, make | 0x80}); }
    void MoveTo(int x, int y) { steps_.push_back({Step::Move, x, y}); }
    void Press(int button) { steps_.push_back({Step::Down, button}); }
    void Release(int button) { steps_.push_back({Step::Up, button}); }
    // Press, and let go once the program has seen the button down.
    void Click(int button) {
        steps_.push_back({Step::Down, button});
        steps_.push_back({Step::UpWhenSeen, button});
    }
    void ClickAt(int x, int y, int button = 0) {
        MoveTo(x, y);
        Click(button);
    }
    void SleepMs(int ms) { steps_.push_back({Step::Sleep, ms}); }
    // The window's close box.
    void CloseBox() { steps_.push_back({Step::Close}); }
    // The close box at once: delivered at the machine's next service, whatever call that is.
    void CloseBoxNow() {
        pc::HostEvent e;
        e.type = pc::HostEvent::Type::CloseRequest;
        ready_.push_back(e);
    }
    // Runs `what` when the program next polls idly (to look at the screen meanwhile).
    void Then(std::function<void()> what) {
        calls_.push_back(std::move(what));
        steps_.push_back({Step::Call, static_cast<int>(calls_.size() - 1)});
    }

    bool StepsLeft() const { return !steps_.empty() || !ready_.empty(); }
    size_t StepCount() const { return steps_.size() + ready_.size(); }
    uint64_t waits() const { return waits_; }

    std::vector<double> tones;
    int blackFrames = 0;  // frames shown with every colour black

private:
    static constexpr uint64_t kRunaway = 4ULL * 3600 * 1000 * 1000;  // four virtual hours

    bool TakeStep() {
        if (steps_.empty()) return false;
        Step& s = steps_.front();
        pc::HostEvent e;
        switch (s.kind) {
            case Step::Scan:
                e.type = pc::HostEvent::Type::ScanCode;
                e.code = static_cast<uint8_t>(s.a);
                break;
            case Step::Move:
                e.type = pc::HostEvent::Type::PointerMove;
                e.x = s.a;
                e.y = s.b;
                break;
            case Step::Down:
            case Step::Up:
                e.type = pc::HostEvent::Type::Button;
                e.button = static_cast<uint8_t>(s.a);
                e.down = s.kind == Step::Down;
                break;
            case Step::UpWhenSeen:
                seen_ |= pc::TakeButtonsSeen();
                if ((seen_ & (1u << s.a)) == 0) return false;
                seen_ = static_cast<uint8_t>(seen_ & ~(1u << s.a));
                e.type = pc::HostEvent::Type::Button;
                e.button = static_cast<uint8_t>(s.a);
                e.down = false;
                break;
            case Step::Close:
                e.type = pc::HostEvent::Type::CloseRequest;
                break;
            case Step::Call: {
                auto what = calls_[static_cast<size_t>(s.a)];
                steps_.pop_front();
                what();
                return TakeStep();
            }
            case Step::Sleep:
                if (sleepUntil_ == 0) {
                    sleepUntil_ = now_ + static_cast<uint64_t>(s.a) * 1000;
                    return false;
                }
                if (now_ < sleepUntil_) return false;
                sleepUntil_ = 0;
                steps_.pop_front();
                return TakeStep();
        }
        if (s.kind == Step::Down) pc::TakeButtonsSeen();  // what was seen before does not count
        steps_.pop_front();
        ready_.push_back(e);
        return true;
    }

    uint64_t now_ = 0;
    uint64_t waits_ = 0;
    uint64_t presents_ = 0;
    uint64_t sleepUntil_ = 0;
    uint8_t seen_ = 0;
    std::deque<Step> steps_;
    std::vector<std::function<void()>> calls_;
    std::deque<pc::HostEvent> ready_;
};

// The input modules' start routines, in the program's order.
inline void StartInputModules() {
    StartKeyboardHooks();
    StartDosUtil();
    StartMouse();
    StartKeyboard();
}

// The 640 x 350 VGA mode, cleared, with the toolkit in the dialogs' colours and the pointer
// free over the whole screen.
inline void StartToolkitScreen() {
    StartGraphicsStartup();
    RegisterDriver();
    GraphDriver = VGA;
    GraphMode = 1;
    InitGraphics();
    NoteVideoMode();
    SetColourScheme(0);
    ToolkitStart();
    ClearDevice();
    SetMouseWindow(0, 0, MaxX, MaxY);
}

// Palette index of the visible screen at (x, y).
inline uint8_t VisiblePixel(int x, int y) {
    const pc::Frame& f = pc::CurrentFrame();
    return f.pixels[static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x)];
}

// A fresh machine with the input modules started (no graphics).
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Boot(true); }

    void Boot(bool mouse) {
        pc::Config config;
        config.mouseDriver = mouse;
        pc::Boot(config, host);
        StartInputModules();
    }

    ScriptHost host;
};

// A booted machine in the 640 x 350 graphics mode with the toolkit started.
class GraphicsTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        StartGraphics();
    }

    static void StartGraphics() { StartToolkitScreen(); }

    static int Pixel(int x, int y) { return VisiblePixel(x, y); }
    // The whole visible screen.
    static std::vector<uint8_t> Screen() {
        const pc::Frame& f = pc::CurrentFrame();
        return std::vector<uint8_t>(f.pixels,
                                    f.pixels + static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
    }
    // A screen that is not all one colour: stripes of every index.
    static void Scenery() {
        for (int i = 0; i < 16; ++i) {
            SetFillStyle(SolidFill, i);
            Bar(i * 40, 0, i * 40 + 39, MaxY);
        }
        SetColor(15);
        for (int y = 0; y <= MaxY; y += 7) Line(0, y, MaxX, MaxY - y);
    }
};

}  // namespace toolkittest
