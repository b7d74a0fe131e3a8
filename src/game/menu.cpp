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
#include "game/lifelong.h"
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

// The extended keys of the menu.
struct MenuKey {
    uint8_t key;
    Command command;
};
constexpr MenuKey kMenuKeys[] = {
    {keys::kF1, Command::Help}, {keys::kEsc, Command::Quit}, {keys::kEnter, Command::Ok}};

// The menu's objects live for the whole run; they are built by BuildMainMenu. They are the
// menu's own windows and buttons, not state the game's modules share, so they stay here and
// out of game::state.
Lifelong<GWin> MainDialog;
Lifelong<PushButton> MenuButtons[kPartCount];  // none at kFrame
Lifelong<GWin> FileRegionFrame;
Lifelong<FilePickList> FilePick;

PushButton& Button(Part part) {
    return *MenuButtons[part];
}

std::array<GraphicalObject*, kPartCount> MenuObjects() {
    std::array<GraphicalObject*, kPartCount> parts{};
    for (size_t i = 0; i < kPartCount; ++i)
        parts[i] = i == kFrame ? static_cast<GraphicalObject*>(&*FileRegionFrame) : &*MenuButtons[i];
    return parts;
}

// Places the frame and the buttons by their rules from the menu window's corner.
void PlaceMenuObjects() {
    PlaceParts(*MainDialog, MenuObjects(), kMenuPlaces);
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
Command ClickedCommand(PushButton*& button) {
    for (size_t i = 0; i < kPartCount; ++i) {
        if (kMenuParts[i].caption == nullptr || !MenuButtons[i]->Contains(input::g.MouseX, input::g.MouseY))
            continue;
        button = &*MenuButtons[i];
        return kMenuParts[i].command;
    }
    button = nullptr;
    return Command::None;
}

void DrawPlayView() {
    if (PlayMode == DragMode)
        DrawBoard();
    else
        DrawBoxGrid();
}

// One run of the menu: what it was given and what it has done so far.
struct MenuRun {
    Cell lifted;
    MenuOutcome outcome;
    bool boxVisited = false;
};

void LoadCommand(MenuRun& run) {
    // A puzzle whose save failed is not replaced: the player keeps it and may try again.
    if (!Saved && AskSave() && !SavePuzzle(run.lifted)) return;
    // Pictures added while the game runs (dropped on the window, brought in by the page) are
    // listed at once.
    FilePick->ReadAgain();
    int16_t n = FilePick->Run();
    if (n == 0) return;  // Cancel
    // A name typed into the list's name box loads as a listed one does.
    const std::string name = FilePick->ChosenName(n);
    const bool loaded = n < 0 ? LoadTypedPuzzle(name) : LoadPuzzle(NameWithoutExtension(name));
    if (!loaded) return;  // the menu is still on the screen as it was
    Saved = true;
    run.outcome.puzzleReplaced = true;
    DrawPlayView();
    DrawMainMenu();
    ShowMouse();
}

void ShowCommand() {
    MainDialog->Hide();
    ShowCompletedPuzzle();
    // The 480-line screen has no hidden page: the picture replaced the play view.
    if (picture::g.GraphMode == 2) {
        if (PlayMode == TiledMode || InBox)
            DrawBoxGrid();
        else
            DrawBoard();
    }
    DrawMainMenu();
}

[[noreturn]] void QuitProgram() {
    pc::Halt(0);
}

void QuitCommand(const Cell& lifted) {
    if (!ConfirmExit()) return;
    // A failed save asks again instead of ending with the puzzle lost.
    while (!Saved && AskSave()) {
        if (SavePuzzle(lifted)) break;
    }
    QuitProgram();
}

bool& ShowingHiddenPage = game::state.screen.ShowingHiddenPage;

// The window's close box asks the Quit command's questions, wherever the player is, in the
// dialogs' colours; a close asked for while they are up is the player insisting, and ends the
// program as a second unanswered close does. The questions are drawn on page 0, so that page
// is shown while they are asked. Reached through AnswerWindowClose from every loop that waits
// for the player: PollEvent's (the menu, both play modes, the box, the file list, the help
// window, the play-mode bar, the level list, the message and Yes/No boxes, the completed
// picture) and the keyboard-only Drag 'n click's key wait; from inside the menu a save made
// here records a lifted piece where the run was told it lies.
void QuitOnWindowClose() {
    static bool asking = false;
    if (asking) QuitProgram();
    // Cleared on every way out, an end of the program inside the questions too.
    struct Asking {
        Asking() { asking = true; }
        ~Asking() { asking = false; }
        Asking(const Asking&) = delete;
        Asking& operator=(const Asking&) = delete;
    } scope;
    PaletteRecord shown;
    GetPalette(shown);
    SetAllPalette(DialogPalette);
    if (ShowingHiddenPage) SetVisualPage(0);
    QuitCommand(game::state.play.MenuLifted);
    if (ShowingHiddenPage) SetVisualPage(1);
    SetAllPalette(shown);
}

// Carries out one command; true when the menu is to close.
bool Carry(Command command, MenuRun& run) {
    switch (command) {
        case Command::None:
            return false;
        case Command::Load:
            LoadCommand(run);
            return false;
        case Command::Save:
            if (!PuzzleLoaded)
                ShowMessage("Load a puzzle first.");
            else
                SavePuzzle(run.lifted);
            return false;
        case Command::Show:
            if (!PuzzleLoaded)
                ShowMessage("Load a puzzle first.");
            else
                ShowCommand();
            return false;
        case Command::Get:
            if (PlayMode == TiledMode)
                ShowMessage("No puzzle box in this mode.");
            else if (InBox)
                ShowMessage("You're already in the box.");
            else if (!PuzzleLoaded)
                ShowMessage("Load a puzzle first.");
            else {
                PutHeldPieceInBox();
                // A puzzle a run inside the box loaded was replaced under this run's caller too.
                if (BrowseBox()) run.outcome.puzzleReplaced = true;
                DrawMainMenu();
                run.boxVisited = true;
                return HeldPiece != 0;
            }
            return false;
        case Command::Put:
            if (PlayMode == TiledMode)
                ShowMessage("Used only in the other play mode.");
            else if (!PuzzleLoaded)
                ShowMessage("Load a puzzle first.");
            else {
                if (HeldPiece != 0) ReturnToBox(HeldPiece);
                DrawBoard();
                DrawMainMenu();
            }
            return false;
        case Command::Quit:
            QuitCommand(run.lifted);
            return false;
        case Command::Ok:
            // Closing the menu with nothing to play leaves a black screen with no way shown back.
            if (!PuzzleLoaded) {
                ShowMessage("Load a puzzle first.");
                return false;
            }
            return true;
        case Command::Help:
            ShowHelp(InBox ? "BOX.HLP" : "GENERAL.HLP");
            return false;
    }
    return false;
}

}  // namespace

