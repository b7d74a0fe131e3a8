// menu.cpp: the main menu, its commands, and the game's Info box, exit and save questions.
#include "game/menu.h"

#include <utility>
#include <vector>

#include "dialogs/filepick.h"
#include "dialogs/help.h"
#include "dosutil/dosutil.h"
#include "dosutil/progdir.h"
#include "game/colours.h"
#include "game/drag.h"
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
#include "toolkit/objects.h"
#include "toolkit/poll.h"
#include "toolkit/radiobar.h"

namespace {

// An object that lives until the program ends: it is never destroyed, since a window's
// destructor would draw and free memory after the machine has gone. Built again (a fresh
// machine, as tests make), the earlier one is set aside, still never destroyed.
std::vector<void*>& SetAside() {
    static auto* kept = new std::vector<void*>;
    return *kept;
}

template <class T>
class Lifelong {
public:
    template <class... Args>
    void emplace(Args&&... args) {
        if (object_ != nullptr) SetAside().push_back(object_);
        object_ = new T(std::forward<Args>(args)...);
    }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }

private:
    T* object_ = nullptr;
};

// The menu's objects live for the whole run; they are built by BuildMainMenu. They are the
// menu's own windows and buttons, not state the game's modules share, so they stay here and
// out of game::state.
Lifelong<GWin> MainDialog;
Lifelong<PushButton> LoadButton, SaveButton, PutButton, GetButton, ShowButton, QuitButton, OkButton,
    HelpButton;
Lifelong<GWin> FileRegionFrame;
Lifelong<FilePickList> FilePick;
Lifelong<RadioBar> PlayModeBar;

enum class Command { None, Load, Save, Put, Get, Show, Help, Quit, Ok };

using namespace keys;

void PlayModeText(std::string& text, int16_t index) {
    text = index == 1 ? "Tiled" : "Drag 'n click";
}

void PlayModeHelp() {
    ShowHelp("PUZMODES.HLP");
}

// Places the frame and the buttons by their rules from the menu window's corner.
void PlaceMenuObjects() {
    LoadButton->SetPos(static_cast<int16_t>(MainDialog->Left() + 10),
                       static_cast<int16_t>(MainDialog->Top() + 20));
    SaveButton->SetPos(LoadButton->Left(), LoadButton->NextBelow());
    FileRegionFrame->SetPos(static_cast<int16_t>(LoadButton->Left() - 5),
                            static_cast<int16_t>(LoadButton->Top() - 5));
    PutButton->SetPos(static_cast<int16_t>(FileRegionFrame->Right() + 9), LoadButton->Top());
    GetButton->SetPos(PutButton->Left(), PutButton->NextBelow());
    ShowButton->SetPos(GetButton->Left(), GetButton->NextBelow());
    QuitButton->SetPos(LoadButton->Left(), static_cast<int16_t>(FileRegionFrame->Bottom() + 7));
    OkButton->SetPos(static_cast<int16_t>(MainDialog->Right() - 82),
                     static_cast<int16_t>(MainDialog->Bottom() - 16));
    HelpButton->SetPos(OkButton->NextLeft(), static_cast<int16_t>(MainDialog->Bottom() - 16));
}

Command KeyCommand() {
    if (LastKeyExtended) {
        switch (LastKey) {
            case kF1:
                return Command::Help;
            case kEsc:
                return Command::Quit;
            case kEnter:
                return Command::Ok;
            default:
                return Command::None;
        }
    }
    switch (LastKey) {
        case 'L':
        case 'l':
            return Command::Load;
        case 'S':
        case 's':
            return Command::Save;
        case 'P':
        case 'p':
            return Command::Put;
        case 'G':
        case 'g':
        case 'B':
        case 'b':
            return Command::Get;
        case 'W':
        case 'w':
            return Command::Show;
        case 'H':
        case 'h':
            return Command::Help;
        case 'Q':
        case 'q':
            return Command::Quit;
        case 'O':
        case 'o':
        case ' ':
            return Command::Ok;
        default:
            return Command::None;
    }
}

