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

using namespace keys;

void Frame(const game::State& game, const Cell& c) {
    if (game.puzzle.PuzzleLoaded) ToggleCellFrame(game, c.column, c.row);
}

void DrawCell(const game::State& game, const Cell& c, int mode) {
    const game::Puzzle& puzzle = game.puzzle;
    int16_t piece = puzzle.BoxGrid(c.column, c.row);
    if (piece < 1 || piece > puzzle.PieceCount || puzzle.PieceImages[static_cast<size_t>(piece)] == nullptr)
        return;
    HideMouse();
    PutImage((c.column - 1) * puzzle.PieceWidth, (c.row - 1) * puzzle.PieceHeight,
             puzzle.PieceImages[static_cast<size_t>(piece)], mode);
    ShowMouse();
}

bool AtHome(const game::State& game, const Cell& c) {
    return game.puzzle.BoxGrid(c.column, c.row) == CellIndex(game, c.column, c.row);
}

void StartAfresh(game::State& game) {
    game::Tiled& tiled = game.tiled;
    if (input::g.MousePresent) {
        int16_t x = 0, y = 0;
        GetMousePos(x, y);
        tiled.cursor = CellUnderPointer(game, x, y);
        tiled.seen.Mark();
    } else {
        tiled.cursor = Cell{1, 1};
    }
    tiled.selected = false;
}

}  // namespace

void TiledClick(game::State& game) {
    if (!game.puzzle.PuzzleLoaded) return;
    game::Tiled& tiled = game.tiled;
    const Cell cursor = tiled.cursor;
    tiled.selected = !tiled.selected;
    if (tiled.selected) {
        DrawCell(game, cursor, NotPut);
        tiled.first = cursor;
        return;
    }
    const Cell first = tiled.first;
    if (cursor == first) {
        DrawCell(game, cursor, CopyPut);
        return;
    }
    Grid& box = game.puzzle.BoxGrid;
    std::swap(box(cursor.column, cursor.row), box(first.column, first.row));
    if (AtHome(game, first)) Chirp();
    if (AtHome(game, cursor)) Chirp();
    DrawCell(game, cursor, CopyPut);
    DrawCell(game, first, CopyPut);
    game.puzzle.Saved = false;
    if (IsComplete(game)) {
        PlayCompletionTune();
        ShowMessage(game, "The puzzle is complete!");
    }
}

namespace {

// The frame goes to the cell under the pointer as the mouse driver last reported it.
void FrameToPointer(game::State& game) {
    Cell& cursor = game.tiled.cursor;
    const Cell under = CellUnderPointer(game, input::g.MouseX, input::g.MouseY);
    if (!(under == cursor)) {
        Frame(game, cursor);
        cursor = under;
        Frame(game, cursor);
    }
}

// Waits for a click or a key; meanwhile the frame follows the pointer when it moves.
void WaitFollowingPointer(game::State& game, bool& left, bool& right, bool& key) {
    struct Waiting {
        bool& waiting;
        explicit Waiting(bool& flag) : waiting(flag) { waiting = true; }
        ~Waiting() { waiting = false; }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
    } waiting(game.tiled.TiledWaitingForClick);
    for (;;) {
        PollEvent(left, right, key, false);
        if (left || right || key) return;
        if (input::g.MousePresent && game.tiled.seen.Moved()) FrameToPointer(game);
    }
}

// After a run of the menu: false when it changed the play mode (Tiled play ends); otherwise
// a new puzzle starts afresh, and the grid is drawn again when asked.
bool AfterMenu(game::State& game, bool redraw, const MenuOutcome& outcome) {
    if (outcome.modeChanged) return false;
    if (outcome.puzzleReplaced) StartAfresh(game);
    if (redraw) DrawBoxGrid(game);
    if (game.tiled.selected) DrawCell(game, game.tiled.first, NotPut);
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
bool Carry(game::State& game, TiledCommand command) {
    switch (command) {
        case TiledCommand::None:
            break;
        case TiledCommand::Step: {
            const Cell next = ArrowStep(game, game.tiled.cursor, input::g.LastKey);
            if (game.puzzle.PuzzleLoaded && next.column >= 1 && next.row >= 1) game.tiled.cursor = next;
            break;
        }
        case TiledCommand::Choose:
            TiledClick(game);
            break;
        case TiledCommand::ChooseUnderPointer:
            FrameToPointer(game);
            if (game.puzzle.PuzzleLoaded)
                TiledClick(game);
            else
                Frame(game, game.tiled.cursor);
            break;
        case TiledCommand::Help:
            ShowHelp(game, "GENERAL.HLP");
            break;
        case TiledCommand::Menu:
            return AfterMenu(game, true, RunMainMenu(game));
        case TiledCommand::MenuOverGrid:
            return AfterMenu(game, false, RunMainMenu(game));
    }
    return true;
}

}  // namespace

void PlayTiled(game::State& game) {
    DrawBoxGrid(game);
    StartAfresh(game);
    ShowMouse();
    game.puzzle.Saved = false;  // entering Tiled play counts as a change

    for (bool playing = true; playing;) {
        Frame(game, game.tiled.cursor);
        bool left = false, right = false, key = false;
        WaitFollowingPointer(game, left, right, key);
        const TiledCommand command = left || right ? ClickCommand(left) : KeyCommand();
        // The frame comes off first, but for a choice under the pointer, which moves it there.
        if (command != TiledCommand::ChooseUnderPointer) Frame(game, game.tiled.cursor);
        playing = Carry(game, command);
    }
    HideMouse();
}
