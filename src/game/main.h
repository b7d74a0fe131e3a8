// main.h: the game program as the machine runs it.
#pragma once

// The whole program: the service modules' start routines in order, the game's start-up and
// its main loop. Ends through pc::Halt (Quit, fatal stops) or a run-time error.
void GameMain();

// The service modules' start routines, in the order the program runs them (tests that need
// the whole machinery of the game start it this way).
void StartServiceModules();

// The 350-line two-page mode with the detected driver, as the program enters it at start.
void EnterGraphics();
// A clear screen, the toolkit's colours, both palettes from the library's and no puzzle yet.
void SetUpGameScreen();

// What a touch screen's host must know to turn gestures into the mouse's clicks: whether a
// window's outline is being carried (a lifted finger puts it down) and whether Tiled play waits
// for a click (a finger drawn from one piece to another exchanges them).
struct GestureState {
    bool windowCarried;
    bool tiledWaiting;
};
GestureState CurrentGestureState();
