// help.cpp: the help window: reading a help file, paging ten lines at a time, the counter, moving.
#include "dialogs/help.h"

#include <cstring>

#include "dialogs/state.h"
#include "dosutil/dosutil.h"
#include "dosutil/progdir.h"
#include "dosutil/state.h"
#include "dosutil/textfile.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "toolkit/objects.h"
#include "toolkit/poll.h"
#include "toolkit/state.h"

namespace {

using namespace keys;
constexpr char kHighlightMark = 7;  // a line starting with this is drawn in white
constexpr int16_t kLinesShown = 10;
// With 25 lines of text, paging on shows pages starting at 1, 10, 19 and then 25, because PageOn
// stops at the last line.
constexpr int16_t kPageStep = 9;  // one line of the last page stays in view
constexpr int16_t kLinePitch = 10;

}  // namespace

// ---------------------------------------------------------------- the help file

bool HelpText::Read(const std::string& path) {
    // Starts from nothing, so an object can read a second file, and the returns before the first
    // line is stored leave Count at 0.
    Free();
    TextFile file;
    if (file.Open(path) != pc::kDosOk) return false;
    int32_t n = 0;
    // Read as 32 bits so that a count too big for count_ is refused here instead of wrapping in
    // the cast at the end.
    if (!file.TryReadInt(n) || n > INT16_MAX || n < INT16_MIN) return false;
    file.SkipLine();
    // A hand-edited file may say less than nothing: that is an empty page.
    if (n <= 0) return true;

    // Taken only for its size: nothing is written into it. A file of 100 lines is charged 400
    // bytes here, besides the block each line gets below.
    pointers_ = pc::HeapBlock(static_cast<uint32_t>(n) * kLinePointerSize);
    if (!pointers_) return false;
    lines_.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        std::string s = file.ReadLine(kHelpLineMax);
        pc::HeapBlock block(sizeof(Line45));
        // Checked for every line, so a failure halfway gives back the lines already stored; the
        // caller finds either the whole file or nothing.
        if (!block || s.find('\0') != std::string::npos) {
            Free();
            return false;
        }
        // No terminator is stored: len alone says where the text ends. The copy relies on ReadLine
        // returning at most kHelpLineMax characters, which is the size of text.
        auto* line = block.As<Line45>();
        line->len = static_cast<uint8_t>(s.size());
        std::memcpy(line->text, s.data(), s.size());
        lines_.push_back(std::move(block));
    }
    // Set last, when every line is in lines_. Line checks its index against count_ alone, so the
    // two must agree.
    count_ = static_cast<int16_t>(n);
    return true;
}

// Clearing the vector lets go of the handles of the lines' blocks, and with count_ at 0 Line
// returns empty text for every index. Calling it on an empty object does no harm.
void HelpText::Free() {
    lines_.clear();
    lines_.shrink_to_fit();
    pointers_.Reset();
    count_ = 0;
}

std::string HelpText::Line(int32_t i) const {
    if (i < 1 || i > count_) return std::string();
    const auto* line = lines_[static_cast<size_t>(i - 1)].As<Line45>();
    return std::string(line->text, line->len);
}

// ---------------------------------------------------------------- the window

namespace {

// Holds references to objects that live in HelpWindow, so it must not outlast them. Its only state
// of its own is firstShown, the number (from 1) of the line at the top of the page.
struct HelpView {
    GWin& win;
    IconButton& up;
    IconButton& down;
    PushButton& close;
    Panel& counter;
    const HelpText& text;
    int16_t firstShown = 1;

    // The parts keep their places relative to the window's corners.
    void Place() {
        // Only the positions are set here, so this has to run before the first drawing and again
        // after each move of the window. The counter takes its height on the screen from the Close
        // button, which must be placed before it.
        up.SetPos(static_cast<int16_t>(win.Right() - 18), static_cast<int16_t>(win.Bottom() - 35));
        down.SetPos(static_cast<int16_t>(win.Right() - 18), static_cast<int16_t>(win.Bottom() - 18));
        close.SetPos(static_cast<int16_t>(win.Right() - 90), static_cast<int16_t>(win.Bottom() - 14));
        counter.SetPos(static_cast<int16_t>(win.Left() + 4), close.Top());
    }