// The button under the pointer, in the order the menu tests them.
Command ClickedCommand(PushButton*& button) {
    struct Entry {
        Lifelong<PushButton>* button;
        Command command;
    };
    const Entry order[] = {
        {&LoadButton, Command::Load}, {&SaveButton, Command::Save}, {&QuitButton, Command::Quit},
        {&PutButton, Command::Put},   {&GetButton, Command::Get},   {&ShowButton, Command::Show},
        {&OkButton, Command::Ok},     {&HelpButton, Command::Help},
    };
    for (const auto& e : order) {
        if ((*e.button)->Contains(MouseX, MouseY)) {
            button = &**e.button;
            return e.command;
        }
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
    if (GraphMode == 2) {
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
                run.outcome.pieceTaken = HeldPiece != 0;
                return HeldPiece != 0;
            }
            return false;
        case Command::Put:
            if (PlayMode == TiledMode)
                ShowMessage("Used only in the other play mode.");
            else if (!PuzzleLoaded)
                ShowMessage("Load a puzzle first.");
            else {
                if (HeldPiece != 0) {
                    ReturnToBox(HeldPiece);
                    run.outcome.pieceReturned = true;
                }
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

std::string FitOnScreen(std::string text) {
    while (!text.empty() && (MidX - TextWidth(text) / 2 - 10 < 0 || MidX + TextWidth(text) / 2 + 10 > MaxX))
        text.pop_back();
    return text;
}

bool AskInWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& question) {
    bool answer = true;  // a window that cannot be made counts as Yes
    {
        DialogColours colours;
        GWin win(x1, y1, x2, y2, 13);
        if (win.HasStorage()) {
            win.OpenTitled("Query", kOwnColour);
            answer = win.AskYesNo(5, 17, question);
            if (win.drawn) win.Hide();
        }
    }
    return answer;
}

}  // namespace

void BuildMainMenu() {
    WindowCloseHandler = QuitOnWindowClose;
    ShowingHiddenPage = false;
    MainDialog.emplace(int16_t{150}, int16_t{60}, int16_t{485}, int16_t{150}, int16_t{9});
    if (!MainDialog->HasStorage()) FatalError("Can't create dialog box");
    const int16_t mx = MainDialog->Left(), my = MainDialog->Top();
    LoadButton.emplace(static_cast<int16_t>(mx + 10), static_cast<int16_t>(my + 20), "[L]oad  ");
    SaveButton.emplace(LoadButton->Left(), LoadButton->NextBelow(), "[S]ave  ");
    FileRegionFrame.emplace(static_cast<int16_t>(LoadButton->Left() - 5),
                            static_cast<int16_t>(LoadButton->Top() - 5),
                            static_cast<int16_t>(SaveButton->Right() + 5),
                            static_cast<int16_t>(SaveButton->Bottom() + 5), int16_t{7});
    if (!FileRegionFrame->HasStorage()) FatalError("Can't create file region boundary");
    PutButton.emplace(static_cast<int16_t>(FileRegionFrame->Right() + 9), LoadButton->Top(),
                      "[P]ut piece back in box     ");
    GetButton.emplace(PutButton->Left(), PutButton->NextBelow(), "[G]et a piece from the box  ");
    ShowButton.emplace(GetButton->Left(), GetButton->NextBelow(), "Sho[w] the completed puzzle ");
    QuitButton.emplace(LoadButton->Left(), static_cast<int16_t>(FileRegionFrame->Bottom() + 7), "[Q]uit  ");
    OkButton.emplace(static_cast<int16_t>(MainDialog->Right() - 82),
                     static_cast<int16_t>(MainDialog->Bottom() - 16), "OK      ");
    HelpButton.emplace(OkButton->NextLeft(), static_cast<int16_t>(MainDialog->Bottom() - 16), "[H]elp  ");
    FilePick.emplace();
    FilePick->Init(100, 80, "*.PCX");
    PlayModeBar.emplace(int16_t{320}, int16_t{100}, int16_t{2}, "Play Mode", PlayModeText);
    PlayModeBar->SetHelpHandler(PlayModeHelp);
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
    LoadButton->Draw();
    SaveButton->Draw();
    QuitButton->Draw();
    OkButton->Draw();
    HelpButton->Draw();
    ShowButton->Draw();
    if (PlayMode == DragMode) {
        PutButton->Draw();
        GetButton->Draw();
    }
    // An etched line between the file commands and the puzzle commands.
    const int sx = FileRegionFrame->Right() + 4;
    SetColor(15);
    Line(sx, FileRegionFrame->Top(), sx, OkButton->Bottom());
    SetColor(8);
    Line(sx - 1, FileRegionFrame->Top(), sx - 1, OkButton->Bottom());
    ShowMouse();
}

void ShowHelp(const std::string& fileName) {
    DialogColours colours;
    HelpWindow(fileName);
}

int16_t RunPlayModeBar() {
    DialogColours colours;
    return PlayModeBar->Run();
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

void ShowMessage(const std::string& message) {
    const std::string text = FitOnScreen(message.substr(0, 255));
    int w = TextWidth(text) / 2;
    if (w < 24) w = 24;  // room for the title and the OK button
    {
        DialogColours colours;
        GWin win(static_cast<int16_t>(MidX - w - 10), static_cast<int16_t>(MidY - 30),
                 static_cast<int16_t>(MidX + w + 10), static_cast<int16_t>(MidY + 30), 10);
        if (win.HasStorage()) {
            win.OpenTitled("Info", kOwnColour);
            win.WriteBelowTitle(5, 5, text);
            ShowMouse();
            win.WaitOk();
            if (win.drawn) win.Hide();
        }
    }
}

bool ConfirmExit() {
    return AskInWindow(40, 40, 165, 104, "Confirm exit:");
}

bool AskSave() {
    return AskInWindow(310, 10, 465, 74, "Save this puzzle?");
}

void ShowCompletedPuzzle() {
    HideMouse();
    SetAllPalette(PuzzlePalette);
    if (GraphMode == 1) {
        SetVisualPage(1);  // the hidden page keeps the intact picture
        ShowingHiddenPage = true;
    } else {
        LoadPicture(PictureName);
    }
    bool left = false, right = false, key = false;
    PollEvent(left, right, key, true);
    if (!key) WaitMouseRelease(3);
    if (GraphMode == 1) {
        SetVisualPage(0);
        ShowingHiddenPage = false;
    }
    SetAllPalette(DialogPalette);
    ShowMouse();
}

void FatalError(const std::string& text) {
    LeaveGraphics();
    WriteLnOut(text);
    pc::Halt(1);
}
