// play_fixture.h: the game started as its main starts it, up to its menu, the screen it leaves,
// and a picture file of flat cells, for the tests that play it in a TestMachine (tests only).
#pragma once

#include <cstdint>
#include <vector>

#include "game/main.h"
#include "game/menu.h"
#include "game/state.h"
#include "platform/machine.h"
#include "support/pcx_writer.h"

namespace playtest {

// What GameMain does before its menu runs, without the title screens and the idle timer.
inline void StartGame(game::State& game) {
    StartServiceModules();
    EnterGraphics();
    SetUpGameScreen(game);
    BuildMainMenu(game);
}

// The screen as the program left it, kept by KeepScreen before the exit chain goes back to
// text mode.
inline std::vector<uint8_t> lastScreen;
inline pc::ExitHandler exitBefore = nullptr;
inline void KeepScreen() {
    pc::ExitProc = exitBefore;
    const pc::Frame& f = pc::CurrentFrame();
    lastScreen.assign(f.pixels, f.pixels + static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
}
// Joins KeepScreen to the exit chain of the program that is running.
inline void KeepScreenAtExit() {
    exitBefore = pc::ExitProc;
    pc::ExitProc = KeepScreen;
}

// A level-1 picture (5 x 5 cells of 128 x 70) as a file, each cell flat in the colour of the
// piece whose home it is.
inline std::vector<uint8_t> FlatCellsFile() {
    testpcx::Picture pic(640, 350);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            pic.pixels[static_cast<size_t>(y * 640 + x)] =
                static_cast<uint8_t>((x / 128 + 1 + 5 * (y / 70 + 1)) % 15 + 1);
    return testpcx::Encode(pic);
}

// The colour of piece `piece` in FlatCellsFile.
inline int PieceColour(int piece) {
    return ((piece - 1) % 5 + 1 + 5 * ((piece - 1) / 5 + 1)) % 15 + 1;
}

}  // namespace playtest
