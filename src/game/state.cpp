// state.cpp: the state of the puzzle in play.
#include "game/state.h"

namespace game {

namespace {
union Kept {
    Kept() : state() {}
    ~Kept() {}
    State state;
} kept;
}  // namespace

State& state = kept.state;

}  // namespace game

void ResetGameState() {
    game::state.puzzle.PieceImages.Forget();
    game::state.puzzle = game::Puzzle{};
    game::state.play = game::Play{};
    game::state.tiled = game::Tiled{};
}
