// main.h: the game program as the machine runs it.
#pragma once

#include "game/state.h"

// The whole program: the service modules' start routines in order, the game's start-up and
// its main loop, on the game's state that the caller made (and may ask about meanwhile or
// after, as the browser's page does). Ends through pc::Halt (Quit, fatal stops) or a run-time
// error; at every end, before the exit chain runs, the game has given back what it held of
// the machine (GameEnd).
void GameMain(game::State& game);

// GameMain's first local: when it goes, however the run ends, the game gives back the
// pieces' images and the menu's objects (game::State::GiveBack) while the machine is whole.
// Tests that run parts of the game in a program of their own hold one the same way.
class GameEnd {
public:
    explicit GameEnd(game::State& game) : game_(game) {}
    ~GameEnd() { game_.GiveBack(); }
    GameEnd(const GameEnd&) = delete;
    GameEnd& operator=(const GameEnd&) = delete;

private:
    game::State& game_;
};

// The service modules' start routines, in the order the program runs them (tests that need
// the whole machinery of the game start it this way).
void StartServiceModules();

// The 350-line two-page mode with the detected driver, as the program enters it at start.
void EnterGraphics();
// A clear screen, the toolkit's colours, both palettes from the library's and no puzzle yet.
void SetUpGameScreen(game::State& game);

// What a touch screen's host must know to turn gestures into the mouse's clicks: whether a
// window's outline is being carried (a lifted finger puts it down) and whether Tiled play waits
// for a click (a finger drawn from one piece to another exchanges them).
struct GestureState {
    bool windowCarried;
    bool tiledWaiting;
};
GestureState CurrentGestureState(const game::State& game);
