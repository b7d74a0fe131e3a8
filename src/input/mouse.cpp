// mouse.cpp: the mouse through the INT 33h driver, its 26 pointer shapes and the two stacks.
#include "input/mouse.h"

#include <array>
#include <string_view>

#include "dosutil/dosutil.h"
#include "platform/interrupts.h"
#include "platform/machine.h"

using input::g;

namespace {

// Shapes drawn as 16 rows of 16 characters: '.' leaves the screen, 'X' black, 'o' white,
// '~' inverts what is beneath. Short rows and missing rows are transparent.
constexpr CursorShapeType FromArt(std::array<std::string_view, 16> rows, int16_t hotX, int16_t hotY) {
    // Each pixel is a pair of bits that the driver applies as AND with the screen mask, then XOR
    // with the cursor mask: 1 and 0 keep the screen, 0 and 0 give black, 0 and 1 give white, 1 and
    // 1 invert.
    CursorShapeType s{};
    for (size_t r = 0; r < 16; ++r) {
        // A row starts out transparent and characters only change their own bit, so whatever a
        // short row leaves out stays transparent. "XooX" ends as screen 0x0FFF and cursor 0x6000:
        // four pixels cut out, the middle two white.
        uint16_t screen = 0xFFFF, cursor = 0;
        for (size_t c = 0; c < 16 && c < rows[r].size(); ++c) {
            // Column 0 is the highest bit, because the leftmost pixel of a mask word is its most
            // significant bit; column 3 gives 0x1000.
            const uint16_t bit = static_cast<uint16_t>(0x8000u >> c);
            switch (rows[r][c]) {
                case 'X':
                    screen = static_cast<uint16_t>(screen & ~bit);
                    break;
                case 'o':
                    screen = static_cast<uint16_t>(screen & ~bit);
                    cursor |= bit;
                    break;
                case '~':
                    // The screen bit stays 1 here, unlike for 'o': the old pixel must survive the
                    // AND for the XOR to flip it.
                    cursor |= bit;
                    break;
                default:
                    break;
            }
        }
        s.screenMask[r] = screen;
        s.cursorMask[r] = cursor;
    }
    s.hotX = hotX;
    s.hotY = hotY;
    return s;
}

// BIOS modes 0 to 3 and 7 are the text modes; Convert turns pixels into cells for these alone.
bool TextMode(uint8_t mode) {
    return mode <= 3 || mode == 7;
}

// Driver coordinates to the program's: text cells from 1, half x in mode 13h, else pixels.
void Convert(int16_t& x, int16_t& y) {
    if (TextMode(g.MouseVideoMode)) {
        // The driver counts 8 units to a cell in text modes, from 0. The division drops the place
        // inside the cell: x 0 to 7 is column 1, and x 632 is column 80.
        x = static_cast<int16_t>(x / 8 + 1);
        y = static_cast<int16_t>(y / 8 + 1);
    } else if (g.MouseVideoMode == 0x13) {
        // The driver counts 640 units across the 320 pixels of mode 13h, so 639 becomes 319. The y
        // value already matches the lines and is left alone.
        x = static_cast<int16_t>(x / 2);
    }
}

// The way back from Convert's halving, for x values handed to the driver: in mode 13h, 160 goes
// out as 320. Other modes pass x through unchanged.
int16_t ScaleX(int16_t x) {
    return g.MouseVideoMode == 0x13 ? static_cast<int16_t>(x * 2) : x;
}

// INT 33h function 03h: position and buttons; the position is kept in MouseX, MouseY only
// when `store` is set.
uint16_t ReadState(bool store = true) {
    pc::Regs r;
    r.ax = pc::mouse::kPositionAndButtons;
    pc::Intr(pc::kIntMouse, r);
    if (store) {
        int16_t x = static_cast<int16_t>(r.cx), y = static_cast<int16_t>(r.dx);
        // Conversion comes before the store, so MouseX and MouseY hold program coordinates and
        // never raw driver units from this read.
        Convert(x, y);
        g.MouseX = x;
        g.MouseY = y;
    }
    // The button bits come back whether or not the position was stored: bit 0 is the left button,
    // bit 1 the right.
    return r.bx;
}

void NoMousePosition() {
    g.MouseX = -1;
    g.MouseY = -1;
}

}  // namespace

