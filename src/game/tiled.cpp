// tiled.cpp: Tiled play: the frame follows the pointer or the arrows, two clicks exchange.
#include "game/tiled.h"

#include <utility>

#include "game/cut.h"
#include "game/menu.h"
#include "game/messages.h"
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
    if (input::g.MousePresent) {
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
        if (input::g.MousePresent && seen.Moved()) FrameToPointer();
    }
}

// After a run of the menu: false when it changed the play mode (Tiled play ends); otherwise
// a new puzzle starts afresh, and the grid is drawn again when asked.
bool AfterMenu(bool redraw, const MenuOutcome& outcome) {
    if (outcome.modeChanged) return false;
    if (outcome.puzzleReplaced) StartAfresh();
    if (redraw) DrawBoxGrid();
    if (selected) DrawCell(first, NotPut);
    return true;
}

// What a key or a click asks of Tiled play.
enum class TiledCommand { None, Step, Choose, ChooseUnderPointer, Help, Menu, MenuOverGrid };

// The extended keys of Tiled play: the arrows move the frame round the grid, Enter acts as a
// click, F1 helps, F10 runs the menu.
struct TiledKey {
    uint8_t key;
    TiledCommand command;
};
constexpr TiledKey kTiledKeys[] = {
    {kLeft, TiledCommand::Step}, {kRight, TiledCommand::Step},   {kUp, TiledCommand::Step},
    {kDown, TiledCommand::Step}, {kEnter, TiledCommand::Choose}, {kF1, TiledCommand::Help},
    {kF10, TiledCommand::Menu},
};

// The key just read as a command; typed letters mean nothing here.
TiledCommand KeyCommand() {
    if (!input::g.LastKeyExtended) return TiledCommand::None;
    for (const TiledKey& k : kTiledKeys)
        if (k.key == input::g.LastKey) return k.command;
    return TiledCommand::None;
}

// A click, once its button is up. The arrows may have moved the frame while the pointer lay
// still: a left click acts on the cell under the pointer. The right button runs the menu.
TiledCommand ClickCommand(bool left) {
    WaitMouseRelease(left ? 1 : 2);
    return left ? TiledCommand::ChooseUnderPointer : TiledCommand::MenuOverGrid;
}

// Carries out one command; false when a run of the menu changed the play mode.
bool Carry(TiledCommand command) {
    switch (command) {
        case TiledCommand::None:
            break;
        case TiledCommand::Step: {
            const Cell next = ArrowStep(cursor, input::g.LastKey);
            if (PuzzleLoaded && next.column >= 1 && next.row >= 1) cursor = next;
            break;
        }
        case TiledCommand::Choose:
            TiledClick();
            break;
        case TiledCommand::ChooseUnderPointer:
            FrameToPointer();
            if (PuzzleLoaded)
                TiledClick();
            else
                Frame(cursor);
            break;
        case TiledCommand::Help:
            ShowHelp("GENERAL.HLP");
            break;
        case TiledCommand::Menu:
            return AfterMenu(true, RunMainMenu());
        case TiledCommand::MenuOverGrid:
            return AfterMenu(false, RunMainMenu());
    }
    return true;
}

}  // namespace

void PlayTiled() {
    DrawBoxGrid();
    StartAfresh();
    ShowMouse();
    Saved = false;  // entering Tiled play counts as a change

    for (bool playing = true; playing;) {
        Frame(cursor);
        bool left = false, right = false, key = false;
        WaitFollowingPointer(left, right, key);
        const TiledCommand command = left || right ? ClickCommand(left) : KeyCommand();
        // The frame comes off first, but for a choice under the pointer, which moves it there.
        if (command != TiledCommand::ChooseUnderPointer) Frame(cursor);
        playing = Carry(command);
    }
    HideMouse();
}
