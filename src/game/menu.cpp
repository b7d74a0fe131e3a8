// menu.cpp: the main menu and its commands.
#include "game/menu.h"

#include <array>
#include <span>
#include <utility>

#include "dialogs/filepick.h"
#include "dosutil/dosutil.h"
#include "dosutil/progdir.h"
#include "game/colours.h"
#include "game/drag.h"
#include "game/messages.h"
#include "game/puzzle.h"
#include "game/savefile.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "picture/pcx.h"
#include "platform/machine.h"
#include "toolkit/layout.h"
#include "toolkit/objects.h"
#include "toolkit/poll.h"
#include "toolkit/radiobar.h"
#include "toolkit/state.h"

namespace {

enum class Command { None, Load, Save, Put, Get, Show, Help, Quit, Ok };

// The menu's parts as the screen shows them, each placed from the window or a part before it:
// the file commands in a sunken frame, the puzzle commands beside it, Quit under it, Help and
// OK in the bottom corner. A part's letters (either case) choose its command.
enum Part : int8_t { kLoad, kSave, kFrame, kPut, kGet, kShow, kQuit, kOk, kHelp, kPartCount };
struct MenuPart {
    const char* caption;  // nullptr: the frame, sized by the buttons in it
    const char* letters;
    Command command;
    bool dragOnly;  // shown only in Drag 'n click mode
    Place place;
};
using enum Edge;
constexpr MenuPart kMenuParts[kPartCount] = {
    {"[L]oad  ", "L", Command::Load, false, {{kFromWindow, Left, 10}, {kFromWindow, Top, 20}}},
    {"[S]ave  ", "S", Command::Save, false, Below(kLoad)},
    {nullptr, "", Command::None, false, {{kLoad, Left, -5}, {kLoad, Top, -5}}},
    {"[P]ut piece back in box     ", "P", Command::Put, true, {{kFrame, Right, 9}, {kLoad, Top, 0}}},
    {"[G]et a piece from the box  ", "GB", Command::Get, true, Below(kPut)},
    {"Sho[w] the completed puzzle ", "W", Command::Show, false, Below(kGet)},
    {"[Q]uit  ", "Q", Command::Quit, false, {{kLoad, Left, 0}, {kFrame, Bottom, 7}}},
    {"OK      ", "O ", Command::Ok, false, {{kFromWindow, Right, -82}, {kFromWindow, Bottom, -16}}},
    {"[H]elp  ", "H", Command::Help, false, {{kOk, NextLeft, 0}, {kFromWindow, Bottom, -16}}},
};
constexpr std::array<Place, kPartCount> kMenuPlaces = [] {
    std::array<Place, kPartCount> places{};
    for (size_t i = 0; i < kPartCount; ++i) places[i] = kMenuParts[i].place;
    return places;
}();
static_assert(PlacesInOrder(kMenuPlaces));
static_assert(kPartCount == game::kMenuPartCount, "a button for each part but the frame");

// The extended keys of the menu.
struct MenuKey {
    uint8_t key;
    Command command;
};
constexpr MenuKey kMenuKeys[] = {
    {keys::kF1, Command::Help}, {keys::kEsc, Command::Quit}, {keys::kEnter, Command::Ok}};

// The menu's objects, built by BuildMainMenu and kept in the game's record for the whole run.
game::MenuObjects& Menu(game::State& game) {
    return *game.menu;
}

PushButton& Button(game::State& game, Part part) {
    return *Menu(game).MenuButtons[static_cast<size_t>(part)];
}

std::array<GraphicalObject*, kPartCount> MenuParts(game::MenuObjects& menu) {
    std::array<GraphicalObject*, kPartCount> parts{};
    for (size_t i = 0; i < kPartCount; ++i)
        parts[i] =
            i == kFrame ? static_cast<GraphicalObject*>(&*menu.FileRegionFrame) : &*menu.MenuButtons[i];
    return parts;
}

// Places the frame and the buttons by their rules from the menu window's corner.
void PlaceMenuObjects(game::State& game) {
    game::MenuObjects& menu = Menu(game);
    PlaceParts(*menu.MainDialog, MenuParts(menu), kMenuPlaces);
}

Command KeyCommand() {
    if (input::g.LastKeyExtended) {
        for (const MenuKey& k : kMenuKeys)
            if (k.key == input::g.LastKey) return k.command;
        return Command::None;
    }
    const char typed = input::g.LastKey >= 'a' && input::g.LastKey <= 'z'
                           ? static_cast<char>(input::g.LastKey - 'a' + 'A')
                           : static_cast<char>(input::g.LastKey);
    for (const MenuPart& part : kMenuParts)
        for (const char* c = part.letters; *c != '\0'; ++c)
            if (*c == typed) return part.command;
    return Command::None;
}

// The button under the pointer.
Command ClickedCommand(game::State& game, PushButton*& button) {
    for (size_t i = 0; i < kPartCount; ++i) {
        if (kMenuParts[i].caption == nullptr) continue;
        PushButton& candidate = *Menu(game).MenuButtons[i];
        if (!candidate.Contains(input::g.MouseX, input::g.MouseY)) continue;
        button = &candidate;
        return kMenuParts[i].command;
    }
    button = nullptr;
    return Command::None;
}

void DrawPlayView(game::State& game) {
    if (game.play.PlayMode == DragMode)
        DrawBoard(game);
    else
        DrawBoxGrid(game);
}

// One run of the menu: what it was given and what it has done so far.
struct MenuRun {
    Cell lifted;
    MenuOutcome outcome;
    bool boxVisited = false;
};

void LoadCommand(game::State& game, MenuRun& run) {
    // A puzzle whose save failed is not replaced: the player keeps it and may try again.
    if (!game.puzzle.Saved && AskSave(game) && !SavePuzzle(game, run.lifted)) return;
    FilePickList& filePick = *Menu(game).FilePick;
    // Pictures added while the game runs (dropped on the window, brought in by the page) are
    // listed at once.
    filePick.ReadAgain();
    int16_t n = filePick.Run();
    if (n == 0) return;  // Cancel
    // A name typed into the list's name box loads as a listed one does.
    const std::string name = filePick.ChosenName(n);
    const bool loaded = n < 0 ? LoadTypedPuzzle(game, name) : LoadPuzzle(game, NameWithoutExtension(name));
    if (!loaded) return;  // the menu is still on the screen as it was
    game.puzzle.Saved = true;
    run.outcome.puzzleReplaced = true;
    DrawPlayView(game);
    DrawMainMenu(game);
    ShowMouse();
}

void ShowCommand(game::State& game) {
    Menu(game).MainDialog->Hide();
    ShowCompletedPuzzle(game);
    // The 480-line screen has no hidden page: the picture replaced the play view.
    if (picture::g.GraphMode == 2) {
        if (game.play.PlayMode == TiledMode || game.play.InBox)
            DrawBoxGrid(game);
        else
            DrawBoard(game);
    }
    DrawMainMenu(game);
}

[[noreturn]] void QuitProgram() {
    pc::Halt(0);
}

void QuitCommand(game::State& game, const Cell& lifted) {
    if (!ConfirmExit(game)) return;
    // A failed save asks again instead of ending with the puzzle lost.
    while (!game.puzzle.Saved && AskSave(game)) {
        if (SavePuzzle(game, lifted)) break;
    }
    QuitProgram();
}

// The window's close box asks the Quit command's questions, wherever the player is, in the
// dialogs' colours; a close asked for while they are up is the player insisting, and ends the
// program as a second unanswered close does. The questions are drawn on page 0, so that page
// is shown while they are asked. Reached through AnswerWindowClose from every loop that waits
// for the player: PollEvent's (the menu, both play modes, the box, the file list, the help
// window, the play-mode bar, the level list, the message and Yes/No boxes, the completed
// picture) and the keyboard-only Drag 'n click's key wait; from inside the menu a save made
// here records a lifted piece where the run was told it lies.
void QuitOnWindowClose(game::State& game) {
    if (game.play.QuitAsking) QuitProgram();
    // Cleared on every way out, an end of the program inside the questions too.
    struct Asking {
        bool& asking;
        explicit Asking(bool& flag) : asking(flag) { asking = true; }
        ~Asking() { asking = false; }
        Asking(const Asking&) = delete;
        Asking& operator=(const Asking&) = delete;
    } scope(game.play.QuitAsking);
    PaletteRecord shown;
    GetPalette(shown);
    SetAllPalette(game.screen.DialogPalette);
    if (game.screen.ShowingHiddenPage) SetVisualPage(0);
    QuitCommand(game, game.play.MenuLifted);
    if (game.screen.ShowingHiddenPage) SetVisualPage(1);
    SetAllPalette(shown);
}

// Carries out one command; true when the menu is to close.
bool Carry(game::State& game, Command command, MenuRun& run) {
    switch (command) {
        case Command::None:
            return false;
        case Command::Load:
            LoadCommand(game, run);
            return false;
        case Command::Save:
            if (!game.puzzle.PuzzleLoaded)
                ShowMessage(game, "Load a puzzle first.");
            else
                SavePuzzle(game, run.lifted);
            return false;
        case Command::Show:
            if (!game.puzzle.PuzzleLoaded)
                ShowMessage(game, "Load a puzzle first.");
            else
                ShowCommand(game);
            return false;
        case Command::Get:
            if (game.play.PlayMode == TiledMode)
                ShowMessage(game, "No puzzle box in this mode.");
            else if (game.play.InBox)
                ShowMessage(game, "You're already in the box.");
            else if (!game.puzzle.PuzzleLoaded)
                ShowMessage(game, "Load a puzzle first.");
            else {
                PutHeldPieceInBox(game);
                // A puzzle a run inside the box loaded was replaced under this run's caller too.
                if (BrowseBox(game)) run.outcome.puzzleReplaced = true;
                DrawMainMenu(game);
                run.boxVisited = true;
                return game.play.HeldPiece != 0;
            }
            return false;
        case Command::Put:
            if (game.play.PlayMode == TiledMode)
                ShowMessage(game, "Used only in the other play mode.");
            else if (!game.puzzle.PuzzleLoaded)
                ShowMessage(game, "Load a puzzle first.");
            else {
                if (game.play.HeldPiece != 0) ReturnToBox(game, game.play.HeldPiece);
                DrawBoard(game);
                DrawMainMenu(game);
            }
            return false;
        case Command::Quit:
            QuitCommand(game, run.lifted);
            return false;
        case Command::Ok:
            // Closing the menu with nothing to play leaves a black screen with no way shown back.
            if (!game.puzzle.PuzzleLoaded) {
                ShowMessage(game, "Load a puzzle first.");
                return false;
            }
            return true;
        case Command::Help:
            ShowHelp(game, game.play.InBox ? "BOX.HLP" : "GENERAL.HLP");
            return false;
    }
    return false;
}

}  // namespace