    void DrawPage() {
        const int th = TextHeight("A");
        win.ClearLines(1, 11);
        HideMouse();
        SetTextJustify(LeftText, TopText);
        for (int16_t i = 0; i < kLinesShown; ++i) {
            // Kept in 32 bits, as firstShown plus the row can pass the int16_t range in a very
            // long file.
            const int32_t n = firstShown + i;
            if (n > text.Count()) break;
            const std::string line = text.Line(n);
            // Drawn only where it fits, as text below the title is.
            if (3 + TextWidth(line) >= win.Width() || kLinePitch * i + 7 + th >= win.Height()) continue;
            // The test for an empty line comes first, as line[0] is only a character of the text
            // when there is one. The mark is not removed before the line is drawn.
            SetColor(!line.empty() && line[0] == kHighlightMark ? 15 : 0);
            OutTextXY(win.Left() + 3, win.Top() + th + 9 + kLinePitch * i, line);
        }
        ShowMouse();
        counter.ClearInterior();
        HideMouse();
        SetColor(0);
        OutTextXY(counter.Left(), counter.Top(),
                  IntToStrFill(firstShown, 3, '0') + ":" + IntToStrFill(text.Count(), 3, '0'));
        ShowMouse();
    }

    void PageOn() {
        down.PressLook();
        WaitMouseRelease(1);
        firstShown = static_cast<int16_t>(firstShown + kPageStep);
        // The order of the two limits matters: an empty text has Count 0, so the first brings
        // firstShown to 0 and the second lifts it back to 1.
        if (firstShown > text.Count()) firstShown = text.Count();
        if (firstShown < 1) firstShown = 1;
        DrawPage();
        down.ReleaseLook();
    }

    void PageBack() {
        up.PressLook();
        WaitMouseRelease(1);
        firstShown = static_cast<int16_t>(firstShown - kPageStep);
        if (firstShown < 1) firstShown = 1;
        DrawPage();
        up.ReleaseLook();
    }
};

// Reads the stored corners, not the window, so HelpRect must be up to date before the call.
void ConfineToHelpRect() {
    const HelpRectType& r = dialogs::g.HelpRect;
    SetMouseWindow(r.x1, r.y1, r.x2, r.y2);
}

void FreePointer() {
    SetMouseWindow(0, 0, static_cast<int16_t>(GetMaxX()), static_cast<int16_t>(GetMaxY()));
}

// A place kept from the 480-line screen may lie below the 350-line one.
void KeepHelpRectOnScreen() {
    HelpRectType& r = dialogs::g.HelpRect;
    // Both corners belong to the window, hence the + 1: 140 to 499 is 360 wide. Only the place may
    // change; the far corner is worked out again from the same size.
    const int w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
    int nx = r.x1, ny = r.y1;
    ClampWindowCorner(nx, ny, w, h);
    r = {static_cast<int16_t>(nx), static_cast<int16_t>(ny), static_cast<int16_t>(nx + w - 1),
         static_cast<int16_t>(ny + h - 1)};
}

// Keys and clicks are both turned into one of these, so RunHelpView carries them out in a single
// switch.
enum class HelpAction { None, Back, On, Close };

HelpAction KeyAction() {
    // Enter and Esc are looked for among the extended keys too, so a key without that flag does
    // nothing here.
    if (!input::g.LastKeyExtended) return HelpAction::None;
    switch (input::g.LastKey) {
        case kEnter:
        case kEsc:
            return HelpAction::Close;
        case kUp:
        case kPageUp:
            return HelpAction::Back;
        case kDown:
        case kPageDown:
            return HelpAction::On;
        default:
            return HelpAction::None;
    }
}

HelpAction ClickedAction(const HelpView& view) {
    if (view.up.Contains(input::g.MouseX, input::g.MouseY)) return HelpAction::Back;
    if (view.down.Contains(input::g.MouseX, input::g.MouseY)) return HelpAction::On;
    if (view.close.Contains(input::g.MouseX, input::g.MouseY)) return HelpAction::Close;
    return HelpAction::None;
}

// Pages through the text until the player closes the window; true when closed by a key.
bool RunHelpView(HelpView& view) {
    for (;;) {
        bool left = false, right = false, key = false;
        PollEvent(left, right, key, false);
        // The order counts: the pointer is let out of the old rectangle before the window is
        // moved, and the new corners are stored before ConfineToHelpRect reads them. Storing them
        // also makes the next help window open at this place.
        if (right) {
            FreePointer();
            WaitMouseRelease(2);
            view.win.Move();
            dialogs::g.HelpRect = {view.win.Left(), view.win.Top(), view.win.Right(), view.win.Bottom()};
            view.Place();
            ConfineToHelpRect();
        }
        if (!left && !key) continue;
        // When a key and a click arrive together, the key decides.
        switch (key ? KeyAction() : ClickedAction(view)) {
            case HelpAction::On:
                view.PageOn();
                break;
            case HelpAction::Back:
                view.PageBack();
                break;
            case HelpAction::Close:
                return key;
            case HelpAction::None:
                break;
        }
    }
}

}  // namespace

