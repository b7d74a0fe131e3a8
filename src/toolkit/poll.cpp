// poll.cpp: PollEvent and the idle screen blanker on the timer tick.
#include "toolkit/poll.h"

#include "dosutil/dosutil.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/interrupts.h"
#include "toolkit/state.h"

using toolkit::g;

const PaletteRecord BlackPalette = {17, {}};

namespace {

// A picture's colours are written straight to the palette registers, so the graphics
// library's palette need not be what the screen shows. What interrupts a loop (the black
// screen, the questions of a window being closed) gives the registers back as it found them.
struct ShownColours {
    uint8_t registers[16];
    ShownColours() {
        for (int i = 0; i < 16; ++i) registers[i] = pc::PaletteRegister(i);
    }
    void GiveBack() const {
        for (int i = 0; i < 16; ++i)
            if (pc::PaletteRegister(i) != registers[i])
                SetPaletteRegister(static_cast<uint8_t>(i), registers[i]);
    }
};

void RestartCountdown() {
    pc::Cli();
    g.IdleCountdown = IdleDelay;
    pc::Sti();
}

// Waits, with the screen black, for a button, a key or any change of the shift state; the
// waking event is consumed so the caller never sees it. The close box wakes it too, and its
// question is then asked on the screen it woke to.
void WaitForWakeUp() {
    const uint8_t shift = pc::PeekB(0x40, 0x17);
    bool left = false, right = false, key = false;
    for (;;) {
        GetMouseButtons(left, right);
        key = KeyReady();
        if (left || right || key || pc::PeekB(0x40, 0x17) != shift) break;
        if (pc::CloseRequestPending()) break;
    }
    if (key) {
        GetKeyToLast();
    } else if (left || right) {
        WaitMouseRelease(3);
    }
    RestartCountdown();
}

// A copy runs, so a handler that replaces itself is not destroyed while it runs.
void RunWindowCloseHandler() {
    const std::function<void()> handler = g.WindowCloseHandler;
    handler();
}

}  // namespace

bool AnswerWindowClose() {
    if (!g.WindowCloseHandler || !pc::TakeCloseRequest()) return false;
    RunWindowCloseHandler();
    return true;
}

void PollEvent(bool& left, bool& right, bool& key, bool wait) {
    for (;;) {
        GetMouseButtons(left, right);
        key = KeyReady();
        if (g.WindowCloseHandler && pc::TakeCloseRequest()) {
            // Asked before anything else; a key already typed stays for the questions. The
            // questions free the pointer: a window that kept it inside gets it kept again.
            const ShownColours shown;
            MouseWindowRect limits{};
            const bool confined = CurrentMouseWindow(limits);
            RunWindowCloseHandler();
            shown.GiveBack();
            if (confined) SetMouseWindow(limits.x1, limits.y1, limits.x2, limits.y2);
            left = right = key = false;
            if (!wait) break;
            continue;
        }
        if (g.BlankRequest) {
            HideMouse();
            GetPalette(g.BlankSavedPalette);
            const ShownColours shown;
            SetAllPalette(BlackPalette);
            WaitForWakeUp();
            SetAllPalette(g.BlankSavedPalette);
            shown.GiveBack();
            left = right = key = false;
            g.BlankRequest = false;
            ShowMouse();
        }
        if (left || right || key || !wait) break;
    }
    if (left || right || key) RestartCountdown();
    if (key) GetKeyEx(input::g.LastKey, input::g.LastKeyExtended);
}

void IdleTimer(pc::Regs& regs) {
    pc::Cli();
    if (g.IdleCountdown > 0) {
        g.IdleCountdown = static_cast<uint16_t>(g.IdleCountdown - 1);
        if (g.IdleCountdown == 0) g.BlankRequest = true;
    }
    pc::Sti();
    if (g.SavedTimerVector.handler != nullptr) pc::CallVector(g.SavedTimerVector, regs);
}

void InstallIdleTimer() {
    RestartCountdown();
    g.BlankRequest = false;
    pc::SetVector(pc::kIntUserTick, pc::Vector{&IdleTimer});
}
