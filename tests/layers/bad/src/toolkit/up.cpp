// a toolkit file that reaches up into the game
#include "game/state.h"
