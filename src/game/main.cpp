// main.cpp: the program's start-up, in the fixed order of its modules, and the main loop.
#include "game/main.h"

#include "dialogs/dirlist.h"
#include "dialogs/fatal.h"
#include "dosutil/dosutil.h"
#include "dosutil/progdir.h"
#include "dosutil/state.h"
#include "game/drag.h"
#include "game/lifelong.h"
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
void ReadSwitches() {
    for (int i = 1; i <= pc::ParamCount(); ++i) {
        std::string arg = pc::ParamStr(i);
        if (arg.size() > 79) arg.resize(79);
        if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/')) continue;
        char letter = arg[1];
        if (letter == 'M' || letter == 'm') DisableMouse();
        if (letter == 'N' || letter == 'n') ShowTitles = false;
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

void SetUpGameScreen() {
    ClearDevice();
    SetColourScheme(picture::g.GraphDriver);
    GetPalette(DialogPalette);
    PuzzlePalette = DialogPalette;
    ResetGameState();
}

namespace {

// At the program's end every heap block goes back: the puzzle's pieces, made last, first, then
// the menu's objects.
struct GameEnd {
    LifelongRun lifelong;
    // Pieces still listed from an earlier machine are not this run's to give back.
    GameEnd() { PieceImages.Forget(); }
    ~GameEnd() { ReleasePieceImages(); }
    GameEnd(const GameEnd&) = delete;
    GameEnd& operator=(const GameEnd&) = delete;
};

}  // namespace

void GameMain() {
    GameEnd end;
    StartServiceModules();

    ShowTitles = true;
    ReadSwitches();
    pc::Randomize();
    if (picture::g.GraphDriver != EGA && picture::g.GraphDriver != VGA) RefuseAdapter();
    EnterGraphics();
    if (ShowTitles) ShowTitleScreens();
    SetUpGameScreen();

    BuildMainMenu();
    InstallIdleTimer();
    RunMainMenu();

    for (;;) {
        void (*playHandler)();
        if (PlayMode == TiledMode)
            playHandler = PlayTiled;
        else
            playHandler = input::g.MousePresent ? PlayDragMouse : PlayDragKeys;
        playHandler();
    }
}

GestureState CurrentGestureState() {
    return GestureState{toolkit::g.WindowCarried, TiledWaitingForClick};
}