void BuildMainMenu(game::State& game) {
    game::MenuObjects& menu = game.menu.emplace();
    toolkit::g.WindowCloseHandler = [&game] { QuitOnWindowClose(game); };
    game.screen.ShowingHiddenPage = false;
    GWin& dialog = menu.MainDialog.emplace(int16_t{150}, int16_t{60}, int16_t{485}, int16_t{150}, int16_t{9});
    if (!dialog.HasStorage()) FatalError("Can't create dialog box");
    for (size_t i = 0; i < kPartCount; ++i)
        if (kMenuParts[i].caption != nullptr)
            menu.MenuButtons[i].emplace(int16_t{0}, int16_t{0}, kMenuParts[i].caption);
    // The frame is as large as the file commands it holds, placed first.
    std::array<GraphicalObject*, kPartCount> parts{};
    for (size_t i = 0; i < kFrame; ++i) parts[i] = &*menu.MenuButtons[i];
    PlaceParts(dialog, std::span(parts).first(kFrame), kMenuPlaces);
    const PushButton &load = Button(game, kLoad), &save = Button(game, kSave);
    GWin& frame = menu.FileRegionFrame.emplace(
        static_cast<int16_t>(load.Left() - 5), static_cast<int16_t>(load.Top() - 5),
        static_cast<int16_t>(save.Right() + 5), static_cast<int16_t>(save.Bottom() + 5), int16_t{7});
    if (!frame.HasStorage()) FatalError("Can't create file region boundary");
    PlaceMenuObjects(game);
    FilePickList& filePick = menu.FilePick.emplace();
    filePick.Init(100, 80, "*.PCX");
    BuildPlayModeBar(game);
    if (!filePick.HasStorage()) FatalError("Can't create file pick list window");
}

