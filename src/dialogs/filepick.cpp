// filepick.cpp: the file pick list window: layout, the rows and their highlight, keys, clicks and the name
// box.
#include "dialogs/filepick.h"

#include <algorithm>
#include <utility>

#include "dosutil/dosutil.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "platform/heap.h"
#include "toolkit/editline.h"
#include "toolkit/layout.h"
#include "toolkit/poll.h"
#include "toolkit/state.h"

namespace {

// Key codes as PollEvent reports them with LastKeyExtended set.
using namespace keys;

// With an 8-pixel font RowH() is 9, and FillRow's bar adds the line above the text: 10 lines,
// exactly one pitch, so the neighbouring rows stay untouched.
constexpr int16_t kRowPitch = 10;  // rows are 10 pixels apart whatever the font
constexpr int16_t kMinRows = 15, kMaxRows = 20;

// The window's parts in the order they are placed; the sort buttons follow the last of them.
enum Part : int8_t { kList, kNameBox, kUpButton, kDownButton, kCancel, kFirstSort };
using enum Edge;
constexpr Place kPartPlaces[kFirstSort] = {
    {{kFromWindow, Left, 3}, {kFromWindow, Top, 17}},     // the list
    {{kList, Right, 4}, {kList, Bottom, -14}},            // the name box, at its foot
    {{kList, Right, 7}, {kList, Top, 0}},                 // page up
    {{kUpButton, NextRight, 1}, {kUpButton, Top, 0}},     // page down
    {{kUpButton, Left, 0}, {kDownButton, NextBelow, 3}},  // Cancel
};

// The sort buttons from the top: caption, the letter that sorts, the sort, and the place: the
// first under Cancel with room for its heading, each other one under the one before.
struct SortButtonSpec {
    const char* caption;
    char key;
    uint8_t sort;
    Place place;
};
constexpr SortButtonSpec kSortButtons[] = {
    {"By Name ", 'N', kSortName, {{kUpButton, Left, 0}, {kCancel, NextBelow, 15}}},
    {"By Ext  ", 'E', kSortExt, Below(kFromPrevious)},
    {"By Time ", 'T', kSortTime, Below(kFromPrevious)},
    {"By Size ", 'S', kSortSize, Below(kFromPrevious)},
};
static_assert(std::size(kSortButtons) == FilePickList::kSortButtonCount);

constexpr size_t kPartCount = kFirstSort + FilePickList::kSortButtonCount;
constexpr std::array<Place, kPartCount> kPlaces = [] {
    std::array<Place, kPartCount> places{};
    for (size_t i = 0; i < kFirstSort; ++i) places[i] = kPartPlaces[i];
    for (size_t i = 0; i < FilePickList::kSortButtonCount; ++i)
        places[kFirstSort + i] = kSortButtons[i].place;
    return places;
}();
static_assert(PlacesInOrder(kPlaces));

template <size_t... I>
std::array<PushButton, sizeof...(I)> MakeSortButtons(std::index_sequence<I...>) {
    return {PushButton(0, 0, kSortButtons[I].caption)...};
}

const char* const kCancelCaption = "Cancel  ";

int16_t CW() {
    return static_cast<int16_t>(TextWidth("XXXXXXXX.XXX"));
}
int16_t TH() {
    return static_cast<int16_t>(TextHeight("X"));
}
int16_t BW() {
    return static_cast<int16_t>(TextWidth("CANCEL  "));
}
int16_t RowH() {
    return static_cast<int16_t>(TextHeight("A") + 1);
}

// A button's size from its caption with the font in force now.
void SizeButton(PushButton& b) {
    b.width = static_cast<int16_t>(TextWidth(b.caption) + 6);
    b.height = static_cast<int16_t>(TextHeight(b.caption) + 4);
}

}  // namespace

FilePickList::FilePickList()
    : GWin(-1, -1, -1, -1, 3),
      UpButton(0, 0, 1),
      DownButton(0, 0, 2),
      CancelButton(0, 0, kCancelCaption),
      ListPanel(0, 0, 1, 1, 0),
      SortButtons(MakeSortButtons(std::make_index_sequence<kSortButtonCount>{})),
      NameBox(0, 0, 1, 1, 0) {}

