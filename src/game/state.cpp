// state.cpp: the state of the puzzle in play.
#include "game/state.h"

#include "toolkit/poll.h"
#include "toolkit/state.h"

namespace game {

void State::GiveBack() {
    puzzle.PieceImages.Free();
    if (menu) {
        menu.reset();
        toolkit::g.WindowCloseHandler = nullptr;
    }
}

}  // namespace game

void ResetGameState(game::State& game) {
    game.puzzle = game::Puzzle{};
    game.play = game::Play{};
    game.tiled = game::Tiled{};
}
