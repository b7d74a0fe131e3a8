// drag.cpp: Drag 'n click play: carrying a piece over the board, the piece box, board searches.
#include "game/drag.h"

#include "dialogs/help.h"
#include "game/cut.h"
#include "game/menu.h"
#include "game/puzzle.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "platform/machine.h"
#include "toolkit/poll.h"

namespace {

using namespace keys;

bool IsCell(const Cell& c) {
    return c.column >= 1 && c.row >= 1;
}

int CellLeft(const Cell& c) {
    return (c.column - 1) * PieceWidth;
}
int CellTop(const Cell& c) {
    return (c.row - 1) * PieceHeight;
}

// The cell under the pointer as the mouse driver last reported it.

// Row order: the next column, after the last column the first of the next row, after the
// last row the first row.
Cell StepForward(Cell c) {
    if (++c.column > GridColumns) {
        c.column = 1;
        if (++c.row > GridRows) c.row = 1;
    }
    return c;
}

Cell StepBackward(Cell c) {
    if (--c.column < 1) {
        c.column = GridColumns;
        if (--c.row < 1) c.row = GridRows;
    }
    return c;
}

bool BoardEmptyAt(const Cell& c) {
    return BoardGrid(c.column, c.row) == 0;
}

// Moves the held piece from the piece cell (if any) to `to`.
void MoveHeldPiece(Cell& pieceCell, const Cell& to) {
    HideMouse();
    if (IsCell(pieceCell)) {
        SetFillStyle(SolidFill, 0);
        Bar(CellLeft(pieceCell), CellTop(pieceCell), CellLeft(pieceCell) + PieceWidth - 1,
            CellTop(pieceCell) + PieceHeight - 1);
        BoardGrid(pieceCell.column, pieceCell.row) = 0;
    }
    if (HeldPiece >= 1 && HeldPiece <= PieceCount && PieceImages[static_cast<size_t>(HeldPiece)] != nullptr)
        PutImage(CellLeft(to), CellTop(to), PieceImages[static_cast<size_t>(HeldPiece)], CopyPut);
    BoardGrid(to.column, to.row) = HeldPiece;
    pieceCell = to;
    ShowMouse();
}

// Before the menu opens the held piece leaves the board; its image stays where it was. The
// menu is told the cell, so a save made in it records the piece there.
MenuOutcome RunMenuLifted(const Cell& pieceCell) {
    Cell lifted = kNoCell;
    if (HeldPiece != 0 && IsCell(pieceCell)) {
        BoardGrid(pieceCell.column, pieceCell.row) = 0;
        lifted = pieceCell;
    }
    return RunMainMenu(lifted);
}

// The first empty box cell in column order; false for a full box.
bool PutInBox(int16_t piece) {
    for (int c = 1; c <= GridColumns; ++c)
        for (int r = 1; r <= GridRows; ++r)
            if (BoxGrid(c, r) == 0) {
                BoxGrid(c, r) = piece;
                return true;
            }
    return false;
}

// Waits for a key as GetKeyEx does. A close of the window meanwhile asks the Quit questions at
// once, as it does wherever the game polls; left untaken, a second close would end the program
// without asking to save.
void WaitKeyOrClose() {
    while (!KeyReady()) AnswerWindowClose();
    GetKeyEx(LastKey, LastKeyExtended);
}

}  // namespace

Cell FirstEmptyCell() {
    if (GridColumns < 1 || GridRows < 1) return Cell{1, 1};
    Cell c{1, 1};
    for (int i = 0; i < GridColumns * GridRows; ++i) {
        c = StepForward(c);
        if (BoardEmptyAt(c)) return c;
    }
    return c;
}

Cell NextEmptyCell(Cell cell) {
    if (!IsCell(cell) || GridColumns < 1 || GridRows < 1) return cell;
    Cell c = cell;
    do c = StepForward(c);
    while (!(c == cell) && !BoardEmptyAt(c));
    return c;
}

Cell PrevEmptyCell(Cell cell) {
    if (!IsCell(cell) || GridColumns < 1 || GridRows < 1) return cell;
    Cell c = cell;
    do c = StepBackward(c);
    while (!(c == cell) && !BoardEmptyAt(c));
    return c;
}

void ReturnToBox(int16_t piece) {
    HeldPiece = 0;
    if (PutInBox(piece)) ShowMessage("Piece returned to box.");
}

