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

struct Field {
    int16_t x, y;
    uint8_t maxLen;
    uint8_t fg, bg;
    int cw, ch;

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

}  // namespace

uint8_t EditLine(std::string& text, int16_t x, int16_t y, uint8_t maxLen, uint8_t fg, uint8_t bg,
                 GraphicalObject* other) {
    const std::string saved = text;
    const Field field{x, y, maxLen, fg, bg, TextWidth("X"), TextHeight("X")};
    PushCursorShape();
    PushMousePos();
    field.Draw(text);
    size_t caret = 0;
    bool insertMode = text.empty();
    SetCursorShape(1);

    uint8_t result = 0;
    while (result == 0) {
        field.DrawCaret(caret);
        bool left = false, right = false, key = false;
        PollEvent(left, right, key, true);
        if (key) {
            if (LastKeyExtended) {
                switch (LastKey) {
                    case kLeft:
                        if (caret > 0) {
                            --caret;
                            field.Draw(text);
                        }
                        break;
                    case kRight:
                        if (caret < text.size()) {
                            ++caret;
                            field.Draw(text);
                        }
                        break;
                    case kBackspace:
                        if (caret > 0) {
                            text.erase(caret - 1, 1);
                            --caret;
                            field.Draw(text);
                        }
                        break;
                    case kDelete:
                        if (caret < text.size()) {
                            text.erase(caret, 1);
                            field.Draw(text);
                        }
                        break;
                    case kInsert:
                        insertMode = !insertMode;
                        break;
                    case kHome:
                        caret = 0;
                        field.Draw(text);
                        break;
                    case kEnd:
                        caret = text.size();
                        field.Draw(text);
                        break;
                    case kEnter:
                        result = kEditAccepted;
                        break;
                    case kEsc:
                        text = saved;
                        field.Draw(text);
                        result = kEditCancelled;
                        break;
                    default:
                        break;
                }
            } else {
                const char c = static_cast<char>(LastKey);
                if (caret == text.size() && text.size() < maxLen) {
                    text.push_back(c);
                    ++caret;
                } else if (insertMode && text.size() < maxLen) {
                    text.insert(caret, 1, c);
                    ++caret;
                } else if (caret < text.size()) {
                    // Overwrite, and also what a full field does in insert mode.
                    text[caret] = c;
                    ++caret;
                }
                field.Draw(text);
            }
        } else if (left || right) {
            WaitMouseRelease(3);
            if (right) {
                result = kEditMoveRequest;
            } else if (other != nullptr) {
                if (other->Contains(MouseX, MouseY)) result = kEditAccepted;
            } else if (field.cw > 0 && field.InClickArea(MouseX, MouseY)) {
                caret = static_cast<size_t>((MouseX - x) / field.cw);
                if (caret > text.size()) caret = text.size();
                field.Draw(text);
            }
        }
    }

    PopMousePos();
    PopCursorShape();
    return result;
}
