// mousedrv.cpp: the INT 33h mouse driver over the host's pointer.
#include <algorithm>
#include <cstring>

#include "platform/internal.h"
#include "platform/interrupts.h"

namespace pc {

namespace detail {

namespace {

// The driver's own pointer until the program sets one: an arrow, hot spot at its tip.
constexpr uint16_t kArrowScreen[16] = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                                       0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC7F};
constexpr uint16_t kArrowCursor[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                                       0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

// Every mode other than 10h and 12h counts as text here, so in all of those positions snap to
// cells.
bool TextMode() {
    return S().videoMode != 0x10 && S().videoMode != 0x12;
}
// Mouse units, not pixels of the mode: the driver's range is 640 across in every mode, so a text
// column is 8 units wide.
int ScreenWidth() {
    return 640;
}
int ScreenHeight() {
    const uint8_t m = S().videoMode;
    return m == 0x12 ? 480 : m == 0x10 ? 350 : 200;
}

// A hidden pointer changes nothing on screen, so its moves leave the generation alone; kShow bumps
// it when the pointer appears.
void PointerChanged() {
    if (S().mouse.showCount >= 0) ++S().mouse.pointerGeneration;
}

// Keeps the position inside the limits; text modes move in whole cells.
void Place(int x, int y) {
    MouseState& m = S().mouse;
    // std::clamp needs min <= max, which the limit calls in Int33 keep by swapping reversed
    // bounds.
    x = std::clamp(x, m.minX, m.maxX);
    y = std::clamp(y, m.minY, m.maxY);
    if (TextMode()) {
        // Rounds down to a multiple of 8, after the clamp: 639 becomes 632, the left edge of the
        // last column.
        x &= ~7;
        y &= ~7;
    }
    if (x != m.x || y != m.y) {
        m.x = x;
        m.y = y;
        PointerChanged();
    }
}

void FullScreenLimits() {
    MouseState& m = S().mouse;
    m.minX = 0;
    m.maxX = ScreenWidth() - 1;
    m.minY = 0;
    m.maxY = ScreenHeight() - 1;
}

void DriverReset() {
    MouseState& m = S().mouse;
    // Must come before showCount drops to -1, since from then on PointerChanged ignores the move
    // below.
    if (m.showCount >= 0) ++m.pointerGeneration;
    m.showCount = -1;
    // The limits go first because Place clamps to them; in text mode the centre 320,100 then lands
    // on 320,96.
    FullScreenLimits();
    m.x = -1;
    Place(ScreenWidth() / 2, ScreenHeight() / 2);
    m.hotX = m.hotY = 0;
    std::memcpy(m.screenMask, kArrowScreen, sizeof m.screenMask);
    std::memcpy(m.cursorMask, kArrowCursor, sizeof m.cursorMask);
    // Only the counts are cleared: a button held during the reset stays down in m.buttons.
    for (int b = 0; b < 2; ++b) m.pressCount[b] = m.releaseCount[b] = 0;
}

}  // namespace

// Wipes all mouse state, held buttons included, unlike DriverReset alone. The config and video
// mode must already be set, as both are read here.
void MouseReset() {
    MouseState& m = S().mouse;
    m = MouseState{};
    m.installed = S().config.mouseDriver;
    DriverReset();
}

// Limits set by the program are dropped for the new mode's full screen, and the old position is
// pulled inside: y 400 from mode 12h becomes 349 in mode 10h.
void MouseModeChanged() {
    MouseState& m = S().mouse;
    FullScreenLimits();
    Place(m.x, m.y);
    ++m.pointerGeneration;
}

void MouseHostMove(int x, int y) {
    if (!S().mouse.installed) return;
    Place(x, y);
}

void MouseHostButton(int button, bool down) {
    MouseState& m = S().mouse;
    if (!m.installed || button < 0 || button > 1) return;
    const uint8_t bit = static_cast<uint8_t>(1 << button);
    const bool was = (m.buttons & bit) != 0;
    // Only a change of state counts, so a repeated down report adds no second press.
    if (was == down) return;
    if (down) {
        m.buttons |= bit;
        ++m.pressCount[button];
        // The position is kept from the moment of the press, so kPressData can report it after the
        // pointer has moved on.
        m.pressX[button] = m.x;
        m.pressY[button] = m.y;
    } else {
        m.buttons = static_cast<uint8_t>(m.buttons & ~bit);
        ++m.releaseCount[button];
        m.releaseX[button] = m.x;
        m.releaseY[button] = m.y;
    }
}

void Int33(Regs& r) {
    MouseState& m = S().mouse;
    switch (r.ax) {
        case mouse::kReset:
        case mouse::kSoftwareReset:
            DriverReset();
            r.ax = 0xFFFF;
            r.bx = 2;
            return;
        case mouse::kShow:
            // The count never rises above 0, while hides nest: after two hides (-2) it takes two
            // shows to bring the pointer back.
            if (m.showCount < 0) {
                ++m.showCount;
                if (m.showCount == 0) ++m.pointerGeneration;
            }
            return;
        case mouse::kHide:
            if (m.showCount == 0) ++m.pointerGeneration;
            --m.showCount;
            return;
        case mouse::kPositionAndButtons: {
            // A read that finds nothing new is the program waiting: let the host run.
            if (m.x == m.lastX && m.y == m.lastY && m.buttons == m.lastButtons) Idle();
            // Stored after the possible Idle, so a move that arrived during the wait is returned
            // by this same call and the next read compares with what the program really got.
            m.lastX = m.x;
            m.lastY = m.y;
            m.lastButtons = m.buttons;
            m.seenDown |= m.buttons;
            r.bx = m.buttons;
            r.cx = static_cast<uint16_t>(m.x);
            r.dx = static_cast<uint16_t>(m.y);
            return;
        }
        case mouse::kSetPosition:
            // Read as signed: FFFFh is -1 and clamps to the low limit, not the high one.
            Place(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
            return;
        case mouse::kPressData:
        case mouse::kReleaseData: {
            const int b = r.bx == 1 ? 1 : 0;
            // Decided before r.ax is overwritten with the button state on the next line.
            const bool press = r.ax == mouse::kPressData;
            r.ax = m.buttons;
            r.bx = press ? m.pressCount[b] : m.releaseCount[b];
            r.cx = static_cast<uint16_t>(press ? m.pressX[b] : m.releaseX[b]);
            r.dx = static_cast<uint16_t>(press ? m.pressY[b] : m.releaseY[b]);
            (press ? m.pressCount[b] : m.releaseCount[b]) = 0;
            m.seenDown |= m.buttons;
            return;
        }
        case mouse::kHorizontalLimits:
        case mouse::kVerticalLimits: {
            int lo = static_cast<int16_t>(r.cx), hi = static_cast<int16_t>(r.dx);
            if (lo > hi) std::swap(lo, hi);
            if (r.ax == mouse::kHorizontalLimits) {
                m.minX = lo;
                m.maxX = hi;
            } else {
                m.minY = lo;
                m.maxY = hi;
            }
            // A pointer outside the new limits moves to the nearest edge at once.
            Place(m.x, m.y);
            return;
        }
        case mouse::kGraphicsPointer:
            m.hotX = static_cast<int16_t>(r.bx);
            m.hotY = static_cast<int16_t>(r.cx);
            // With a null pointer only the hot spot changes and the current masks stay.
            if (r.ptr) {
                const auto* bytes = static_cast<const uint8_t*>(r.ptr);
                for (int i = 0; i < 16; ++i) {
                    // The block is 64 bytes, 16 screen mask words and then 16 cursor mask words,
                    // low byte first: FFh, 3Fh gives 3FFFh.
                    m.screenMask[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
                    m.cursorMask[i] = static_cast<uint16_t>(bytes[32 + 2 * i] | (bytes[32 + 2 * i + 1] << 8));
                }
            }
            ++m.pointerGeneration;
            return;
        case mouse::kVersion:
            r.bx = 0x0626;
            r.cx = 0x0400;
            return;
        default:
            return;
    }
}

}  // namespace detail

// Int33 gathers these bits in its position and press/release calls, not when the host reports the
// button.
uint8_t TakeButtonsSeen() {
    const uint8_t v = detail::S().mouse.seenDown;
    detail::S().mouse.seenDown = 0;
    return v;
}

}  // namespace pc