void PutHeldPieceInBox() {
    if (HeldPiece == 0) return;
    bool onBoard = false;
    for (int c = 1; c <= GridColumns; ++c)
        for (int r = 1; r <= GridRows; ++r)
            if (BoardGrid(c, r) == HeldPiece) onBoard = true;
    if (!onBoard) PutInBox(HeldPiece);
    HeldPiece = 0;
}

namespace {

// One browse of the box: the frame's cell and whether the browse is over. A key and a click
// each have their action; BrowseBox runs the loop.
struct BoxBrowse {
    Cell cursor{1, 1};
    PointerWatch seen;  // the frame follows the pointer only when it moves
    bool done = false;
    bool replaced = false;  // a run of the menu from inside the box loaded a puzzle

    void MoveFrame(Cell to) {
        ToggleCellFrame(cursor.column, cursor.row);
        cursor = to;
        ToggleCellFrame(cursor.column, cursor.row);
    }

    void Take() {
        HeldPiece = BoxGrid(cursor.column, cursor.row);
        if (HeldPiece != 0) RemoveFromBox(HeldPiece);
        done = true;
    }

    // A menu run from inside the box may put a piece back (drawing the board) or load
    // another puzzle: the box is shown again, and a new puzzle ends the browse.
    void Menu() {
        const bool loaded = RunMainMenu().puzzleReplaced;
        if (loaded) replaced = true;
        if (loaded || !PuzzleLoaded) {
            HeldPiece = 0;
            done = true;
            return;
        }
        DrawBoxGrid();
        ToggleCellFrame(cursor.column, cursor.row);
    }

    // Nothing reported: the frame follows the pointer when it moved.
    void FollowPointer() {
        if (!MousePresent || !seen.Moved()) return;
        const Cell under = CellUnderPointer();
        if (!(under == cursor)) MoveFrame(under);
    }

    // An extended key: the arrows move the frame, Enter takes, Esc leaves, F10 runs the menu.
    void Key() {
        switch (LastKey) {
            case kLeft:
            case kRight:
            case kUp:
            case kDown:
                MoveFrame(ArrowStep(cursor, LastKey));
                break;
            case kEnter:
                Take();
                break;
            case kEsc:
                HeldPiece = 0;
                done = true;
                break;
            case kF10:
                Menu();
                break;
            default:
                break;
        }
    }

    // The left button takes the piece under the pointer (the arrows may have moved the frame
    // away from it), the right one runs the menu.
    void Click(bool left) {
        WaitMouseRelease(3);
        if (left) {
            const Cell under = CellUnderPointer();
            if (!(under == cursor)) MoveFrame(under);
            Take();
        } else {
            Menu();
        }
    }
};

}  // namespace

bool BrowseBox() {
    InBox = true;
    DrawBoxGrid();
    BoxBrowse browse;
    if (MousePresent) {
        int16_t x = 0, y = 0;
        GetMousePos(x, y);
        browse.cursor = CellUnderPointer();
    }
    browse.seen.Mark();
    ShowMouse();
    ToggleCellFrame(browse.cursor.column, browse.cursor.row);

    while (!browse.done) {
        bool left = false, right = false, key = false;
        PollEvent(left, right, key, false);
        if (key) {
            if (LastKeyExtended) browse.Key();
        } else if (left || right) {
            browse.Click(left);
        } else {
            browse.FollowPointer();
        }
    }
    InBox = false;
    return browse.replaced;
}

namespace {

// One run of the Drag 'n click handler with a mouse: the piece in hand and where it lies. A
// key and a click each have their action; PlayDragMouse runs the loop.
struct MouseDrag {
    int16_t startMode = PlayMode;
    bool quit = false, holding = false;
    Cell pointerCell{1, 1}, pieceCell = kNoCell;

    // A piece taken from the box lands on the first empty cell, held, the pointer on it.
    void PutDownTaken() {
        Cell cell = FirstEmptyCell();
        MoveHeldPiece(pieceCell, cell);
        pointerCell = cell;
        SetMousePos(static_cast<int16_t>(CellLeft(cell) + PieceWidth / 2),
                    static_cast<int16_t>(CellTop(cell) + PieceHeight / 2));
        CheckPlacement(cell.column, cell.row);
        Saved = false;
        holding = true;
    }

