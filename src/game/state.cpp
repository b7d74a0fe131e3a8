// state.cpp: the state of the puzzle in play.
#include "game/state.h"

namespace game {

State state;

}  // namespace game

void ResetGameState() {
    game::state.puzzle = game::Puzzle{};
    game::state.play = game::Play{};
    game::state.tiled = game::Tiled{};
}