void BuildMainMenu() {
    toolkit::g.WindowCloseHandler = QuitOnWindowClose;
    ShowingHiddenPage = false;
    MainDialog.emplace(int16_t{150}, int16_t{60}, int16_t{485}, int16_t{150}, int16_t{9});
    if (!MainDialog->HasStorage()) FatalError("Can't create dialog box");
    for (size_t i = 0; i < kPartCount; ++i)
        if (kMenuParts[i].caption != nullptr)
            MenuButtons[i].emplace(int16_t{0}, int16_t{0}, kMenuParts[i].caption);
    // The frame is as large as the file commands it holds, placed first.
    std::array<GraphicalObject*, kPartCount> parts{};
    for (size_t i = 0; i < kFrame; ++i) parts[i] = &*MenuButtons[i];
    PlaceParts(*MainDialog, std::span(parts).first(kFrame), kMenuPlaces);
    FileRegionFrame.emplace(static_cast<int16_t>(Button(kLoad).Left() - 5),
                            static_cast<int16_t>(Button(kLoad).Top() - 5),
                            static_cast<int16_t>(Button(kSave).Right() + 5),
                            static_cast<int16_t>(Button(kSave).Bottom() + 5), int16_t{7});
    if (!FileRegionFrame->HasStorage()) FatalError("Can't create file region boundary");
    PlaceMenuObjects();
    FilePick.emplace();
    FilePick->Init(100, 80, "*.PCX");
    BuildPlayModeBar();
    if (!FilePick->HasStorage()) FatalError("Can't create file pick list window");
}

void DrawMainMenu() {
    HideMouse();
    SetAllPalette(DialogPalette);
    // A place kept from the 480-line screen may lie below the 350-line one.
    MainDialog->KeepOnScreen();
    PlaceMenuObjects();
    MainDialog->OpenTitled("Main Menu", kOwnColour);
    FileRegionFrame->DrawSunkenFrame();
    for (size_t i = 0; i < kPartCount; ++i)
        if (kMenuParts[i].caption != nullptr && (!kMenuParts[i].dragOnly || PlayMode == DragMode))
            MenuButtons[i]->Draw();
    // An etched line between the file commands and the puzzle commands.
    const int sx = FileRegionFrame->Right() + 4;
    SetColor(15);
    Line(sx, FileRegionFrame->Top(), sx, Button(kOk).Bottom());
    SetColor(8);
    Line(sx - 1, FileRegionFrame->Top(), sx - 1, Button(kOk).Bottom());
    ShowMouse();
}

MenuOutcome RunMainMenu(const Cell& lifted) {
    MenuRun run;
    run.lifted = lifted;
    const int16_t modeBefore = PlayMode;
    // The close box's questions learn the lifted cell from the record; a run inside a run
    // (the menu opened from the box it browses) gives the outer one back on every way out.
    struct Current {
        Cell outer;
        explicit Current(const Cell& cell) : outer(std::exchange(game::state.play.MenuLifted, cell)) {}
        ~Current() { game::state.play.MenuLifted = outer; }
        Current(const Current&) = delete;
        Current& operator=(const Current&) = delete;
    } current(lifted);

    DrawMainMenu();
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
            MainDialog->Move();
            PlaceMenuObjects();
        } else if (left) {
            PushButton* button = nullptr;
            command = ClickedCommand(button);
            if (button != nullptr) {
                button->PressLook();
                WaitMouseRelease(1);
                button->ReleaseLook();
                if (command == Command::Ok && PuzzleLoaded) MainDialog->Hide();
            } else {
                WaitMouseRelease(1);
            }
        }
        leave = Carry(command, run);
    }
    if (MainDialog->drawn) MainDialog->Hide();
    SetAllPalette(PuzzlePalette);
    if (run.boxVisited) DrawBoard();
    ShowMouse();
    run.outcome.modeChanged = PlayMode != modeBefore;
    return run.outcome;
}
