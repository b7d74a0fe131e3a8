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

struct TiledCell {
    int column = 1, row = 1;
    bool operator==(const TiledCell&) const = default;
};

// One run of the handler; TiledClick acts on it.
TiledCell cursor, first;
bool selected = false;
// Where the pointer was at the last pass: the frame follows the pointer only when it moves,
// so that a pointer lying still does not undo the arrow keys.
int16_t seenX = -1, seenY = -1;

using namespace keys;

// The cell under the pointer; (1, 1) before any puzzle, when cells have no size.
TiledCell CellUnderPointer() {
    if (!PuzzleLoaded || PieceWidth <= 0 || PieceHeight <= 0 || MouseX < 0 || MouseY < 0) return {};
    TiledCell c{MouseX / PieceWidth + 1, MouseY / PieceHeight + 1};
    if (c.column > GridColumns) c.column = GridColumns;
    if (c.row > GridRows) c.row = GridRows;
    return c;
}

void Frame(const TiledCell& c) {
    if (PuzzleLoaded) ToggleCellFrame(c.column, c.row);
}

void DrawCell(const TiledCell& c, int mode) {
    int16_t piece = BoxGrid(c.column, c.row);
    if (piece < 1 || piece > PieceCount || PieceImages[static_cast<size_t>(piece)] == nullptr) return;
    HideMouse();
    PutImage((c.column - 1) * PieceWidth, (c.row - 1) * PieceHeight, PieceImages[static_cast<size_t>(piece)], mode);
    ShowMouse();
}

bool AtHome(const TiledCell& c) { return BoxGrid(c.column, c.row) == CellIndex(c.column, c.row); }

void StartAfresh() {
    int16_t x = 0, y = 0;
    if (MousePresent) {
        GetMousePos(x, y);
        cursor = CellUnderPointer();
        seenX = MouseX;
        seenY = MouseY;
    } else {
        cursor = TiledCell{};
    }
    selected = false;
}

}  // namespace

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

void PlayTiled() {
    DrawBoxGrid();
    StartAfresh();
    TiledCell candidate = cursor;
    const int16_t startMode = PlayMode;
    ShowMouse();
    bool quit = false;
    Saved = false;  // entering Tiled play counts as a change

    // After a run of the menu: the puzzle may be new, the grid redrawn.
    auto afterMenu = [&](bool redraw, const MenuOutcome& outcome) {
        if (PlayMode != startMode) return true;
        if (outcome.puzzleReplaced) {
            StartAfresh();
            candidate = cursor;
        }
        if (redraw) DrawBoxGrid();
        if (selected) DrawCell(first, NotPut);
        return false;
    };

    while (!quit) {
        Frame(cursor);
        bool left = false, right = false, key = false;
        for (;;) {
            PollEvent(left, right, key, false);
            if (left || right || key) break;
            if (MousePresent && (MouseX != seenX || MouseY != seenY)) {
                seenX = MouseX;
                seenY = MouseY;
                candidate = CellUnderPointer();
                if (!(candidate == cursor)) {
                    Frame(cursor);
                    cursor = candidate;
                    Frame(cursor);
                }
            }
        }
        if (left) {
            WaitMouseRelease(1);
            if (PuzzleLoaded) TiledClick();
            else Frame(cursor);
        } else if (right) {
            WaitMouseRelease(2);
            Frame(cursor);
            if (afterMenu(false, RunMainMenu())) break;
        } else {
            Frame(cursor);
            if (!LastKeyExtended) continue;
            candidate = cursor;
            switch (LastKey) {
            case kLeft:
                candidate.column = candidate.column > 1 ? candidate.column - 1 : GridColumns;
                break;
            case kRight:
                candidate.column = candidate.column < GridColumns ? candidate.column + 1 : 1;
                break;
            case kUp:
                candidate.row = candidate.row > 1 ? candidate.row - 1 : GridRows;
                break;
            case kDown:
                candidate.row = candidate.row < GridRows ? candidate.row + 1 : 1;
                break;
            case kEnter:
                TiledClick();
                break;
            case kF1:
                ShowHelp("GENERAL.HLP");
                break;
            case kF10: {
                quit = afterMenu(true, RunMainMenu());
                break;
            }
            default:
                break;
            }
            if (PuzzleLoaded && candidate.column >= 1 && candidate.row >= 1) cursor = candidate;
        }
    }
    HideMouse();
}