void FilePickList::Init(int16_t x0, int16_t y0, const std::string& mask) {
    Dir.Init(mask);
    Dir.Sort(kSortName);
    // Format 1 keeps the name's padding so that the extensions line up: A.PCX reads as A, seven
    // blanks, .PCX, and ChosenName returns that same text.
    Dir.SetFormat(1);
    // Must come before any measuring: CW(), TH(), BW() and SizeButton use the font in force.
    SetTextStyle(DefaultFont, HorizDir, 1);
    TypedName.clear();

    Count = static_cast<int16_t>(Dir.EntryCount());
    const int16_t listWidth = static_cast<int16_t>(CW() + 40);

    // 12 entries give 15 rows, 18 give 18, and 40 give 20, or 15 on a screen of 200 lines or
    // fewer.
    Rows = Count;
    if (Count < kMinRows) Rows = kMinRows;
    if (Rows > kMaxRows) Rows = GetMaxY() > 199 ? kMaxRows : kMinRows;

    int16_t X = x0, Y = y0;
    if (X + listWidth + 10 > GetMaxX()) X = static_cast<int16_t>(GetMaxX() - listWidth - 12);
    const int16_t listHeight = static_cast<int16_t>((TH() + 2) * Rows + 18);
    // Moves the window up until it fits: 20 rows of 10 pixels make listHeight 218, so with
    // GetMaxY() at 349 Y becomes 124 and the bottom edge 347.
    if (Y + listHeight + 5 > GetMaxY()) Y = static_cast<int16_t>(GetMaxY() - listHeight - 7);

    // A second Init gives up the first window's block.
    if (X > 0 && Y > 0) {
        Reopen(X, Y, static_cast<int16_t>(X + listWidth + BW() + 5), static_cast<int16_t>(Y + listHeight + 5),
               3);
    } else {
        GiveUpStorage();
    }

    ListPanel.width = static_cast<int16_t>(listWidth - 38);
    ListPanel.height = static_cast<int16_t>(listHeight - 17);
    NameBox.width = 99;
    NameBox.height = 15;
    UpButton.width = UpButton.height = 16;
    DownButton.width = DownButton.height = 16;
    SizeButton(CancelButton);
    for (PushButton& b : SortButtons) SizeButton(b);
    Relayout();
}

void FilePickList::ReadAgain() {
    const int16_t keptX = x, keptY = y;
    const uint8_t sort = Dir.SortKind;
    const std::string mask = Dir.Mask, typed = TypedName;
    // Init builds a window only at a corner past (0, 0), and moves it in when it grew.
    Init(std::max<int16_t>(keptX, 1), std::max<int16_t>(keptY, 1), mask);
    x = std::min(x, keptX);
    y = std::min(y, keptY);
    if (sort != kSortName && sort != kSortNone) Dir.Sort(sort);
    TypedName = typed;
}

// Every part placed from the window's corner and from the parts before it.
void FilePickList::Relayout() {
    std::array<GraphicalObject*, kPartCount> parts{&ListPanel, &NameBox, &UpButton, &DownButton,
                                                   &CancelButton};
    for (size_t i = 0; i < kSortButtonCount; ++i) parts[kFirstSort + i] = &SortButtons[i];
    PlaceParts(*this, parts, kPlaces);
    RowX = static_cast<int16_t>(ListPanel.Left() + 1);
    RowY = static_cast<int16_t>(ListPanel.Top() + 1);
}

void FilePickList::DrawRows() {
    ListPanel.ClearInterior();
    HideMouse();
    SetColor(GetMaxColor());
    // Entries are numbered from 1 and rows from 0, so row r shows entry FirstShown + r; past the
    // last entry the text is empty and the row stays blank.
    for (int16_t r = 0; r < Rows; ++r) OutTextXY(RowX, RowY + kRowPitch * r, Dir.EntryText(FirstShown + r));
    ShowMouse();
    Highlight();
}

void FilePickList::FillRow(int16_t toX, int16_t fill, int16_t textColour) {
    const int16_t rowY = static_cast<int16_t>(RowY + kRowPitch * CursorRow);
    HideMouse();
    SetFillStyle(SolidFill, fill);
    Bar(RowX, rowY - 1, toX, rowY + RowH() - 1);
    SetColor(textColour);
    OutTextXY(RowX, rowY, Dir.EntryText(FirstShown + CursorRow));
    ShowMouse();
}

void FilePickList::Highlight() {
    FillRow(static_cast<int16_t>(RowX + CW() - 1), toolkit::g.ColourScheme.face, 0);
}

void FilePickList::Unhighlight() {
    FillRow(ListPanel.Right(), 0, static_cast<int16_t>(GetMaxColor()));
}