void DrawMainMenu(game::State& game) {
    game::MenuObjects& menu = Menu(game);
    HideMouse();
    SetAllPalette(game.screen.DialogPalette);
    // A place kept from the 480-line screen may lie below the 350-line one.
    menu.MainDialog->KeepOnScreen();
    PlaceMenuObjects(game);
    menu.MainDialog->OpenTitled("Main Menu", kOwnColour);
    menu.FileRegionFrame->DrawSunkenFrame();
    for (size_t i = 0; i < kPartCount; ++i)
        if (kMenuParts[i].caption != nullptr && (!kMenuParts[i].dragOnly || game.play.PlayMode == DragMode))
            menu.MenuButtons[i]->Draw();
    // An etched line between the file commands and the puzzle commands.
    const int sx = menu.FileRegionFrame->Right() + 4;
    SetColor(15);
    Line(sx, menu.FileRegionFrame->Top(), sx, Button(game, kOk).Bottom());
    SetColor(8);
    Line(sx - 1, menu.FileRegionFrame->Top(), sx - 1, Button(game, kOk).Bottom());
    ShowMouse();
}

MenuOutcome RunMainMenu(game::State& game, const Cell& lifted) {
    MenuRun run;
    run.lifted = lifted;
    const int16_t modeBefore = game.play.PlayMode;
    // The close box's questions learn the lifted cell from the record; a run inside a run
    // (the menu opened from the box it browses) gives the outer one back on every way out.
    struct Current {
        Cell& current;
        Cell outer;
        Current(Cell& record, const Cell& cell) : current(record), outer(std::exchange(record, cell)) {}
        ~Current() { current = outer; }
        Current(const Current&) = delete;
        Current& operator=(const Current&) = delete;
    } current(game.play.MenuLifted, lifted);

    GWin& dialog = *Menu(game).MainDialog;
    DrawMainMenu(game);
    bool leave = false;
    ShowMouse();
    while (!leave) {
        bool left = false, right = false, key = false;
        PollEvent(left, right, key, true);
        Command command = Command::None;
        if (key) {
            command = KeyCommand();
        } else if (right) {
            WaitMouseRelease(2);
            dialog.Move();
            PlaceMenuObjects(game);
        } else if (left) {
            PushButton* button = nullptr;
            command = ClickedCommand(game, button);
            if (button != nullptr) {
                button->PressLook();
                WaitMouseRelease(1);
                button->ReleaseLook();
                if (command == Command::Ok && game.puzzle.PuzzleLoaded) dialog.Hide();
            } else {
                WaitMouseRelease(1);
            }
        }
        leave = Carry(game, command, run);
    }
    if (dialog.drawn) dialog.Hide();
    SetAllPalette(game.screen.PuzzlePalette);
    if (run.boxVisited) DrawBoard(game);
    ShowMouse();
    run.outcome.modeChanged = game.play.PlayMode != modeBefore;
    return run.outcome;
}
