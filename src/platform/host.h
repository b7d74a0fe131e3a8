// host.h: the one seam between the machine and whatever shows it (a window, a test run, a page).
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// One input event from the host. Keys arrive as PC set-1 scan code bytes, one event a
// byte (a grey key is E0h then its code; a break code has bit 7 set), exactly as the
// keyboard controller would hand them to INT 09h.
struct HostEvent {
    enum class Type : uint8_t {
        ScanCode,     // code = one set-1 byte
        PointerMove,  // x, y = screen pixels of the visible mode (may lie outside; the driver clamps)
        Button,       // button 0 left, 1 right; down = pressed
        CloseRequest  // the window's close box: the machine asks the program to confirm
    };
    Type type = Type::ScanCode;
    uint8_t code = 0;
    uint8_t button = 0;
    bool down = false;
    int x = 0;
    int y = 0;
    uint64_t timeUs = 0;  // host time stamp, for latency figures
};

// The mouse driver's pointer as the host must draw it over the screen (never into the planes).
struct PointerImage {
    bool visible = false;
    int x = 0, y = 0;              // pointer position in screen pixels
    int hotX = 0, hotY = 0;        // hot spot inside the 16 x 16 shape
    uint16_t screenMask[16] = {};  // AND mask, one row a word, bit 15 leftmost
    uint16_t cursorMask[16] = {};  // XOR mask
};

// What the screen shows: palette indices of the visible page, the palette, the pointer.
struct Frame {
    bool textMode = false;  // true: show `text` as a DOS text screen instead of pixels
    int width = 640;
    int height = 350;                 // 350 or 480 in graphics
    const uint8_t* pixels = nullptr;  // width x height palette indices, row after row
    uint32_t rgb[16] = {};            // 0xRRGGBB of each index, from the attribute palette registers
    PointerImage pointer;
    const std::string* text = nullptr;  // text mode: what standard output wrote, lines joined by '\n'
    uint64_t generation = 0;            // changes whenever the pixels or palette changed
};

// Implemented by each back end. Single-threaded: every call comes from the machine on the
// program's own thread, and every wait is a call here, so a browser back end can yield.
class Host {
public:
    virtual ~Host() = default;

    // Microseconds on the host's clock (real on the desktop, virtual in a test run).
    virtual uint64_t NowUs() = 0;

    // Takes the next queued host event; false when there is none.
    virtual bool NextEvent(HostEvent& event) = 0;

    // Blocks until `deadlineUs`; with `wakeOnInput`, returns as soon as a host event is queued.
    // `idle` is true when the program polled and found nothing new (a headless host delivers
    // its next script step there, or moves its clock by a small step).
    virtual void Wait(uint64_t deadlineUs, bool wakeOnInput, bool idle) = 0;

    // The screen changed (pixels, palette, mode or pointer). The host may show it now or later;
    // `frame` is valid only during the call.
    virtual void Present(const Frame& frame) = 0;
    // False for a host that shows no screen (a test run): the machine then makes no frames for
    // it, and the host asks CurrentFrame() when it wants one, as for a screenshot.
    virtual bool ShowsFrames() const { return true; }

    // The speaker: a square wave of `hz`, or silence for 0.
    virtual void Tone(double hz) = 0;

    // The program has ended; the host may show the final text screen until a key or a close.
    virtual void ProgramEnded(int exitCode) { (void)exitCode; }
};

}  // namespace pc