// An entry's place in the table is its shape number less one, so a new shape belongs at the end,
// with kCursorShapeCount raised; one put in between would renumber those after it. The last two
// figures of an entry are the hot spot's column and row, counted from 0 at the top left.
const CursorShapeType CursorShapes[kCursorShapeCount] = {
    // 1 arrow
    {{0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF,
      0xF87F, 0xF87F, 0xFC7F},
     {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600,
      0x0300, 0x0300, 0x0000},
     0,
     0},
    // 2 pointing hand
    FromArt({"XXX", "XooX", "XoooX", "XooooX", "XoooooXX", "XoooooooX", "XooooooooX", "XoooooooooX",
             "XooooooooX", "XXooooooX", ".XooooooX", ".XoooooX", "..XooooX", "..XXXXXX"},
            0, 0),
    // 3 hourglass
    FromArt({"..XXXXXXXXXXXX", "..XooooooooooX", "...XooooooooX", "....XooooooX", ".....XooooX", "......XooX",
             ".......XX", "......XooX", ".....XooooX", "....XooooooX", "...XooooooooX", "..XooooooooooX",
             "..XXXXXXXXXXXX"},
            7, 6),
    // 4 diagonal cross
    FromArt({"XX...........XX", "XoX.........XoX", ".XoX.......XoX", "..XoX.....XoX", "...XoX...XoX",
             "....XoX.XoX", ".....XoXoX", "......XoX", ".....XoXoX", "....XoX.XoX", "...XoX...XoX",
             "..XoX.....XoX", ".XoX.......XoX", "XoX.........XoX", "XX...........XX"},
            7, 7),
    // 5 tick
    FromArt({"", "", "", "............XX", "...........XoX", "..........XoX", ".........XoX", "XX......XoX",
             "XoX....XoX", ".XoX..XoX", "..XoXXoX", "...XooX", "....XX"},
            0, 0),
    // 6 plus sign
    FromArt({"......XXX", "......XoX", "......XoX", "......XoX", "XXXXXXXoXXXXXXX", "XoooooooooooooX",
             "XXXXXXXoXXXXXXX", "......XoX", "......XoX", "......XoX", "......XXX"},
            7, 4),
    // 7 thin cross-hair
    FromArt({".......X", ".......X", ".......X", ".......X", ".......X", "", "XXXXX.....XXXXX", "",
             ".......X", ".......X", ".......X", ".......X", ".......X"},
            7, 6),
    // 8 ringed cross-hair drawn by inversion
    FromArt({".......~", ".......~", ".....~~~~~", "....~..~..~", "...~...~...~", "...~.......~", ".......~",
             "~~~~~~~.~~~~~~~", ".......~", "...~.......~", "...~...~...~", "....~..~..~", ".....~~~~~",
             ".......~", ".......~"},
            7, 7),
    // 9 exclamation mark
    FromArt({"......XXXX", "......XooX", "......XooX", "......XooX", "......XooX", "......XooX", "......XooX",
             "......XooX", "......XooX", "......XXXX", "", "......XXXX", "......XooX", "......XooX",
             "......XXXX"},
            7, 7),
    // 10 left-right arrow
    FromArt({"", "", "", "...XX.......XX", "..XoX.......XoX", ".XooXXXXXXXXXooX", "XoooooooooooooooX",
             ".XooXXXXXXXXXooX", "..XoX.......XoX", "...XX.......XX"},
            8, 5),
    // 11 question mark
    FromArt({".....XXXXX", "....XoooooX", "...XooXXXooX", "...XoX...XoX", "........XooX", ".......XooX",
             "......XooX", "......XoX", "......XoX", "......XXX", "", "......XXX", "......XoX", "......XXX"},
            7, 5),
    // 12 diskette
    FromArt({"XXXXXXXXXXXXXXX", "XoXooooooooXooX", "XoXooooooooXooX", "XoXooooooooXooX", "XoXXXXXXXXXXooX",
             "XoooooooooooooX", "XoooooooooooooX", "XooXXXXXXXXXooX", "XooXoooooooXooX", "XooXoooooooXooX",
             "XooXoooooooXooX", "XooXoooooooXooX", "XooXoooooooXooX", "XXXXXXXXXXXXXXX"},
            7, 7),
    // 13 pen
    FromArt({"..........XX", ".........XooX", "........XooX", ".......XooX", "......XooX", ".....XooX",
             "....XooX", "...XooX", "..XooX", "..XoX", "..XoX", "...XX", "....X", "....X"},
            4, 13),
    // 14 pencil drawn by inversion
    FromArt(
        {"", "", "", "............~~", "...........~~~~", "..........~~~~", ".........~~~~", "........~~~~",
         ".......~~~~", "......~~~~", ".....~~~~", "....~~~~", "...~~~~", "..~~~", ".~~", "~"},
        0, 15),
    // 15 arrow with a box
    FromArt({"X", "XX", "XoX", "XooX", "XoooX", "XooooX", "XoooooX", "XooooooX", "XoooXXXXXXXXX",
             "XooX.XoooooX", "XoX..XoooooX", "XX...XoooooX", "X....XoooooX", ".....XXXXXXX"},
            0, 0),
    // 16 up-down arrow
    FromArt(
        {"......X", ".....XoX", "....XoooX", "...XoooooX", "..XXXXoXXXX", ".....XoX", ".....XoX", ".....XoX",
         ".....XoX", ".....XoX", "..XXXXoXXXX", "...XoooooX", "....XoooX", ".....XoX", "......X"},
        6, 0),
    // 17 hand
    FromArt({".....XX", "....XooX", "....XooX", "....XooXXX", "....XooXooXX", ".XX.XooXooXoX",
             "XooXXooXooXooX", "XoooXoooooooooX", ".XooooooooooooX", "..XoooooooooooX", "..XooooooooooX",
             "...XoooooooooX", "....XooooooooX", ".....XooooooX", ".....XXXXXXXX"},
            5, 0),
    // 18 half-filled disc
    FromArt({"", ".....XXXXX", "...XXoooooXX", "..XXXXoooooX", ".XXXXXooooooX", ".XXXXXooooooX",
             "XXXXXXoooooooX", "XXXXXXoooooooX", "XXXXXXoooooooX", ".XXXXXooooooX", ".XXXXXooooooX",
             "..XXXXoooooX", "...XXoooooXX", ".....XXXXX"},
            7, 7),
    // 19 tiny diagonal pointer
    FromArt({"XXXX", "XooX", "XoX", "XX.X", "....X"}, 0, 0),
    // 20 small arrow
    FromArt({"X", "XX", "XoX", "XooX", "XoooX", "XooXX", "XXoX", "..XX"}, 0, 0),
    // 21 paint can with a pouring line
    FromArt({"...X", "..XoX", ".XoooXXXX", "XoooXooooX", ".XoXooooooX", "..XooooooooX", "...XooooooooX",
             "....XooooooX", ".....XooooX", "......XooX.X", ".......XX..X", "...........X", "...........X",
             "..........XXX"},
            1, 2),
    // 22 magnifying glass
    FromArt({"...XXXXX", "..XoooooX", ".XoXXXXXoX", "XoX.....XoX", "XoX.....XoX", "XoX.....XoX",
             "XoX.....XoX", ".XoXXXXXoX", "..XoooooXoX", "...XXXXX.XoX", ".........XooX", "..........XooX",
             "...........XooX", "............XX"},
            5, 5),
    // 23 short text cursor
    FromArt({"XX.XX", "..X", "..X", "..X", "..X", "..X", "XX.XX"}, 1, 2),
    // 24 tall text cursor
    FromArt({"XXX.XXX", "...X", "...X", "...X", "...X", "...X", "...X", "...X", "...X", "...X", "...X",
             "...X", "...X", "...X", "XXX.XXX"},
            1, 3),
    // 25 thin plus drawn by inversion
    FromArt({"....~", "....~", "....~", "....~", "~~~~~~~~~", "....~", "....~", "....~", "....~"}, 4, 4),
    // 26 square cross-hair drawn by inversion
    FromArt({"~~~~~~~~~", "~...~...~", "~...~...~", "~...~...~", "~~~~~~~~~", "~...~...~", "~...~...~",
             "~...~...~", "~~~~~~~~~"},
            4, 4),
};

