// drag.cpp: Drag 'n click play: carrying a piece over the board, the piece box, board searches.
#include "game/drag.h"

#include "game/cut.h"
#include "game/menu.h"
#include "game/messages.h"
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
    GetKeyEx(input::g.LastKey, input::g.LastKeyExtended);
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
        if (!input::g.MousePresent || !seen.Moved()) return;
        const Cell under = CellUnderPointer();
        if (!(under == cursor)) MoveFrame(under);
    }

    // An extended key: the arrows move the frame, Enter takes, Esc leaves, F10 runs the menu.
    void Key() {
        switch (input::g.LastKey) {
            case kLeft:
            case kRight:
            case kUp:
            case kDown:
                MoveFrame(ArrowStep(cursor, input::g.LastKey));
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
    if (input::g.MousePresent) {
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
            if (input::g.LastKeyExtended) browse.Key();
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

// What a key or a click asks of Drag 'n click play.
enum class DragCommand { None, Help, Menu, PickUpOrPutDown, NextEmpty, PrevEmpty, PutDown };

// The extended keys of Drag 'n click play, and which handler takes each: with a mouse the
// pointer carries the piece, so the keys that step it over the board are the keyboard's own.
struct DragKey {
    uint8_t key;
    DragCommand command;
    bool withMouse, withKeys;
};
constexpr DragKey kDragKeys[] = {
    {kF1, DragCommand::Help, true, true},          {kF10, DragCommand::Menu, true, true},
    {kRight, DragCommand::NextEmpty, false, true}, {kTab, DragCommand::NextEmpty, false, true},
    {kLeft, DragCommand::PrevEmpty, false, true},  {kShiftTab, DragCommand::PrevEmpty, false, true},
    {kEnter, DragCommand::PutDown, false, true},
};

// The key just read as a command of the handler; typed letters mean nothing in either.
DragCommand KeyCommand(bool withMouse) {
    if (!input::g.LastKeyExtended) return DragCommand::None;
    for (const DragKey& k : kDragKeys)
        if (k.key == input::g.LastKey && (withMouse ? k.withMouse : k.withKeys)) return k.command;
    return DragCommand::None;
}

// A click, once its button is up: the left button picks up or puts down, the right one runs
// the menu.
DragCommand ClickCommand(bool left) {
    WaitMouseRelease(left ? 1 : 2);
    return left ? DragCommand::PickUpOrPutDown : DragCommand::Menu;
}

// One run of a Drag 'n click handler: the piece in hand and where it lies, and the cell the
// piece goes to (under the pointer with a mouse, the keyboard's cursor without). Both
// handlers' commands are carried out by Carry.
struct DragPlay {
    bool withMouse;
    bool quit = false, holding = false;
    Cell cursor{1, 1}, pieceCell = kNoCell;

    // A piece taken from the box lands on an empty cell, held: with a mouse the first one,
    // the pointer on it; without, the next one from the cursor.
    void PutDownTaken() {
        if (!withMouse) {
            cursor = NextEmptyCell(cursor);
            MoveHeldPiece(pieceCell, cursor);
            return;
        }
        Cell cell = FirstEmptyCell();
        MoveHeldPiece(pieceCell, cell);
        cursor = cell;
        SetMousePos(static_cast<int16_t>(CellLeft(cell) + PieceWidth / 2),
                    static_cast<int16_t>(CellTop(cell) + PieceHeight / 2));
        CheckPlacement(cell.column, cell.row);
        Saved = false;
        holding = true;
    }

    // The one place that acts on a run of the menu, for both handlers.
    void Menu() {
        const MenuOutcome outcome = RunMenuLifted(pieceCell);
        if (outcome.modeChanged) {
            quit = true;
            return;
        }
        // A load replaced the puzzle: the old cursor and the cell the piece was lifted from
        // mean nothing on the new board, and a piece taken from the new box must not erase
        // whatever the new board holds there.
        if (outcome.puzzleReplaced) {
            cursor = Cell{1, 1};
            pieceCell = kNoCell;
        }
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
        cursor = CellUnderPointer();
        if (!(cursor == pieceCell) && BoardEmptyAt(cursor)) MoveHeldPiece(pieceCell, cursor);
    }

    // The left button picks up the piece under the pointer or puts the held one down.
    void PickUpOrPutDown() {
        if (!PuzzleLoaded) return;  // no board yet: nothing to pick up
        cursor = CellUnderPointer();
        holding = !holding;
        if (holding) {
            HeldPiece = BoardGrid(cursor.column, cursor.row);
            pieceCell = cursor;
        } else {
            if (IsCell(pieceCell)) CheckPlacement(pieceCell.column, pieceCell.row);
            HeldPiece = 0;
            pieceCell = kNoCell;
        }
        Saved = false;
    }

    // Enter without a mouse: the held piece stays where the cursor put it.
    void PutDown() {
        if (!PuzzleLoaded) return;
        CheckPlacement(cursor.column, cursor.row);
        HeldPiece = 0;
        pieceCell = kNoCell;
        Saved = false;
    }

    void Carry(DragCommand command) {
        switch (command) {
            case DragCommand::None:
                break;
            case DragCommand::Help:
                ShowHelp("GENERAL.HLP");
                break;
            case DragCommand::Menu:
                Menu();
                break;
            case DragCommand::PickUpOrPutDown:
                PickUpOrPutDown();
                break;
            case DragCommand::NextEmpty:
                if (HeldPiece != 0) cursor = NextEmptyCell(cursor);
                break;
            case DragCommand::PrevEmpty:
                if (HeldPiece != 0) cursor = PrevEmptyCell(cursor);
                break;
            case DragCommand::PutDown:
                PutDown();
                break;
        }
    }
};

}  // namespace

void PlayDragMouse() {
    DragPlay drag{true};
    ShowMouse();
    DrawBoard();
    // The menu run at start-up may have taken a piece from the box already.
    if (HeldPiece != 0 && PuzzleLoaded) drag.PutDownTaken();

    while (!drag.quit) {
        bool left = false, right = false, key = false;
        PollEvent(left, right, key, false);
        if (left || right)
            drag.Carry(ClickCommand(left));
        else if (key)
            drag.Carry(KeyCommand(true));
        else
            drag.FollowPointer();
    }
    HideMouse();
}

void PlayDragKeys() {
    DragPlay drag{false};
    DrawBoard();
    // A piece taken from the box in the menu run at start-up goes to the first empty cell.
    if (HeldPiece != 0 && PuzzleLoaded && !BoardEmptyAt(drag.cursor))
        drag.cursor = NextEmptyCell(drag.cursor);
    while (!drag.quit) {
        if (HeldPiece != 0 && PuzzleLoaded && !(drag.cursor == drag.pieceCell) && BoardEmptyAt(drag.cursor))
            MoveHeldPiece(drag.pieceCell, drag.cursor);
        WaitKeyOrClose();
        drag.Carry(KeyCommand(false));
    }
}
