// toolkit_fixture.h: the input, toolkit and dialog tests' fixtures: a machine with the input
// modules started, or with graphics and the toolkit too; the player's steps go to its TestHost.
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
#include "support/fixture.h"
#include "support/keys.h"
#include "support/test_host.h"
#include "toolkit/objects.h"

namespace toolkittest {

// Set-1 make codes used by the tests (Up without its grey prefix: the keypad's 8).
constexpr uint8_t kEsc = testkeys::Make("Esc"), kEnter = testkeys::Make("Enter"),
                  kSpace = testkeys::Make("Space"), kLeftShift = testkeys::Make("Shift"),
                  kCtrl = testkeys::Make("Ctrl"), kAlt = testkeys::Make("Alt"),
                  kCapsLock = testkeys::Make("CapsLock"), kNumLock = testkeys::Make("NumLock"),
                  kUp = testkeys::Make("Up"), kKeyY = testkeys::Make("y"), kKeyN = testkeys::Make("n"),
                  kKeyA = testkeys::Make("a");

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
    picture::g.GraphDriver = VGA;
    picture::g.GraphMode = 1;
    InitGraphics();
    NoteVideoMode();
    SetColourScheme(0);
    ToolkitStart();
    ClearDevice();
    SetMouseWindow(0, 0, picture::g.MaxX, picture::g.MaxY);
}

// Palette index of the visible screen at (x, y).
inline uint8_t VisiblePixel(int x, int y) {
    const pc::Frame& f = pc::CurrentFrame();
    return f.pixels[static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x)];
}

// A fresh machine with the input modules started (no graphics).
class InputTest : public MachineFixture {
protected:
    void SetUp() override { Boot(true); }

    void Boot(bool mouse) {
        mouse_ = mouse;
        BootMachine();
        StartInputModules();
    }
    void Defaults(pc::Config& config) override { config.mouseDriver = mouse_; }

private:
    bool mouse_ = true;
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
            Bar(i * 40, 0, i * 40 + 39, picture::g.MaxY);
        }
        SetColor(15);
        for (int y = 0; y <= picture::g.MaxY; y += 7) Line(0, y, picture::g.MaxX, picture::g.MaxY - y);
    }
};

}  // namespace toolkittest
