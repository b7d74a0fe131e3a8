// a cut that calls up into the menu, closing a loop in the game
#include "game/menu.h"
