// test_host.h: the one stand-in host of the unit tests: the headless back end (its virtual
// clock, its queue and its script stepping), with the player's steps given one call each.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "backends/headless/headless_host.h"
#include "platform/host.h"

// The headless back end with the player's steps given one call each: each is delivered at
// the first poll that finds nothing new after the step before it, as a script's steps are,
// and the program waits on when they are used up. Frames are counted, black ones apart.
class TestHost : public headless::HeadlessHost {
public:
    TestHost() { SetOpenEnded(true); }

    bool ShowsFrames() const override { return true; }
    void Present(const pc::Frame& frame) override {
        if (frame.textMode) return;
        bool black = true;
        for (uint32_t c : frame.rgb) black = black && c == 0;
        if (black) ++blackFrames;
    }

    // Player steps, in order.
    void Key(uint8_t make) { Codes({make, static_cast<uint8_t>(make | 0x80)}); }
    void KeyDown(uint8_t make) { Codes({make}); }
    void KeyUp(uint8_t make) { Codes({static_cast<uint8_t>(make | 0x80)}); }
    void MoveTo(int x, int y) {
        pc::HostEvent e;
        e.type = pc::HostEvent::Type::PointerMove;
        e.x = x;
        e.y = y;
        Phases({Phase(e)});
    }
    void Press(int button) { Phases({Button(button, true)}); }
    void Release(int button) { Phases({Button(button, false)}); }
    // Press, and let go once the program has seen the button down.
    void Click(int button) {
        headless::ScriptStep::Phase up = Button(button, false);
        up.clearSeen = 0;
        up.waitSeen = static_cast<uint8_t>(1u << button);
        Phases({Button(button, true), up});
    }
    void ClickAt(int x, int y, int button = 0) {
        MoveTo(x, y);
        Click(button);
    }
    void SleepMs(int ms) {
        headless::ScriptStep step;
        step.kind = headless::ScriptStep::Kind::Sleep;
        step.sleepMs = static_cast<uint64_t>(ms);
        AddStep(std::move(step));
    }
    // The window's close box.
    void CloseBox() {
        pc::HostEvent e;
        e.type = pc::HostEvent::Type::CloseRequest;
        Phases({Phase(e)});
    }
    // The close box at once: delivered at the machine's next service, whatever call that is.
    void CloseBoxNow() { QueueClose(); }
    // Runs `what` when the program next polls idly (to look at the screen meanwhile).
    void Then(std::function<void()> what) {
        headless::ScriptStep step;
        step.kind = headless::ScriptStep::Kind::Call;
        step.call = std::move(what);
        AddStep(std::move(step));
    }

    bool StepsLeft() const { return StepsOrInputLeft(); }
    // A key press not yet handed to the program (its release may still be on its way).
    bool KeysLeft() const {
        for (const pc::HostEvent& e : InputLeft())
            if (e.type == pc::HostEvent::Type::ScanCode && (e.code & 0x80) == 0) return true;
        return false;
    }
    // The input events still to come (a key is two: its make and its break code).
    size_t StepCount() const { return InputLeft().size(); }

    int blackFrames = 0;  // frames shown with every colour black

private:
    static headless::ScriptStep::Phase Phase(const pc::HostEvent& e) {
        headless::ScriptStep::Phase p;
        p.events.push_back(e);
        return p;
    }
    // A press clears what the program saw before, so a click waits for this press.
    static headless::ScriptStep::Phase Button(int button, bool down) {
        if (button != 0 && button != 1) {
            // A set-1 code given as a button: keys go through Key.
            std::fprintf(stderr, "TestHost: no mouse button %d\n", button);
            std::abort();
        }
        pc::HostEvent e;
        e.type = pc::HostEvent::Type::Button;
        e.button = static_cast<uint8_t>(button);
        e.down = down;
        headless::ScriptStep::Phase p = Phase(e);
        if (down) p.clearSeen = static_cast<uint8_t>(1u << button);
        return p;
    }
    void Phases(std::vector<headless::ScriptStep::Phase> phases) {
        headless::ScriptStep step;
        step.phases = std::move(phases);
        AddStep(std::move(step));
    }
    // Each code a phase of its own, as ScanCode steps of a script are.
    void Codes(std::initializer_list<uint8_t> codes) {
        std::vector<headless::ScriptStep::Phase> phases;
        for (uint8_t c : codes) {
            pc::HostEvent e;
            e.type = pc::HostEvent::Type::ScanCode;
            e.code = c;
            phases.push_back(Phase(e));
        }
        Phases(std::move(phases));
    }
};
