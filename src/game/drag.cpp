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

bool BrowseBox() {
    InBox = true;
    bool replaced = false;
    DrawBoxGrid();
    Cell cursor{1, 1};
    if (MousePresent) {
        int16_t x = 0, y = 0;
        GetMousePos(x, y);
        cursor = CellUnderPointer();
    }
    // The frame follows the pointer only when it moves, so that the arrows are not undone by
    // a pointer lying still on a cell.
    int16_t seenX = MouseX, seenY = MouseY;
    bool done = false;
    ShowMouse();
    ToggleCellFrame(cursor.column, cursor.row);

    auto moveFrame = [&](Cell to) {
        ToggleCellFrame(cursor.column, cursor.row);
        cursor = to;
        ToggleCellFrame(cursor.column, cursor.row);
    };
    auto take = [&] {
        HeldPiece = BoxGrid(cursor.column, cursor.row);
        if (HeldPiece != 0) RemoveFromBox(HeldPiece);
        done = true;
    };
    // A menu run from inside the box may put a piece back (drawing the board) or load
    // another puzzle: the box is shown again, and a new puzzle ends the browse.
    auto menu = [&] {
        const bool loaded = RunMainMenu().puzzleReplaced;
        if (loaded) replaced = true;
        if (loaded || !PuzzleLoaded) {
            HeldPiece = 0;
            done = true;
            return;
        }
        DrawBoxGrid();
        ToggleCellFrame(cursor.column, cursor.row);
    };

    while (!done) {
        bool left = false, right = false, key = false;
        PollEvent(left, right, key, false);
        if (!left && !right && !key) {
            if (MousePresent && (MouseX != seenX || MouseY != seenY)) {
                seenX = MouseX;
                seenY = MouseY;
                Cell under = CellUnderPointer();
                if (!(under == cursor)) moveFrame(under);
            }
            continue;
        }
        if (key) {
            if (!LastKeyExtended) continue;
            switch (LastKey) {
                case kLeft:
                case kRight:
                case kUp:
                case kDown:
                    moveFrame(ArrowStep(cursor, LastKey));
                    break;
                case kEnter:
                    take();
                    break;
                case kEsc:
                    HeldPiece = 0;
                    done = true;
                    break;
                case kF10:
                    menu();
                    break;
                default:
                    break;
            }
            continue;
        }
        WaitMouseRelease(3);
        if (left)
            take();
        else
            menu();
    }
    InBox = false;
    return replaced;
}

void PlayDragMouse() {
    const int16_t startMode = PlayMode;
    ShowMouse();
    DrawBoard();
    bool quit = false, holding = false;
    Cell pointerCell{1, 1}, pieceCell = kNoCell;

    // A piece taken from the box lands on the first empty cell, held, the pointer on it.
    auto putDownTaken = [&] {
        Cell cell = FirstEmptyCell();
        MoveHeldPiece(pieceCell, cell);
        pointerCell = cell;
        SetMousePos(static_cast<int16_t>(CellLeft(cell) + PieceWidth / 2),
                    static_cast<int16_t>(CellTop(cell) + PieceHeight / 2));
        CheckPlacement(cell.column, cell.row);
        Saved = false;
        holding = true;
    };
    auto menuWithHeldPiece = [&] {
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
        putDownTaken();
    };
    // The menu run at start-up may have taken a piece from the box already.
    if (HeldPiece != 0 && PuzzleLoaded) putDownTaken();

    while (!quit) {
        bool left = false, right = false, key = false;
        PollEvent(left, right, key, false);
        if (!left && !right && !key) {
            if (HeldPiece != 0 && PuzzleLoaded) {
                pointerCell = CellUnderPointer();
                if (!(pointerCell == pieceCell) && BoardEmptyAt(pointerCell))
                    MoveHeldPiece(pieceCell, pointerCell);
            }
            continue;
        }
        if (left) {
            WaitMouseRelease(1);
            if (!PuzzleLoaded) continue;  // no board yet: nothing to pick up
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
        } else if (right) {
            WaitMouseRelease(2);
            menuWithHeldPiece();
        } else if (LastKeyExtended) {
            if (LastKey == kF1)
                ShowHelp("GENERAL.HLP");
            else if (LastKey == kF10)
                menuWithHeldPiece();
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