bool DetectMouse() {
    const pc::Vector v = pc::GetVector(pc::kIntMouse);  // as INT 21h function 35h would
    // The interrupt may be called only when somebody answers it: a null vector has no code to run,
    // and a bare IRET would come back with the registers untouched.
    if (v.handler == nullptr || pc::PointsAtIret(v)) return false;
    pc::Regs r;
    // Asking has a side effect: the reset hides the pointer and puts the driver's own shape and
    // limits back, so a call in mid-program undoes what ShowMouse, SetCursorShape and
    // SetMouseWindow did.
    r.ax = pc::mouse::kReset;
    pc::Intr(pc::kIntMouse, r);
    return true;
}

void StartMouse() {
    // This comes first in the start-up because the routines below that call the driver do so only
    // when MousePresent is set.
    g.MousePresent = DetectMouse();
    // Zero depth is all it takes to empty a stack; old entries stay in the arrays but a pop cannot
    // reach them.
    g.shapeDepth = 0;
    g.posDepth = 0;
    g.mouseWindowSet = false;  // the reset gave the driver its own limits
    g.CurrentCursorShape = 1;
    g.MouseX = -1;
    g.MouseY = -1;
    NoteVideoMode();
}

// The driver keeps a count rather than a switch: after two calls of HideMouse it takes two of
// ShowMouse to bring the pointer back. Keep the calls in pairs on every path, early returns
// included.
void ShowMouse() {
    if (!g.MousePresent) return;
    pc::Regs r;
    r.ax = pc::mouse::kShow;
    pc::Intr(pc::kIntMouse, r);
}

