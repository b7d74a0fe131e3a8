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

int CellLeft(const game::State& game, const Cell& c) {
    return (c.column - 1) * game.puzzle.PieceWidth;
}
int CellTop(const game::State& game, const Cell& c) {
    return (c.row - 1) * game.puzzle.PieceHeight;
}

// The cell under the pointer as the mouse driver last reported it.
Cell CellUnderLastPointer(const game::State& game) {
    return CellUnderPointer(game, input::g.MouseX, input::g.MouseY);
}

// Row order: the next column, after the last column the first of the next row, after the
// last row the first row.
Cell StepForward(const game::State& game, Cell c) {
    if (++c.column > game.puzzle.GridColumns) {
        c.column = 1;
        if (++c.row > game.puzzle.GridRows) c.row = 1;
    }
    return c;
}

Cell StepBackward(const game::State& game, Cell c) {
    if (--c.column < 1) {
        c.column = game.puzzle.GridColumns;
        if (--c.row < 1) c.row = game.puzzle.GridRows;
    }
    return c;
}

bool BoardEmptyAt(const game::State& game, const Cell& c) {
    return game.puzzle.BoardGrid(c.column, c.row) == 0;
}

// Moves the held piece from the piece cell (if any) to `to`.
void MoveHeldPiece(game::State& game, Cell& pieceCell, const Cell& to) {
    game::Puzzle& puzzle = game.puzzle;
    const int16_t held = game.play.HeldPiece;
    HideMouse();
    if (IsCell(pieceCell)) {
        SetFillStyle(SolidFill, 0);
        Bar(CellLeft(game, pieceCell), CellTop(game, pieceCell),
            CellLeft(game, pieceCell) + puzzle.PieceWidth - 1,
            CellTop(game, pieceCell) + puzzle.PieceHeight - 1);
        puzzle.BoardGrid(pieceCell.column, pieceCell.row) = 0;
    }
    if (held >= 1 && held <= puzzle.PieceCount && puzzle.PieceImages[static_cast<size_t>(held)] != nullptr)
        PutImage(CellLeft(game, to), CellTop(game, to), puzzle.PieceImages[static_cast<size_t>(held)],
                 CopyPut);
    puzzle.BoardGrid(to.column, to.row) = held;
    pieceCell = to;
    ShowMouse();
}

// Before the menu opens the held piece leaves the board; its image stays where it was. The
// menu is told the cell, so a save made in it records the piece there.
MenuOutcome RunMenuLifted(game::State& game, const Cell& pieceCell) {
    Cell lifted = kNoCell;
    if (game.play.HeldPiece != 0 && IsCell(pieceCell)) {
        game.puzzle.BoardGrid(pieceCell.column, pieceCell.row) = 0;
        lifted = pieceCell;
    }
    return RunMainMenu(game, lifted);
}

