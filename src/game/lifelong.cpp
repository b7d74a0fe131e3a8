// lifelong.cpp: the list of objects set aside when the game's lifelong ones are built again.
#include "game/lifelong.h"

std::vector<void*>& SetAside() {
    static auto* kept = new std::vector<void*>;
    return *kept;
}