// The last page starts so that it ends on the last entry.
void FilePickList::EndClamp() {
    // With 45 entries and 20 rows, paging down from 21 gives 41, which is pulled back to 26, so
    // the page shows 26 to 45.
    if (FirstShown > Count || FirstShown + Rows > Count) FirstShown = static_cast<int16_t>(Count - Rows + 1);
    // A list shorter than the page gives a start below 1: 5 entries in 15 rows make -9.
    if (FirstShown < 1) FirstShown = 1;
}

void FilePickList::PageUp() {
    UpButton.PressLook();
    if (FirstShown > 1) {
        FirstShown = static_cast<int16_t>(FirstShown - Rows);
        if (FirstShown < 1) FirstShown = 1;
        DrawRows();
    }
    UpButton.ReleaseLook();
}

void FilePickList::PageDown() {
    DownButton.PressLook();
    // CursorRow is left alone, so the highlight stays on its row of the window and lands on
    // another entry.
    FirstShown = static_cast<int16_t>(FirstShown + Rows);
    EndClamp();
    DrawRows();
    DownButton.ReleaseLook();
}

void FilePickList::SortBy(size_t index) {
    PushButton& b = SortButtons[index];
    b.PressLook();
    Dir.Sort(kSortButtons[index].sort);
    DrawRows();
    b.ReleaseLook();
}

void FilePickList::EditName(char first, bool withFirst) {
    if (withFirst) TypedName = std::string(1, first);
    // The key that opened the box is the name's first letter: typing goes on after it.
    bool typedStart = withFirst;
    for (;;) {
        uint8_t code = EditLine(TypedName, static_cast<int16_t>(NameBox.Left() + 1),
                                static_cast<int16_t>(NameBox.Top() + 1), 12, 15, 0, nullptr, typedStart);
        typedStart = false;
        SetTextJustify(LeftText, TopText);
        if (code == kEditMoveRequest) {
            Move();
            Relayout();
            continue;
        }
        if (code == kEditAccepted) {
            Result = -1;
            Done = true;
        }
        return;
    }
}

int16_t FilePickList::Run() {
    // A window that could not be built has no block to save the screen in: nothing to show.
    if (!HasStorage()) return 0;
    PushMousePos();
    // A place kept from the 480-line screen may lie below the 350-line one.
    KeepOnScreen();
    Relayout();
    FirstShown = 1;
    Result = 0;
    CursorRow = 0;
    Done = false;
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, TopText);

    OpenTitled(Dir.ShortMask(), 13);
    ListPanel.Deselect();
    DrawBevel(NameBox.Left(), NameBox.Top(), NameBox.Right(), NameBox.Bottom(), false, kNoFill);
    HideMouse();
    SetColor(0);
    OutTextXY(NameBox.Left() + 1, NameBox.Top() - RowH() - 1, "Edit name");
    ShowMouse();

    if (!Dir.Listed()) return NoFilesDialog();

    DrawList();
    PointerWatch seen;
    seen.Mark();

    while (!Done) {
        bool left = false, right = false, key = false;
        PollEvent(left, right, key, false);
        const bool pointerMoved = seen.Moved();
        if (right) {
            WaitMouseRelease(2);
            Move();
            Relayout();
            seen.Mark();
        } else if (pointerMoved) {
            BarToPointer();
        }
        if (key) {
            if (input::g.LastKeyExtended)
                ExtendedKey();
            else
                TypedKey(static_cast<char>(input::g.LastKey));
        } else if (left) {
            Clicked();
        }
    }

    Hide();
    PopMousePos();
    return Result;
}

void FilePickList::DrawList() {
    UpButton.Draw();
    DownButton.Draw();
    CancelButton.Draw();
    for (PushButton& b : SortButtons) b.Draw();
    HideMouse();
    SetColor(0);
    OutTextXY(SortButtons[0].Left(), SortButtons[0].NextAbove(), "Sort Type");
    ShowMouse();
    DrawRows();
    SetMousePos(static_cast<int16_t>(RowX + 4), static_cast<int16_t>(RowY + 4));
}

// The highlight goes to the row under the pointer, when that row holds an entry.
void FilePickList::BarToPointer() {
    if (!ListPanel.Contains(input::g.MouseX, input::g.MouseY)) return;
    int16_t r = static_cast<int16_t>((input::g.MouseY - RowY) / kRowPitch);
    if (r != CursorRow && r <= Rows && FirstShown + r <= Count) {
        Unhighlight();
        CursorRow = r;
        Highlight();
    }
}