// The first empty box cell in column order; false for a full box.
bool PutInBox(game::State& game, int16_t piece) {
    game::Puzzle& puzzle = game.puzzle;
    for (int c = 1; c <= puzzle.GridColumns; ++c)
        for (int r = 1; r <= puzzle.GridRows; ++r)
            if (puzzle.BoxGrid(c, r) == 0) {
                puzzle.BoxGrid(c, r) = piece;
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

Cell FirstEmptyCell(const game::State& game) {
    const int columns = game.puzzle.GridColumns, rows = game.puzzle.GridRows;
    if (columns < 1 || rows < 1) return Cell{1, 1};
    Cell c{1, 1};
    for (int i = 0; i < columns * rows; ++i) {
        c = StepForward(game, c);
        if (BoardEmptyAt(game, c)) return c;
    }
    return c;
}

Cell NextEmptyCell(const game::State& game, Cell cell) {
    if (!IsCell(cell) || game.puzzle.GridColumns < 1 || game.puzzle.GridRows < 1) return cell;
    Cell c = cell;
    do c = StepForward(game, c);
    while (!(c == cell) && !BoardEmptyAt(game, c));
    return c;
}

Cell PrevEmptyCell(const game::State& game, Cell cell) {
    if (!IsCell(cell) || game.puzzle.GridColumns < 1 || game.puzzle.GridRows < 1) return cell;
    Cell c = cell;
    do c = StepBackward(game, c);
    while (!(c == cell) && !BoardEmptyAt(game, c));
    return c;
}

void ReturnToBox(game::State& game, int16_t piece) {
    game.play.HeldPiece = 0;
    if (PutInBox(game, piece)) ShowMessage(game, "Piece returned to box.");
}

void PutHeldPieceInBox(game::State& game) {
    const int16_t held = game.play.HeldPiece;
    if (held == 0) return;
    bool onBoard = false;
    for (int c = 1; c <= game.puzzle.GridColumns; ++c)
        for (int r = 1; r <= game.puzzle.GridRows; ++r)
            if (game.puzzle.BoardGrid(c, r) == held) onBoard = true;
    if (!onBoard) PutInBox(game, held);
    game.play.HeldPiece = 0;
}

namespace {

// One browse of the box: the frame's cell and whether the browse is over. A key and a click
// each have their action; BrowseBox runs the loop.
struct BoxBrowse {
    explicit BoxBrowse(game::State& played) : game(played) {}

    game::State& game;
    Cell cursor{1, 1};
    PointerWatch seen;  // the frame follows the pointer only when it moves
    bool done = false;
    bool replaced = false;  // a run of the menu from inside the box loaded a puzzle

    void MoveFrame(Cell to) {
        ToggleCellFrame(game, cursor.column, cursor.row);
        cursor = to;
        ToggleCellFrame(game, cursor.column, cursor.row);
    }

    void Take() {
        int16_t& held = game.play.HeldPiece;
        held = game.puzzle.BoxGrid(cursor.column, cursor.row);
        if (held != 0) RemoveFromBox(game, held);
        done = true;
    }

    // A menu run from inside the box may put a piece back (drawing the board) or load
    // another puzzle: the box is shown again, and a new puzzle ends the browse.
    void Menu() {
        const bool loaded = RunMainMenu(game).puzzleReplaced;
        if (loaded) replaced = true;
        if (loaded || !game.puzzle.PuzzleLoaded) {
            game.play.HeldPiece = 0;
            done = true;
            return;
        }
        DrawBoxGrid(game);
        ToggleCellFrame(game, cursor.column, cursor.row);
    }

    // Nothing reported: the frame follows the pointer when it moved.
    void FollowPointer() {
        if (!input::g.MousePresent || !seen.Moved()) return;
        const Cell under = CellUnderLastPointer(game);
        if (!(under == cursor)) MoveFrame(under);
    }

    // An extended key: the arrows move the frame, Enter takes, Esc leaves, F10 runs the menu.
    void Key() {
        switch (input::g.LastKey) {
            case kLeft:
            case kRight:
            case kUp:
            case kDown:
                MoveFrame(ArrowStep(game, cursor, input::g.LastKey));
                break;
            case kEnter:
                Take();
                break;
            case kEsc:
                game.play.HeldPiece = 0;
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
            const Cell under = CellUnderLastPointer(game);
            if (!(under == cursor)) MoveFrame(under);
            Take();
        } else {
            Menu();
        }
    }
};

}  // namespace

bool BrowseBox(game::State& game) {
    game.play.InBox = true;
    DrawBoxGrid(game);
    BoxBrowse browse(game);
    if (input::g.MousePresent) {
        int16_t x = 0, y = 0;
        GetMousePos(x, y);
        browse.cursor = CellUnderPointer(game, x, y);
    }
    browse.seen.Mark();
    ShowMouse();
    ToggleCellFrame(game, browse.cursor.column, browse.cursor.row);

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
    game.play.InBox = false;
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
    DragPlay(game::State& played, bool mouse) : game(played), withMouse(mouse) {}

    game::State& game;
    bool withMouse;
    bool quit = false, holding = false;
    Cell cursor{1, 1}, pieceCell = kNoCell;

    // A piece taken from the box lands on an empty cell, held: with a mouse the first one,
    // the pointer on it; without, the next one from the cursor.
    void PutDownTaken() {
        if (!withMouse) {
            cursor = NextEmptyCell(game, cursor);
            MoveHeldPiece(game, pieceCell, cursor);
            return;
        }
        Cell cell = FirstEmptyCell(game);
        MoveHeldPiece(game, pieceCell, cell);
        cursor = cell;
        SetMousePos(static_cast<int16_t>(CellLeft(game, cell) + game.puzzle.PieceWidth / 2),
                    static_cast<int16_t>(CellTop(game, cell) + game.puzzle.PieceHeight / 2));
        CheckPlacement(game, cell.column, cell.row);
        game.puzzle.Saved = false;
        holding = true;
    }

    // The one place that acts on a run of the menu, for both handlers.
    void Menu() {
        const MenuOutcome outcome = RunMenuLifted(game, pieceCell);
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
        if (game.play.HeldPiece == 0) {
            holding = false;
            pieceCell = kNoCell;
            return;
        }
        PutDownTaken();
    }

    // Nothing reported: a held piece follows the pointer onto empty cells.
    void FollowPointer() {
        if (game.play.HeldPiece == 0 || !game.puzzle.PuzzleLoaded) return;
        cursor = CellUnderLastPointer(game);
        if (!(cursor == pieceCell) && BoardEmptyAt(game, cursor)) MoveHeldPiece(game, pieceCell, cursor);
    }

    // The left button picks up the piece under the pointer or puts the held one down.
    void PickUpOrPutDown() {
        if (!game.puzzle.PuzzleLoaded) return;  // no board yet: nothing to pick up
        cursor = CellUnderLastPointer(game);
        holding = !holding;
        if (holding) {
            game.play.HeldPiece = game.puzzle.BoardGrid(cursor.column, cursor.row);
            pieceCell = cursor;
        } else {
            if (IsCell(pieceCell)) CheckPlacement(game, pieceCell.column, pieceCell.row);
            game.play.HeldPiece = 0;
            pieceCell = kNoCell;
        }
        game.puzzle.Saved = false;
    }

    // Enter without a mouse: the held piece stays where the cursor put it.
    void PutDown() {
        if (!game.puzzle.PuzzleLoaded) return;
        CheckPlacement(game, cursor.column, cursor.row);
        game.play.HeldPiece = 0;
        pieceCell = kNoCell;
        game.puzzle.Saved = false;
    }

    void Carry(DragCommand command) {
        switch (command) {
            case DragCommand::None:
                break;
            case DragCommand::Help:
                ShowHelp(game, "GENERAL.HLP");
                break;
            case DragCommand::Menu:
                Menu();
                break;
            case DragCommand::PickUpOrPutDown:
                PickUpOrPutDown();
                break;
            case DragCommand::NextEmpty:
                if (game.play.HeldPiece != 0) cursor = NextEmptyCell(game, cursor);
                break;
            case DragCommand::PrevEmpty:
                if (game.play.HeldPiece != 0) cursor = PrevEmptyCell(game, cursor);
                break;
            case DragCommand::PutDown:
                PutDown();
                break;
        }
    }
};

}  // namespace

void PlayDragMouse(game::State& game) {
    DragPlay drag(game, true);
    ShowMouse();
    DrawBoard(game);
    // The menu run at start-up may have taken a piece from the box already.
    if (game.play.HeldPiece != 0 && game.puzzle.PuzzleLoaded) drag.PutDownTaken();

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

void PlayDragKeys(game::State& game) {
    DragPlay drag(game, false);
    DrawBoard(game);
    // A piece taken from the box in the menu run at start-up goes to the first empty cell.
    const auto holdingOnBoard = [&] { return game.play.HeldPiece != 0 && game.puzzle.PuzzleLoaded; };
    if (holdingOnBoard() && !BoardEmptyAt(game, drag.cursor)) drag.cursor = NextEmptyCell(game, drag.cursor);
    while (!drag.quit) {
        if (holdingOnBoard() && !(drag.cursor == drag.pieceCell) && BoardEmptyAt(game, drag.cursor))
            MoveHeldPiece(game, drag.pieceCell, drag.cursor);
        WaitKeyOrClose();
        drag.Carry(KeyCommand(false));
    }
}
