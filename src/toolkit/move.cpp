// move.cpp: carrying a window's outline with the mouse and putting its image down elsewhere.
#include <optional>

#include "input/mouse.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "platform/heap.h"
#include "toolkit/objects.h"
#include "toolkit/state.h"

void ClampWindowCorner(int& nx, int& ny, int width, int height) {
    if (nx < 0) nx = 0;
    if (ny < 0) ny = 0;
    if (nx + width - 1 > picture::g.MaxX) nx = picture::g.MaxX - width - 1;
    if (ny + height - 1 > picture::g.MaxY) ny = picture::g.MaxY - height - 1;
    // A window nearly as wide (high) as the screen must not be pushed off its left (top).
    if (nx < 0) nx = 0;
    if (ny < 0) ny = 0;
}

void GWin::KeepOnScreen() {
    int nx = x, ny = y;
    ClampWindowCorner(nx, ny, width, height);
    x = static_cast<int16_t>(nx);
    y = static_cast<int16_t>(ny);
}

namespace {

// Cleared on every way out, the program's end included.
struct Carrying {
    Carrying() { toolkit::g.WindowCarried = true; }
    ~Carrying() { toolkit::g.WindowCarried = false; }
    Carrying(const Carrying&) = delete;
    Carrying& operator=(const Carrying&) = delete;
};

}  // namespace

void GWin::Move() {
    // Only a drawn window can be carried, and only a mouse can drop it again.
    if (!storageOk || !drawn || !input::g.MousePresent) return;
    HideMouse();
    // Given back also when the program ends while the outline is carried.
    pc::HeapBlock carried(imageSize);
    if (!carried) AllocationFailed("GWIN|MOVE");
    GetImage(x, y, Right(), Bottom(), carried.Get());
    Hide();
    int16_t ox = input::g.MouseX, oy = input::g.MouseY;
    int nx = x, ny = y;
    SetWriteMode(XORPut);
    SetColor(picture::g.MaxColor);
    Rectangle(nx, ny, nx + width - 1, ny + height - 1);
    std::optional<Carrying> carrying(std::in_place);
    while (!RightButtonDown()) {
        if (input::g.MouseX == ox && input::g.MouseY == oy) continue;
        Rectangle(nx, ny, nx + width - 1, ny + height - 1);
        nx += input::g.MouseX - ox;
        ny += input::g.MouseY - oy;
        ox = input::g.MouseX;
        oy = input::g.MouseY;
        ClampWindowCorner(nx, ny, width, height);
        Rectangle(nx, ny, nx + width - 1, ny + height - 1);
    }
    carrying.reset();
    WaitMouseRelease(2);
    x = static_cast<int16_t>(nx);
    y = static_cast<int16_t>(ny);
    Rectangle(nx, ny, nx + width - 1, ny + height - 1);
    drawn = true;
    SetWriteMode(CopyPut);
    GetImage(x, y, Right(), Bottom(), storage.Get());
    PutImage(x, y, carried.Get(), CopyPut);
    carried.Reset();
    ShowMouse();
    SetWriteMode(CopyPut);
}