void HelpWindow(const std::string& fileName) {
    HideMouse();
    // Set before anything is measured: the counter's size and DrawPage's test of what fits come
    // from the font in force.
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, TopText);

    KeepHelpRectOnScreen();

    HelpText text;
    {
        const HelpRectType& r = dialogs::g.HelpRect;
        GWin win(r.x1, r.y1, r.x2, r.y2, 1);
        if (!win.HasStorage()) {
            ShowMouse();
            return;
        }
        ConfineToHelpRect();
        win.EnableZoom();
        win.OpenTitled("Help", 11);

        // The two are joined with nothing between them, so ProgramDir has to bring its own
        // separator at the end.
        if (!text.Read(dosutil::g.ProgramDir + fileName)) {
            ShowMouse();
            win.WriteText(4, 26, "Error locating or loading help file.");
            win.WaitOk();
            WaitMouseRelease(3);
            return;
        }

        // The parts are built at (0, 0) because Place gives them their real positions. The counter
        // is made wide enough for two numbers of three digits and the colon.
        IconButton up(0, 0, 1);
        IconButton down(0, 0, 2);
        PushButton close(0, 0, "Close  ");
        Panel counter(0, 0, static_cast<int16_t>(TextWidth("000:000")), static_cast<int16_t>(TextHeight("A")),
                      toolkit::g.ColourScheme.face);
        HelpView view{win, up, down, close, counter, text};
        view.Place();

        close.Draw();
        up.Draw();
        down.Draw();
        DrawGroove(static_cast<int16_t>(win.Left() + 2), static_cast<int16_t>(up.Left() - 2), up.Top());
        view.DrawPage();
        // The pointer starts on the down button, so the player can page on without moving the
        // mouse.
        SetMousePos(down.CentreX(), down.CentreY());
        ShowMouse();

        const bool byKey = RunHelpView(view);

        // A key leaves no mouse button to wait for, so a short delay keeps the pressed look
        // visible; after a click it lasts until the button is let go.
        close.PressLook();
        if (byKey)
            DelayMs(100);
        else
            WaitMouseRelease(1);
        close.ReleaseLook();
    }  // the window goes: the screen beneath comes back
    // The limits on the pointer do not go away with the window, so they are set back to the whole
    // screen here.
    FreePointer();
    text.Free();
    ShowMouse();
}
