// editline.cpp: the one-line text entry field: keys, insert and overwrite, the caret and the mouse.
#include "toolkit/editline.h"

#include "input/keyboard.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "toolkit/objects.h"
#include "toolkit/poll.h"

namespace {

using namespace keys;

// Where the field is and how it looks, fixed for one run. cw and ch are the size of an "X", and
// caret and click positions are multiples of cw, so the text needs a font of fixed width.
struct Field {
    int16_t x, y;
    uint8_t maxLen;
    uint8_t fg, bg;
    int cw, ch;

    // Repaints the whole box, which also wipes the old caret line; EditLine draws the caret again
    // before it waits for the next event.
    void Draw(const std::string& text) const {
        HideMouse();
        SetFillStyle(SolidFill, bg);
        Bar(x, y, x + maxLen * cw + 2, y + ch);
        if (!text.empty()) {
            SetColor(fg);
            OutTextXY(x + 1, y + 1, text);
        }
        ShowMouse();
    }

    // Position 0 is before the first character. With cw = 8, caret 3 stands at x + 24, one pixel
    // left of the fourth character, because the text starts at x + 1.
    void DrawCaret(size_t caret) const {
        HideMouse();
        SetColor(fg);
        const int cx = x + static_cast<int>(caret) * cw;
        Line(cx, y, cx, y + ch);
        ShowMouse();
    }

    bool InClickArea(int16_t px, int16_t py) const {
        return px >= x && px <= x + maxLen * cw && py >= y && py <= y + ch;
    }
};

// One run of the field: the text, the caret and the mode; each key or click carried out.
struct Editing {
    // text is the caller's own string, so edits reach it at once and a move request needs no
    // copying back. saved is a separate copy made when the run starts, and Esc restores from it.
    const Field& field;
    std::string& text;
    const std::string saved;
    size_t caret = 0;
    bool insertMode;

    // An extended key; the run's result, or 0 while it goes on.
    uint8_t ExtendedKey() {
        // Backspace, Enter and Esc are matched here too; TypedKey would put them into the text as
        // characters.
        switch (input::g.LastKey) {
            case kLeft:
                if (caret > 0) {
                    --caret;
                    field.Draw(text);
                }
                return 0;
            case kRight:
                if (caret < text.size()) {
                    ++caret;
                    field.Draw(text);
                }
                return 0;
            case kBackspace:
                if (caret > 0) {
                    // Takes out the character before the caret: "abc" with the caret at 2 becomes
                    // "ac" with the caret at 1. Delete removes the one after it and leaves the
                    // caret where it is.
                    text.erase(caret - 1, 1);
                    --caret;
                    field.Draw(text);
                }
                return 0;
            case kDelete:
                if (caret < text.size()) {
                    text.erase(caret, 1);
                    field.Draw(text);
                }
                return 0;
            case kInsert:
                insertMode = !insertMode;
                return 0;
            case kHome:
                caret = 0;
                field.Draw(text);
                return 0;
            case kEnd:
                caret = text.size();
                field.Draw(text);
                return 0;
            case kEnter:
                return kEditAccepted;
            case kEsc:
                text = saved;
                field.Draw(text);
                return kEditCancelled;
            default:
                return 0;
        }
    }

    // At the end of the text a character is appended in either mode. With maxLen 5 and "hello", a
    // key typed at caret 1 replaces the "e" even in insert mode, and one typed at caret 5 is
    // dropped.
    void TypedKey(char c) {
        if (caret == text.size() && text.size() < field.maxLen) {
            text.push_back(c);
            ++caret;
        } else if (insertMode && text.size() < field.maxLen) {
            text.insert(caret, 1, c);
            ++caret;
        } else if (caret < text.size()) {
            // Overwrite, and also what a full field does in insert mode.
            text[caret] = c;
            ++caret;
        }
        field.Draw(text);
    }

    // A right click asks for the window to be moved; a left one on `other` accepts, one on
    // the field (with no other object given) puts the caret there.
    uint8_t Clicked(bool right, GraphicalObject* other) {
        // Waits for the release first, so that one press is not taken for several clicks.
        WaitMouseRelease(3);
        if (right) return kEditMoveRequest;
        // With another object given, clicks elsewhere do nothing, not even move the caret.
        if (other != nullptr) return other->Contains(input::g.MouseX, input::g.MouseY) ? kEditAccepted : 0;
        if (field.cw > 0 && field.InClickArea(input::g.MouseX, input::g.MouseY)) {
            // With cw = 8, a click 20 pixels in gives caret 2. A click to the right of the text is
            // brought back to its end.
            caret = static_cast<size_t>((input::g.MouseX - field.x) / field.cw);
            if (caret > text.size()) caret = text.size();
            field.Draw(text);
        }
        return 0;
    }
};

}  // namespace

uint8_t EditLine(std::string& text, int16_t x, int16_t y, uint8_t maxLen, uint8_t fg, uint8_t bg,
                 GraphicalObject* other, bool typedStart) {
    const Field field{x, y, maxLen, fg, bg, TextWidth("X"), TextHeight("X")};
    // The values follow the member order of Editing: text appears twice, first as the reference
    // and then as the copy for Esc.
    Editing editing{field, text, text, typedStart ? text.size() : 0, typedStart || text.empty()};
    PushCursorShape();
    PushMousePos();
    field.Draw(text);
    SetCursorShape(1);

    uint8_t result = 0;
    while (result == 0) {
        field.DrawCaret(editing.caret);
        bool left = false, right = false, key = false;
        PollEvent(left, right, key, true);
        if (key) {
            // The flag must be looked at first, since a scan code can have the same value as a
            // letter.
            if (input::g.LastKeyExtended)
                result = editing.ExtendedKey();
            else
                editing.TypedKey(static_cast<char>(input::g.LastKey));
        } else if (left || right) {
            result = editing.Clicked(right, other);
        }
    }

    // Every result leaves through the loop's end, so the two pushes are always undone, in reverse
    // order.
    PopMousePos();
    PopCursorShape();
    return result;
}
