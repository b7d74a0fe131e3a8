// tiled.cpp: Tiled play: the frame follows the pointer or the arrows, two clicks exchange.
#include "game/tiled.h"

#include <utility>

#include "dialogs/help.h"
#include "game/cut.h"
#include "game/menu.h"
#include "game/puzzle.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "sound/tune.h"
#include "toolkit/poll.h"

namespace {

// The handler's cursor and selection, kept in the game's record; TiledClick acts on them.
Cell& cursor = game::state.tiled.cursor;
Cell& first = game::state.tiled.first;
bool& selected = game::state.tiled.selected;
PointerWatch& seen = game::state.tiled.seen;

using namespace keys;

void Frame(const Cell& c) {
    if (PuzzleLoaded) ToggleCellFrame(c.column, c.row);
}

void DrawCell(const Cell& c, int mode) {
    int16_t piece = BoxGrid(c.column, c.row);
    if (piece < 1 || piece > PieceCount || PieceImages[static_cast<size_t>(piece)] == nullptr) return;
    HideMouse();
    PutImage((c.column - 1) * PieceWidth, (c.row - 1) * PieceHeight, PieceImages[static_cast<size_t>(piece)],
             mode);
    ShowMouse();
}

bool AtHome(const Cell& c) {
    return BoxGrid(c.column, c.row) == CellIndex(c.column, c.row);
}

void StartAfresh() {
    int16_t x = 0, y = 0;
    if (MousePresent) {
        GetMousePos(x, y);
        cursor = CellUnderPointer();
        seen.Mark();
    } else {
        cursor = Cell{1, 1};
    }
    selected = false;
}

}  // namespace

bool TiledWaitingForClick = false;

void TiledClick() {
    if (!PuzzleLoaded) return;
    selected = !selected;
    if (selected) {
        DrawCell(cursor, NotPut);
        first = cursor;
        return;
    }
    if (cursor == first) {
        DrawCell(cursor, CopyPut);
        return;
    }
    std::swap(BoxGrid(cursor.column, cursor.row), BoxGrid(first.column, first.row));
    if (AtHome(first)) Chirp();
    if (AtHome(cursor)) Chirp();
    DrawCell(cursor, CopyPut);
    DrawCell(first, CopyPut);
    Saved = false;
    if (IsComplete()) {
        PlayCompletionTune();
        ShowMessage("The puzzle is complete!");
    }
}

namespace {

// The frame goes to the cell under the pointer.
void FrameToPointer() {
    const Cell under = CellUnderPointer();
    if (!(under == cursor)) {
        Frame(cursor);
        cursor = under;
        Frame(cursor);
    }
}

// Waits for a click or a key; meanwhile the frame follows the pointer when it moves.
void WaitFollowingPointer(bool& left, bool& right, bool& key) {
    struct Waiting {
        Waiting() { TiledWaitingForClick = true; }
        ~Waiting() { TiledWaitingForClick = false; }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
    } waiting;
    for (;;) {
        PollEvent(left, right, key, false);
        if (left || right || key) return;
        if (MousePresent && seen.Moved()) FrameToPointer();
    }
}

// After a run of the menu: false when it changed the play mode (Tiled play ends); otherwise
// a new puzzle starts afresh, and the grid is drawn again when asked.
bool AfterMenu(int16_t startMode, bool redraw, const MenuOutcome& outcome) {
    if (PlayMode != startMode) return false;
    if (outcome.puzzleReplaced) StartAfresh();
    if (redraw) DrawBoxGrid();
    if (selected) DrawCell(first, NotPut);
    return true;
}

// An extended key: the arrows move the frame round the grid, Enter acts as a click, F1 helps,
// F10 runs the menu. False when that run changed the play mode.
bool TiledKey(int16_t startMode) {
    Cell candidate = cursor;
    switch (LastKey) {
        case kLeft:
        case kRight:
        case kUp:
        case kDown:
            candidate = ArrowStep(candidate, LastKey);
            break;
        case kEnter:
            TiledClick();
            break;
        case kF1:
            ShowHelp("GENERAL.HLP");
            break;
        case kF10: {
            const MenuOutcome outcome = RunMainMenu();
            if (!AfterMenu(startMode, true, outcome)) return false;
            if (outcome.puzzleReplaced) candidate = cursor;
            break;
        }
        default:
            break;
    }
    if (PuzzleLoaded && candidate.column >= 1 && candidate.row >= 1) cursor = candidate;
    return true;
}

}  // namespace

void PlayTiled() {
    DrawBoxGrid();
    StartAfresh();
    const int16_t startMode = PlayMode;
    ShowMouse();
    Saved = false;  // entering Tiled play counts as a change

    for (bool playing = true; playing;) {
        Frame(cursor);
        bool left = false, right = false, key = false;
        WaitFollowingPointer(left, right, key);
        if (left) {
            WaitMouseRelease(1);
            // The arrows may have moved the frame while the pointer lay still: a click acts on
            // the cell under the pointer.
            FrameToPointer();
            if (PuzzleLoaded)
                TiledClick();
            else
                Frame(cursor);
        } else if (right) {
            WaitMouseRelease(2);
            Frame(cursor);
            playing = AfterMenu(startMode, false, RunMainMenu());
        } else {
            Frame(cursor);
            if (LastKeyExtended) playing = TiledKey(startMode);
        }
    }
    HideMouse();
}
