// main.cpp: the program's start-up, in the fixed order of its modules, and the main loop.
#include "game/main.h"

#include "dialogs/dirlist.h"
#include "dialogs/fatal.h"
#include "dosutil/dosutil.h"
#include "dosutil/progdir.h"
#include "dosutil/state.h"
#include "game/drag.h"
#include "game/menu.h"
#include "game/puzzle.h"
#include "game/state.h"
#include "game/tiled.h"
#include "input/kbdhook.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "picture/pcx.h"
#include "platform/machine.h"
#include "platform/tpcrt.h"
#include "sound/tune.h"
#include "toolkit/objects.h"
#include "toolkit/poll.h"
#include "toolkit/state.h"

// Every module's start routine, in the order the modules depend on one another (the graphics
// library itself needs none).
void StartServiceModules() {
    StartKeyboardHooks();
    StartDosUtil();
    StartMouse();
    StartKeyboard();
    StartGraphicsStartup();
    StartDisplayPlanes();
    StartTextStreams();
    crt::CrtStart();
    StartTune();
    StartProgramDir();
    StartDirList();
    ToolkitStart();
    StartPictureLoader();
}

namespace {

// "-" or "/" and a letter; anything else is ignored without a word.
void ReadSwitches(game::State& game) {
    for (int i = 1; i <= pc::ParamCount(); ++i) {
        std::string arg = pc::ParamStr(i);
        if (arg.size() > 79) arg.resize(79);
        if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/')) continue;
        char letter = arg[1];
        if (letter == 'M' || letter == 'm') DisableMouse();
        if (letter == 'N' || letter == 'n') game.screen.ShowTitles = false;
    }
}

void RefuseAdapter() {
    WriteLnOut("You can't use this program without an EGA or VGA card in your computer.");
    WriteLnOut("Your computer appears to be " + AdapterName() + "-equipped.");
    pc::Halt(1);
}

// The first title is drawn on the hidden page and shown whole; the second is drawn behind it.
void ShowTitleScreens() {
    SetVisualPage(1);
    LoadPicture(dosutil::g.ProgramDir + "QUINEL.CPX");
    SetVisualPage(0);
    SelectPicturePage(1);
    LoadPicture(dosutil::g.ProgramDir + "QUIPUZ.CPX");
    WaitKeyOrClick(5);
    SetVisualPage(1);
    WaitKeyOrClick(5);
    SetVisualPage(0);
    SelectPicturePage(0);
}

}  // namespace

void EnterGraphics() {
    RegisterDriver();
    picture::g.GraphMode = 1;
    InitGraphics();
}

void SetUpGameScreen(game::State& game) {
    ClearDevice();
    SetColourScheme(picture::g.GraphDriver);
    GetPalette(game.screen.DialogPalette);
    game.screen.PuzzlePalette = game.screen.DialogPalette;
    ResetGameState(game);
}

void GameMain(game::State& game) {
    // The pieces, made last, go back first, then the menu's objects.
    GameEnd end(game);
    StartServiceModules();

    game.screen.ShowTitles = true;
    ReadSwitches(game);
    pc::Randomize();
    if (picture::g.GraphDriver != EGA && picture::g.GraphDriver != VGA) RefuseAdapter();
    EnterGraphics();
    if (game.screen.ShowTitles) ShowTitleScreens();
    SetUpGameScreen(game);

    BuildMainMenu(game);
    InstallIdleTimer();
    RunMainMenu(game);

    for (;;) {
        void (*playHandler)(game::State&);
        if (game.play.PlayMode == TiledMode)
            playHandler = PlayTiled;
        else
            playHandler = input::g.MousePresent ? PlayDragMouse : PlayDragKeys;
        playHandler(game);
    }
}

GestureState CurrentGestureState(const game::State& game) {
    return GestureState{toolkit::g.WindowCarried, game.tiled.TiledWaitingForClick};
}
