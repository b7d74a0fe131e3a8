// msgbox.cpp: the OK and Yes/No interactions on a window that is on screen, and Query.
#include "toolkit/msgbox.h"

#include "input/keyboard.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "toolkit/poll.h"

namespace {

// Both dialogs call this on every way out, so the pointer is not left shut in a window that has
// been answered.
void FreePointer() {
    SetMouseWindow(0, 0, picture::g.MaxX, picture::g.MaxY);
}

// A right press carries the window elsewhere; the pointer is then confined to its new place.
void MoveWindow(GWin& win) {
    // Move follows the pointer, which could not leave the old window while confined. The release
    // must come before Move, because Move drops the window at the next right press and would take
    // this one for it.
    FreePointer();
    WaitMouseRelease(2);
    win.Move();
}

void ConfineTo(GWin& win) {
    SetMouseWindow(win.x, win.y, win.Right(), win.Bottom());
}

// Gives a key answer the same pressed look a click has, held for 100 ms so that it can be seen.
void KeyFeedback(PushButton& button) {
    button.PressLook();
    DelayMs(100);
    button.ReleaseLook();
}

}  // namespace

// Returns at once, without waiting, when the window has no storage or is not drawn. Otherwise any
// key, or a left click on the button, ends the wait.
void GWin::WaitOk() {
    if (!storageOk || !drawn) {
        FreePointer();
        return;
    }
    HideMouse();
    ConfineTo(*this);
    // Worked out from x and y at each call, so the same expressions serve after a move. With x =
    // 100 and width = 200 the button starts at 180.
    auto okX = [this] { return static_cast<int16_t>(x + width / 2 - 20); };
    auto okY = [this] { return static_cast<int16_t>(y + height - 16); };
    {
        PushButton ok(okX(), okY(), " OK ");
        ok.Draw();
        SetMousePos(ok.CentreX(), ok.CentreY());
        ShowMouse();
        for (;;) {
            bool left = false, right = false, key = false;
            PollEvent(left, right, key, false);
            if (right) {
                MoveWindow(*this);
                // Move has already put the window's image down with the button in it, so the
                // button needs its new coordinates but no redraw.
                ok.SetPos(okX(), okY());
                ConfineTo(*this);
            }
            if (!left && !key) continue;
            if (key) {
                KeyFeedback(ok);
                break;
            }
            if (ok.Contains(input::g.MouseX, input::g.MouseY)) {
                ok.PressLook();
                WaitMouseRelease(3);
                ok.ReleaseLook();
                break;
            }
            WaitMouseRelease(3);
        }
    }
    FreePointer();
}

bool GWin::AskYesNo(int16_t dx, int16_t dy, const std::string& message) {
    SetTextStyle(DefaultFont, HorizDir, 1);
    // A message that does not fit is answered No without being shown: a text 100 pixels wide needs
    // a window at least 104 wide. The style is set first because the width is measured in it.
    if (!storageOk || !drawn || width <= TextWidth(message) + 3) {
        FreePointer();
        return false;
    }
    ConfineTo(*this);
    auto yesX = [this] { return static_cast<int16_t>(x + width / 3 - 20); };
    auto noX = [this] { return static_cast<int16_t>(x + 2 * (width / 3) - 20); };
    auto rowY = [this] { return static_cast<int16_t>(y + height - 16); };
    bool answer = false;
    {
        // Both captions have four characters, so the buttons come out equally wide in a
        // fixed-width font.
        PushButton yes(yesX(), rowY(), "Yes ");
        PushButton no(noX(), rowY(), "No  ");
        yes.Draw();
        no.Draw();
        // With an empty message, dx and dy go unused and the pointer is not moved onto Yes.
        if (!message.empty()) {
            HideMouse();
            SetColor(0);
            SetTextStyle(DefaultFont, HorizDir, 1);
            SetTextJustify(LeftText, TopText);
            OutTextXY(x + dx, y + dy, message);
            SetMousePos(yes.CentreX(), yes.CentreY());
            ShowMouse();
        }
        PushCursorShape();
        SetCursorShape(1);
        for (;;) {
            bool left = false, right = false, key = false;
            PollEvent(left, right, key, false);
            if (right) {
                MoveWindow(*this);
                yes.SetPos(yesX(), rowY());
                no.SetPos(noX(), rowY());
                ConfineTo(*this);
            }
            if (!left && !key) continue;
            if (key) {
                // Y and N answer only as typed letters: an extended key whose scan code equals
                // one (Shift+F6, Alt+2, Alt+F7) is no answer. Esc arrives extended.
                const uint8_t upper = (input::g.LastKey >= 'a' && input::g.LastKey <= 'z')
                                          ? static_cast<uint8_t>(input::g.LastKey - 32)
                                          : input::g.LastKey;
                const bool escape = input::g.LastKeyExtended && input::g.LastKey == keys::kEsc;
                const bool letter = !input::g.LastKeyExtended && (upper == 'N' || upper == 'Y');
                // Other keys are ignored and the question stays open.
                if (!escape && !letter) continue;
                // Esc is not a letter, so it answers No.
                answer = letter && upper == 'Y';
                KeyFeedback(answer ? yes : no);
                break;
            }
            if (yes.Contains(input::g.MouseX, input::g.MouseY)) {
                answer = true;
                yes.PressLook();
                WaitMouseRelease(1);
                yes.ReleaseLook();
                break;
            }
            if (no.Contains(input::g.MouseX, input::g.MouseY)) {
                answer = false;
                no.PressLook();
                WaitMouseRelease(1);
                no.ReleaseLook();
                break;
            }
        }
        PopCursorShape();
    }
    FreePointer();
    return answer;
}

bool Query(const std::string& message) {
    SetTextStyle(DefaultFont, HorizDir, 1);
    // A message 100 pixels wide gives half = 55 and corners 110 apart, enough to pass the width
    // test in AskYesNo.
    const int half = TextWidth(message) / 2 + 5;
    GWin win(static_cast<int16_t>(picture::g.MidX - half), static_cast<int16_t>(picture::g.MidY - 27),
             static_cast<int16_t>(picture::g.MidX + half), static_cast<int16_t>(picture::g.MidY + 27), 13);
    if (!win.HasStorage()) return false;
    // The window has to be opened before the question, since AskYesNo answers No for one that is
    // not drawn.
    win.OpenTitled("Query", kOwnColour);
    return win.AskYesNo(5, 20, message);
}