void HideMouse() {
    if (!g.MousePresent) return;
    pc::Regs r;
    r.ax = pc::mouse::kHide;
    pc::Intr(pc::kIntMouse, r);
}

// The results pass through the record, so this call also moves MouseX and MouseY, which
// PointerWatch compares and PushMousePos saves.
void GetMousePos(int16_t& x, int16_t& y) {
    if (g.MousePresent) {
        ReadState();
    } else {
        NoMousePosition();
    }
    x = g.MouseX;
    y = g.MouseY;
}

void GetMouseButtons(bool& left, bool& right) {
    if (!g.MousePresent) {
        left = right = false;
        NoMousePosition();
        return;
    }
    // One driver call yields buttons and position together, so after a press MouseX and MouseY
    // tell where the pointer stood at that same look.
    const uint16_t bx = ReadState();
    left = (bx & 1) != 0;
    right = (bx & 2) != 0;
}

// A look at the button also refreshes MouseX and MouseY. Without a mouse the stored position is
// left as it was, whereas GetMouseButtons sets it to -1, -1.
bool RightButtonDown() {
    if (!g.MousePresent) return false;
    return (ReadState() & 2) != 0;
}

// Polls until every button named in the mask is up: with 3, releasing the left one while the right
// is held keeps it waiting. A mask of 0 returns after a single look.
void WaitMouseRelease(uint16_t mask) {
    if (!g.MousePresent) return;
    // MouseX, MouseY keep the place where the button went down: the click is judged there.
    while ((ReadState(false) & mask) != 0) {
    }
}

// Moves the driver's pointer only; MouseX and MouseY keep their old values until the next read
// that stores.
void SetMousePos(int16_t x, int16_t y) {
    if (!g.MousePresent) return;
    pc::Regs r;
    r.ax = pc::mouse::kSetPosition;
    r.cx = static_cast<uint16_t>(ScaleX(x));
    r.dx = static_cast<uint16_t>(y);
    pc::Intr(pc::kIntMouse, r);
}

void SetMouseWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (!g.MousePresent) return;
    // The limits are kept as the caller gave them, before scaling, so the result of
    // CurrentMouseWindow can be passed straight back here. In mode 13h an x2 of 319 goes to the
    // driver as 638 but is remembered as 319; keeping 638 would double it again on the way back.
    g.mouseWindow = {x1, y1, x2, y2};
    g.mouseWindowSet = true;
    pc::Regs r;
    r.ax = pc::mouse::kHorizontalLimits;
    r.cx = static_cast<uint16_t>(ScaleX(x1));
    r.dx = static_cast<uint16_t>(ScaleX(x2));
    pc::Intr(pc::kIntMouse, r);
    // The registers start afresh so that nothing the first call returned in them reaches the
    // second.
    r = pc::Regs{};
    r.ax = pc::mouse::kVerticalLimits;
    r.cx = static_cast<uint16_t>(y1);
    r.dx = static_cast<uint16_t>(y2);
    pc::Intr(pc::kIntMouse, r);
}

bool CurrentMouseWindow(MouseWindowRect& limits) {
    // On false the caller's rectangle is not written, so its contents must not be used.
    if (!g.mouseWindowSet) return false;
    limits = g.mouseWindow;
    return true;
}

void SetCursorShape(uint16_t n) {
    // The range check keeps the index n - 1 within 0 to 25. A refused number leaves both the
    // pointer and CurrentCursorShape as they were.
    if (!g.MousePresent || n < 1 || n > kCursorShapeCount) return;
    // The driver gets a copy: it may keep the pointer while the table stays constant.
    const CursorShapeType& s = CursorShapes[n - 1];
    // The driver expects one unbroken block of 32 words, the screen mask in words 0 to 15 and the
    // cursor mask in 16 to 31.
    for (int i = 0; i < 16; ++i) {
        g.shapeBlock[i] = s.screenMask[i];
        g.shapeBlock[16 + i] = s.cursorMask[i];
    }
    pc::Regs r;
    r.ax = pc::mouse::kGraphicsPointer;
    r.bx = static_cast<uint16_t>(ScaleX(s.hotX));
    r.cx = static_cast<uint16_t>(s.hotY);
    r.ptr = g.shapeBlock;
    pc::Intr(pc::kIntMouse, r);
    // The number is noted for PushCursorShape, which saves it instead of the masks.
    g.CurrentCursorShape = n;
}

void PushCursorShape() {
    if (!g.MousePresent || g.shapeDepth >= kMouseStackDepth) return;
    // The depth is also the index of the next free entry: a push stores and then counts up, a pop
    // counts down and then reads.
    g.shapeStack[static_cast<size_t>(g.shapeDepth++)] = g.CurrentCursorShape;
}

void PopCursorShape() {
    if (!g.MousePresent || g.shapeDepth <= 0) return;
    // Going through SetCursorShape sends the masks to the driver again and makes the restored
    // number the current one.
    SetCursorShape(g.shapeStack[static_cast<size_t>(--g.shapeDepth)]);
}

void PushMousePos() {
    if (!g.MousePresent || g.posDepth >= kMouseStackDepth) return;
    // What is saved is the position read last, not a fresh one; call GetMousePos first if the
    // pointer may have moved since.
    g.posStack[static_cast<size_t>(g.posDepth++)] = input::SavedPos{g.MouseX, g.MouseY};
}

void PopMousePos() {
    if (!g.MousePresent || g.posDepth <= 0) return;
    const input::SavedPos p = g.posStack[static_cast<size_t>(--g.posDepth)];
    // The record is set here as well because SetMousePos does not touch it; code that reads MouseX
    // and MouseY sees the restored place without another read.
    g.MouseX = p.x;
    g.MouseY = p.y;
    SetMousePos(p.x, p.y);
}

int MouseShapeStackDepth() {
    return g.shapeDepth;
}
int MousePosStackDepth() {
    return g.posDepth;
}

// Only the flag changes. A pointer still on the screen stays there, and HideMouse does nothing
// from now on, so hide it beforehand.
void DisableMouse() {
    g.MousePresent = false;
}

// Convert and ScaleX go by this stored mode and do not ask the BIOS themselves. Call it after each
// change of video mode, or positions come out in the old mode's units.
void NoteVideoMode() {
    g.MouseVideoMode = BiosVideoMode();
}
