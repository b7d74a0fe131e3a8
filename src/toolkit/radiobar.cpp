// radiobar.cpp: the radio bar's layout, drawing and its input loop.
#include "toolkit/radiobar.h"

#include "input/keyboard.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "platform/heap.h"
#include "toolkit/poll.h"

namespace {

using namespace keys;

// Options are numbered from 1 here, while the items array starts at 0. Without a proc every option
// has an empty text.
std::string Text(RadioTextProc proc, int16_t index) {
    std::string s;
    if (proc != nullptr) proc(s, index);
    if (s.size() > 255) s.resize(255);
    return s;
}

// The widest option text, or the title with room for the bar's boxes.
int16_t MaxTextWidth(int16_t count, const std::string& title, RadioTextProc proc) {
    // The title's width plus 20 is the minimum: a title of 80 pixels gives 100, and an option of
    // 120 pixels raises that to 120.
    int w = TextWidth(title.substr(0, kTitleMax)) + 20;
    for (int16_t i = 1; i <= count; ++i) {
        int t = TextWidth(Text(proc, i));
        if (t > w) w = t;
    }
    return static_cast<int16_t>(w);
}

// At least one option must exist, because the code reads items[count - 1] and starts with option 1
// selected.
int16_t SafeCount(int16_t count) {
    return count < 1 ? int16_t{1} : count;
}

}  // namespace

RadioBar::RadioBar(int16_t x0, int16_t y0, int16_t optionCount, const std::string& barTitle,
                   RadioTextProc text)
    : GWin(-1, -1, -1, -1, 11),
      count(SafeCount(optionCount)),
      itemText(text),
      barTitle_(barTitle.substr(0, kTitleMax)) {
    // The squares are asked for before the window's block.
    items = pc::HeapArray<PushButton>(static_cast<uint32_t>(count));
    if (!items) AllocationFailed("RADIOBAR|BUTTONS");
    // The squares hang from the corner asked for, one below the other.
    for (int16_t i = 0; i < count; ++i) {
        int16_t sy = i == 0 ? static_cast<int16_t>(y0 + 17) : items[i - 1].NextBelow();
        items.Build(i, static_cast<int16_t>(x0 + 6), sy, " ");
    }
    // Each option adds 16 rows: three options put the lower corner at y0 + 84.
    Reopen(x0, y0, static_cast<int16_t>(x0 + 34 + MaxTextWidth(count, barTitle, text)),
           static_cast<int16_t>(y0 + 36 + 16 * count), 11);
    selected = 1;
    // Set after Reopen, which empties the title.
    title = barTitle_;
    helpSet = false;
}

// Lays the squares out again from the window's present corner. They hold absolute positions of
// their own, so this must follow every change of x or y.
void RadioBar::PlaceSquares() {
    for (int16_t i = 0; i < count; ++i) {
        int16_t sy = i == 0 ? static_cast<int16_t>(y + 17) : items[i - 1].NextBelow();
        items[i].SetPos(static_cast<int16_t>(x + 6), sy);
    }
}

void RadioBar::Draw() {
    HideMouse();
    SetTextStyle(DefaultFont, HorizDir, 1);
    // The window opens first, so its saved background is taken before the squares and texts are
    // painted over it.
    OpenTitled(barTitle_, 13);
    for (int16_t i = 0; i < count; ++i) items[i].Draw();
    SetTextJustify(LeftText, TopText);
    SetColor(0);
    for (int16_t i = 0; i < count; ++i)
        OutTextXY(items[i].NextRight() + 4, items[i].y + 2, Text(itemText, static_cast<int16_t>(i + 1)));
    Select(1);
    ShowMouse();
}

void RadioBar::Select(int16_t) {
    // With selected out of range no square is touched.
    if (selected >= 1 && selected <= count) items[selected - 1].PressLook();
}

void RadioBar::Deselect() {
    if (selected >= 1 && selected <= count) items[selected - 1].ReleaseLook();
}

void RadioBar::Choose(int16_t option) {
    // Must run before selected changes, since it raises the square that selected still names.
    Deselect();
    selected = option;
    Select(1);
}

bool RadioBar::KeyPressed(PushButton& ok, int16_t saved) {
    if (!input::g.LastKeyExtended) return false;
    switch (input::g.LastKey) {
        case kF1:
            if (helpSet && helpHandler != nullptr) helpHandler();
            return false;
        case kEnter:
            ok.PressLook();
            DelayMs(100);
            ok.ReleaseLook();
            return true;
        case kEsc:
            // Only the number is put back; the squares are not repainted, as the window is about
            // to be hidden.
            selected = saved;
            return true;
        case kTab:
        case kDown:
            // Wraps round: with three options, 3 is followed by 1, and upwards 1 is followed by 3.
            Choose(static_cast<int16_t>(selected < count ? selected + 1 : 1));
            return false;
        case kShiftTab:
        case kUp:
            Choose(static_cast<int16_t>(selected > 1 ? selected - 1 : count));
            return false;
        default:
            return false;
    }
}

// A click outside gives back the choice the run began with, shown for a moment.
bool RadioBar::Clicked(PushButton& ok, int16_t saved) {
    // Copied before any wait for the release, so the click is judged by where the pointer was
    // then, even if it moves on.
    const int16_t px = input::g.MouseX, py = input::g.MouseY;
    if (!Contains(px, py)) {
        WaitMouseRelease(1);
        Choose(saved);
        DelayMs(100);
        return true;
    }
    if (ok.Contains(px, py)) {
        ok.PressLook();
        WaitMouseRelease(1);
        ok.ReleaseLook();
        return true;
    }
    WaitMouseRelease(1);
    for (int16_t i = 0; i < count; ++i) {
        if (items[i].Contains(px, py)) {
            Choose(static_cast<int16_t>(i + 1));
            break;
        }
    }
    return false;
}

int16_t RadioBar::Run() {
    // Without a window the current selection is returned at once. This comes before PushMousePos,
    // so each push still has its pop.
    if (!HasStorage()) return selected;
    PushMousePos();
    // A place kept from the 480-line screen may lie below the 350-line one.
    KeepOnScreen();
    PlaceSquares();
    const int16_t saved = selected;
    // Built after KeepOnScreen, because its place is worked out from the window's final lower
    // right corner.
    PushButton ok(static_cast<int16_t>(Right() - 34), static_cast<int16_t>(Bottom() - 15), "OK ");

    Draw();
    HideMouse();
    DrawGroove(static_cast<int16_t>(x + 1), static_cast<int16_t>(Right() - 1), items[count - 1].NextBelow());
    // Indexes the array directly, so a caller that sets selected before Run must keep it between 1
    // and count.
    SetMousePos(items[selected - 1].CentreX(), items[selected - 1].CentreY());
    ShowMouse();
    ok.Draw();
    Select(1);

    bool done = false;
    while (!done) {
        bool left = false, right = false, key = false;
        PollEvent(left, right, key, true);
        if (right) {
            WaitMouseRelease(2);
            Move();
            // Move shifts only the window's own position, so the squares and the OK button are
            // placed anew, or later clicks would be tested against their old places.
            PlaceSquares();
            ok.SetPos(static_cast<int16_t>(Right() - 34), static_cast<int16_t>(Bottom() - 15));
        }
        if (key)
            done = KeyPressed(ok, saved);
        else if (left)
            done = Clicked(ok, saved);
    }
    const int16_t result = selected;
    Hide();
    PopMousePos();
    return result;
}
