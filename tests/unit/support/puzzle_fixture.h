// puzzle_fixture.h: a puzzle cut from a picture the test paints, on a fresh machine and without
// the load's questions, for the cutting and grid tests (tests only).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/puzzle.h"
#include "game/state.h"
#include "picture/graph.h"
#include "picture/pcx.h"
#include "platform/tpcrt.h"
#include "sound/tune.h"
#include "support/model_fixture.h"
#include "support/pcx_writer.h"
#include "toolkit/objects.h"

namespace modeltest {

// A picture `height` lines high whose pieces all differ from each other.
inline testpcx::Picture Distinct(int height) {
    testpcx::Picture p(640, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 640; ++x)
            p.at(x, y) = static_cast<uint8_t>(((x * 3) / 7 + y * 5 + (x * y) % 11) % 16);
    return p;
}

class PuzzleTest : public MachineTest {
protected:
    // The screen a puzzle is cut on: graphics entered, the toolkit's colours and the dialogs'
    // palette taken, and no puzzle yet.
    void EnterGameScreen() {
        EnterGraphics();
        SetColourScheme(picture::g.GraphDriver);
        GetPalette(game.screen.DialogPalette);
        ResetGameState(game);
    }

    // The sound units as the game starts them, for the tests that hear a chirp or a tune.
    static void StartSound() {
        crt::CrtStart();
        StartTune();
    }

    // Writes and loads `picture`, runs `afterDecode` (when given) on the decoded screen, then
    // cuts it at `level` for `mode`.
    void MakePuzzle(int16_t level, int16_t mode, const testpcx::Picture& picture,
                    void (*afterDecode)() = nullptr) {
        Write("PIC.PCX", testpcx::Encode(picture));
        LoadPicture("PIC.PCX");
        ASSERT_TRUE(picture::g.PictureLoaded);
        if (afterDecode != nullptr) afterDecode();
        GetPicturePalette(game.screen.PuzzlePalette);
        ASSERT_TRUE(BuildPuzzle(game, level, mode, nullptr));
    }

    game::State game;
};

}  // namespace modeltest