void FilePickList::CursorUp() {
    Unhighlight();
    --CursorRow;
    if (CursorRow < 0) {
        // On the top row the list scrolls instead of the highlight, until entry 1 is the first
        // shown.
        CursorRow = 0;
        if (FirstShown > 1) --FirstShown;
        DrawRows();
    }
    Highlight();
}

void FilePickList::CursorDown() {
    Unhighlight();
    ++CursorRow;
    // Already on the last entry: the step is taken back. This test comes before the scrolling one,
    // so the list never scrolls past its end.
    if (FirstShown + CursorRow > Count) {
        --CursorRow;
    } else if (CursorRow >= Rows) {
        CursorRow = static_cast<int16_t>(Rows - 1);
        ++FirstShown;
        EndClamp();
        DrawRows();
    }
    Highlight();
}

void FilePickList::ExtendedKey() {
    switch (input::g.LastKey) {
        case kEnter:
            Result = static_cast<int16_t>(FirstShown + CursorRow);
            Done = true;
            break;
        case kEsc:
            Result = 0;
            Done = true;
            break;
        case kUp:
            CursorUp();
            break;
        case kDown:
            CursorDown();
            break;
        case kPageUp:
            PageUp();
            break;
        case kPageDown:
            PageDown();
            break;
        default:
            break;
    }
}

// A letter of a sort button sorts; a space opens the name box, any other key starts a name.
void FilePickList::TypedKey(char c) {
    const char up = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (up == ' ') {
        EditName(0, false);
        return;
    }
    for (size_t i = 0; i < kSortButtonCount; ++i)
        if (kSortButtons[i].key == up) {
            SortBy(i);
            return;
        }
    EditName(c, true);
}

void FilePickList::Clicked() {
    WaitMouseRelease(3);
    if (!Contains(input::g.MouseX, input::g.MouseY)) {
        Result = 0;
        Done = true;
    } else if (NameBox.Contains(input::g.MouseX, input::g.MouseY)) {
        Unhighlight();
        EditName(0, false);
    } else if (ListPanel.Contains(input::g.MouseX, input::g.MouseY)) {
        // The arrows may have moved the bar while the pointer lay still: the row clicked is
        // the one under the pointer.
        BarToPointer();
        Result = static_cast<int16_t>(FirstShown + CursorRow);
        Done = true;
    } else if (CancelButton.Contains(input::g.MouseX, input::g.MouseY)) {
        Result = 0;
        Done = true;
        CancelButton.PressLook();
        DelayMs(100);
        CancelButton.ReleaseLook();
    } else if (UpButton.Contains(input::g.MouseX, input::g.MouseY)) {
        PageUp();
    } else if (DownButton.Contains(input::g.MouseX, input::g.MouseY)) {
        PageDown();
    } else {
        for (size_t i = 0; i < kSortButtonCount; ++i)
            if (SortButtons[i].Contains(input::g.MouseX, input::g.MouseY)) {
                SortBy(i);
                break;
            }
    }
}

int16_t FilePickList::NoFilesDialog() {
    HideMouse();
    SetColor(GetMaxColor());
    OutTextXY(ListPanel.Left() + 2, ListPanel.Top() + 10, "No Files");
    ShowMouse();
    CancelButton.SetCaption("  OK  ");
    CancelButton.Draw();
    Result = 0;

    for (;;) {
        bool left = false, right = false, key = false;
        PollEvent(left, right, key, false);
        if (right) {
            WaitMouseRelease(2);
            Move();
            Relayout();
        }
        if (!left && !key) continue;
        bool okClicked = false;
        if (left && !key) {
            if (CancelButton.Contains(input::g.MouseX, input::g.MouseY)) {
                CancelButton.PressLook();
                WaitMouseRelease(1);
                CancelButton.ReleaseLook();
                okClicked = true;
            } else {
                WaitMouseRelease(1);
            }
        }
        if (NameBox.Contains(input::g.MouseX, input::g.MouseY) ||
            (key && input::g.LastKeyExtended && input::g.LastKey == kEnter))
            EditName(0, false);
        if (key || okClicked || Result != 0) break;
    }

    Hide();
    CancelButton.drawn = false;
    CancelButton.SetCaption(kCancelCaption);
    PopMousePos();
    return Result;
}

// The number counts in the present sort order, so ask before the list is sorted or read again.
std::string FilePickList::ChosenName(int16_t result) {
    if (result == -1) return TypedName;
    if (result <= 0) return std::string();
    return Dir.EntryText(result);
}
