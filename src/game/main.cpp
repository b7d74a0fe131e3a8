// main.cpp: the program's start-up and main loop (a stand-in until the game's modules land).
#include "game/main.h"

#include "platform/machine.h"

void GameMain() { pc::Halt(0); }
