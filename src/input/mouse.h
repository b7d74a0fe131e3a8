// mouse.h: the mouse through the INT 33h driver: detection, pointer, buttons, limits, shapes, stacks.
#pragma once

#include <cstdint>

#include "input/state.h"  // MousePresent, MouseX, MouseY, ... are fields of input::g

// Where the pointer stood at the last look. A bar or frame that follows the pointer follows it
// only when it has moved, so that a pointer lying still does not undo the arrow keys.
struct PointerWatch {
    int16_t x = -1, y = -1;
    void Mark() {
        x = input::g.MouseX;
        y = input::g.MouseY;
    }
    // Whether the pointer stands elsewhere than at the last look; looks again.
    bool Moved() {
        const bool moved = input::g.MouseX != x || input::g.MouseY != y;
        Mark();
        return moved;
    }
};

// One pointer shape: 16 words of screen (AND) mask, then 16 of cursor (XOR) mask, one word
// a row, most significant bit leftmost; and the hot spot inside the 16 x 16 block.
struct CursorShapeType {
    uint16_t screenMask[16];
    uint16_t cursorMask[16];
    int16_t hotX, hotY;
};
constexpr int kCursorShapeCount = 26;
// Shapes 1..26 at index 0..25; shape 1 is the arrow.
extern const CursorShapeType CursorShapes[kCursorShapeCount];

// Detects the driver, empties both stacks, shape 1 noted (not set), notes the video mode.
void StartMouse();
// True when the INT 33h vector is set and not an IRET; then the driver is reset.
bool DetectMouse();

void ShowMouse();
void HideMouse();
void GetMousePos(int16_t& x, int16_t& y);
void GetMouseButtons(bool& left, bool& right);
bool RightButtonDown();
// Waits until no button of mask (1 left, 2 right, 3 both) is down; MouseX, MouseY are left as
// they were (the place of the press).
void WaitMouseRelease(uint16_t mask);
void SetMousePos(int16_t x, int16_t y);
void SetMouseWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The limits SetMouseWindow set last (the driver cannot be asked), for whoever must put them
// back after a window of its own; false before any were set.
bool CurrentMouseWindow(MouseWindowRect& limits);
// n from 1 to 26; any other number is ignored.
void SetCursorShape(uint16_t n);
// The stacks hold 10 entries: a push onto a full stack and a pop of an empty one do nothing.
void PushCursorShape();
void PopCursorShape();
void PushMousePos();
void PopMousePos();
// Entries on the stacks now (0..10).
int MouseShapeStackDepth();
int MousePosStackDepth();

void DisableMouse();
void NoteVideoMode();