    void MenuWithHeldPiece() {
        const MenuOutcome outcome = RunMenuLifted(pieceCell);
        if (PlayMode != startMode) {
            quit = true;
            return;
        }
        // The cell the piece was lifted from belongs to the puzzle a load replaced: a piece
        // taken from the new box afterwards must not erase whatever the new board holds there.
        if (outcome.puzzleReplaced) pieceCell = kNoCell;
        if (HeldPiece == 0) {
            holding = false;
            pieceCell = kNoCell;
            return;
        }
        PutDownTaken();
    }

    // Nothing reported: a held piece follows the pointer onto empty cells.
    void FollowPointer() {
        if (HeldPiece == 0 || !PuzzleLoaded) return;
        pointerCell = CellUnderPointer();
        if (!(pointerCell == pieceCell) && BoardEmptyAt(pointerCell)) MoveHeldPiece(pieceCell, pointerCell);
    }

    // The left button picks up the piece under the pointer or puts the held one down.
    void LeftClick() {
        WaitMouseRelease(1);
        if (!PuzzleLoaded) return;  // no board yet: nothing to pick up
        pointerCell = CellUnderPointer();
        holding = !holding;
        if (holding) {
            HeldPiece = BoardGrid(pointerCell.column, pointerCell.row);
            pieceCell = pointerCell;
        } else {
            if (IsCell(pieceCell)) CheckPlacement(pieceCell.column, pieceCell.row);
            HeldPiece = 0;
            pieceCell = kNoCell;
        }
        Saved = false;
    }

    // An extended key: F1 helps, F10 runs the menu.
    void Key() {
        if (LastKey == kF1)
            ShowHelp("GENERAL.HLP");
        else if (LastKey == kF10)
            MenuWithHeldPiece();
    }
};

}  // namespace

void PlayDragMouse() {
    MouseDrag drag;
    ShowMouse();
    DrawBoard();
    // The menu run at start-up may have taken a piece from the box already.
    if (HeldPiece != 0 && PuzzleLoaded) drag.PutDownTaken();

    while (!drag.quit) {
        bool left = false, right = false, key = false;
        PollEvent(left, right, key, false);
        if (left) {
            drag.LeftClick();
        } else if (right) {
            WaitMouseRelease(2);
            drag.MenuWithHeldPiece();
        } else if (key) {
            if (LastKeyExtended) drag.Key();
        } else {
            drag.FollowPointer();
        }
    }
    HideMouse();
}

void PlayDragKeys() {
    const int16_t startMode = PlayMode;
    DrawBoard();
    bool quit = false;
    Cell cursor{1, 1}, pieceCell = kNoCell;
    // A piece taken from the box in the menu run at start-up goes to the first empty cell.
    if (HeldPiece != 0 && PuzzleLoaded && !BoardEmptyAt(cursor)) cursor = NextEmptyCell(cursor);
    while (!quit) {
        if (HeldPiece != 0 && PuzzleLoaded && !(cursor == pieceCell) && BoardEmptyAt(cursor))
            MoveHeldPiece(pieceCell, cursor);
        WaitKeyOrClose();
        if (!LastKeyExtended) continue;
        switch (LastKey) {
            case kRight:
            case kTab:
                if (HeldPiece != 0) cursor = NextEmptyCell(cursor);
                break;
            case kLeft:
            case kShiftTab:
                if (HeldPiece != 0) cursor = PrevEmptyCell(cursor);
                break;
            case kEnter:
                if (!PuzzleLoaded) break;
                CheckPlacement(cursor.column, cursor.row);
                HeldPiece = 0;
                pieceCell = kNoCell;
                Saved = false;
                break;
            case kF1:
                ShowHelp("GENERAL.HLP");
                break;
            case kF10: {
                const MenuOutcome outcome = RunMenuLifted(pieceCell);
                if (PlayMode != startMode) {
                    quit = true;
                    break;
                }
                // A load replaced the puzzle: the old cursor and the cell the piece was lifted
                // from mean nothing on the new board.
                if (outcome.puzzleReplaced) {
                    cursor = Cell{1, 1};
                    pieceCell = kNoCell;
                }
                if (HeldPiece != 0) {
                    cursor = NextEmptyCell(cursor);
                    MoveHeldPiece(pieceCell, cursor);
                } else {
                    pieceCell = kNoCell;
                }
                break;
            }
            default:
                break;
        }
    }
}
