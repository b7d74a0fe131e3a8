// messages.cpp: the game's small dialogs: the Info box, the exit and save questions, help,
// the play-mode bar, the completed picture and the fatal stop.
#include "game/messages.h"

#include "dialogs/help.h"
#include "dosutil/progdir.h"
#include "game/colours.h"
#include "game/state.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "picture/pcx.h"
#include "platform/machine.h"
#include "toolkit/objects.h"
#include "toolkit/poll.h"
#include "toolkit/radiobar.h"

namespace {

// Index 1 is "Tiled"; any other index falls to the second caption.
void PlayModeText(std::string& text, int16_t index) {
    text = index == 1 ? "Tiled" : "Drag 'n click";
}

// The bar runs in the dialogs' colours (RunPlayModeBar), and so does its help.
void PlayModeHelp() {
    HelpWindow("PUZMODES.HLP");
}

// Drops characters from the end until the text, centred on MidX with 10 pixels on each side, lies
// within 0..MaxX. With MidX 320 and MaxX 639, a width of 619 still fits (320 + 309 + 10 = 639),
// while 620 loses a character. An empty text ends the loop.
std::string FitOnScreen(std::string text) {
    while (!text.empty() && (picture::g.MidX - TextWidth(text) / 2 - 10 < 0 ||
                             picture::g.MidX + TextWidth(text) / 2 + 10 > picture::g.MaxX))
        text.pop_back();
    return text;
}

bool AskInWindow(game::State& game, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                 const std::string& question) {
    bool answer = true;  // a window that cannot be made counts as Yes
    {
        // Declared before the window, so it is destroyed after it: the dialogs' colours outlast
        // the window.
        DialogColours colours(game);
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

// Needs game.menu to exist already, and must come before RunPlayModeBar, which uses the bar
// unchecked.
void BuildPlayModeBar(game::State& game) {
    RadioBar& bar =
        game.menu->PlayModeBar.emplace(int16_t{320}, int16_t{100}, int16_t{2}, "Play Mode", PlayModeText);
    bar.SetHelpHandler(PlayModeHelp);
}

void ShowHelp(game::State& game, const std::string& fileName) {
    DialogColours colours(game);
    HelpWindow(fileName);
}

int16_t RunPlayModeBar(game::State& game) {
    DialogColours colours(game);
    return game.menu->PlayModeBar->Run();
}

void ShowMessage(game::State& game, const std::string& message) {
    const std::string text = FitOnScreen(message.substr(0, 255));
    // Half the text width, as the window is laid out either side of MidX: a text 100 wide gives
    // 50, so the edges lie 60 from the centre, the same margin FitOnScreen allowed for.
    int w = TextWidth(text) / 2;
    if (w < 24) w = 24;  // room for the title and the OK button
    {
        DialogColours colours(game);
        GWin win(static_cast<int16_t>(picture::g.MidX - w - 10), static_cast<int16_t>(picture::g.MidY - 30),
                 static_cast<int16_t>(picture::g.MidX + w + 10), static_cast<int16_t>(picture::g.MidY + 30),
                 10);
        if (win.HasStorage()) {
            win.OpenTitled("Info", kOwnColour);
            win.WriteBelowTitle(5, 5, text);
            ShowMouse();
            win.WaitOk();
            if (win.drawn) win.Hide();
        }
    }
}

bool ConfirmExit(game::State& game) {
    return AskInWindow(game, 40, 40, 165, 104, "Confirm exit:");
}

bool AskSave(game::State& game) {
    return AskInWindow(game, 310, 10, 465, 74, "Save this puzzle?");
}

// In GraphMode 1 only the visible page changes, so page 0 comes back untouched; in other modes the
// picture is decoded over the screen and stays there on return.
void ShowCompletedPuzzle(game::State& game) {
    HideMouse();
    SetAllPalette(game.screen.PuzzlePalette);
    if (picture::g.GraphMode == 1) {
        SetVisualPage(1);  // the hidden page keeps the intact picture
        game.screen.ShowingHiddenPage = true;
    } else {
        LoadPicture(game.puzzle.PictureName);
    }
    bool left = false, right = false, key = false;
    PollEvent(left, right, key, true);
    // When a button rather than a key ended the wait, its release is awaited, so that the same
    // press is not taken again by whatever runs next.
    if (!key) WaitMouseRelease(3);
    if (picture::g.GraphMode == 1) {
        SetVisualPage(0);
        game.screen.ShowingHiddenPage = false;
    }
    SetAllPalette(game.screen.DialogPalette);
    ShowMouse();
}

// Graphics is left first, so that the text is written to the text screen.
void FatalError(const std::string& text) {
    LeaveGraphics();
    WriteLnOut(text);
    pc::Halt(1);
}
