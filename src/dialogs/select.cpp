// select.cpp: the selection window: items stacked above an OK button, chosen with OK or Enter.
#include "dialogs/select.h"

#include "input/keyboard.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "platform/heap.h"
#include "toolkit/objects.h"
#include "toolkit/poll.h"

namespace {

using namespace keys;

// A null getText gives a caption of blanks. Shorter text is padded, so "Red" at width 6 gets three
// blanks, but text longer than `width` is kept whole.
std::string Caption(SelectTextProc getText, int16_t index, uint8_t width) {
    std::string s;
    if (getText != nullptr) getText(index, s);
    if (s.size() > 255) s.resize(255);
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

}  // namespace

int16_t SelectWindow(int16_t count, int16_t initial, const std::string& title, uint8_t width,
                     SelectTextProc getText) {
    // Zero and negative counts also end here with 1, so everything below can rely on at least two
    // items.
    if (count <= 1) return 1;
    PushCursorShape();
    SetCursorShape(1);

    // The item buttons in one block, given back on every way out, also when the program ends
    // while the window is up (a Quit from the window's close box).
    pc::HeapArray<PushButton> block(static_cast<uint32_t>(count));
    if (!block) AllocationFailed("SELECTWINDOW");
    PushButton* items = block.Data();

    // Built from the bottom up around the screen's centre.
    const int16_t cx = static_cast<int16_t>(GetMaxX() / 2), cy = static_cast<int16_t>(GetMaxY() / 2);
    // The last item is built first because the others take their column and height from it. With 5
    // items and cy at 239 it stands at 2 * 20 + 239 = 279.
    block.Build(static_cast<uint32_t>(count - 1), static_cast<int16_t>(cx - 10),
                static_cast<int16_t>((count / 2) * 20 + cy), Caption(getText, count, width));
    // Item i lives in items[i - 1] and is placed above items[i], which must already be built. For
    // 5 items the first pass has i = 4 and fills items[3].
    for (int16_t i = static_cast<int16_t>(count - 1); i >= 1; --i)
        block.Build(static_cast<uint32_t>(i - 1), items[count - 1].Left(), items[i].NextAbove(),
                    Caption(getText, i, width));
    std::string okText = "OK";
    if (okText.size() < width) okText.append(width - okText.size(), ' ');
    PushButton ok(items[count - 1].Left(), items[count - 1].NextBelow(), okText);

    // This is the answer when the window gets no storage and nothing can be shown.
    int16_t current = 1;
    {
        // The window is measured around the finished buttons, so it can only be made after all of
        // them.
        GWin win(static_cast<int16_t>(ok.Left() - 20), static_cast<int16_t>(items[0].NextAbove() - 15),
                 static_cast<int16_t>(ok.NextRight() + 20), static_cast<int16_t>(ok.NextBelow() + 5), 13);
        if (win.HasStorage()) {
            SetMouseWindow(win.Left(), win.Top(), win.Right(), win.Bottom());
            win.OpenTitled(title, 13);
            for (int16_t i = 0; i < count; ++i) items[i].Draw();
            ok.Draw();
            current = initial < 1 ? int16_t{1} : (initial > count ? count : initial);
            items[current - 1].PressLook();

            bool done = false;
            // Between events items[current - 1] is the one button that looks pressed. Each branch
            // releases it before current may change, and the end of the loop presses the new one.
            while (!done) {
                bool left = false, right = false, key = false;
                PollEvent(left, right, key, true);
                if (key) {
                    items[current - 1].ReleaseLook();
                    if (input::g.LastKeyExtended) {
                        // Up and Down stop at the first and last item; they don't wrap round.
                        if (input::g.LastKey == kUp && current > 1)
                            --current;
                        else if (input::g.LastKey == kDown && current < count)
                            ++current;
                        else if (input::g.LastKey == kEnter)
                            done = true;
                    }
                } else {
                    // Left and right clicks are not told apart, so the wait covers both buttons.
                    WaitMouseRelease(3);
                    items[current - 1].ReleaseLook();
                    if (ok.Contains(input::g.MouseX, input::g.MouseY)) {
                        done = true;
                    } else {
                        // A click on an item only moves the choice there; OK or Enter must still
                        // confirm it. A click elsewhere leaves the choice as it was.
                        for (int16_t i = 0; i < count; ++i)
                            if (items[i].Contains(input::g.MouseX, input::g.MouseY)) {
                                current = static_cast<int16_t>(i + 1);
                                break;
                            }
                    }
                }
                items[current - 1].PressLook();
            }
        }
    }

    // From here on `items` points at nothing usable. The window has already closed at the end of
    // its block.
    block.Clear();
    SetMouseWindow(0, 0, static_cast<int16_t>(GetMaxX()), static_cast<int16_t>(GetMaxY()));
    PopCursorShape();
    return current;
}
