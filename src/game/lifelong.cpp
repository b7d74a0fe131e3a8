// lifelong.cpp: the lists of lifelong objects made and set aside, and their end with the program.
#include "game/lifelong.h"

std::vector<void*>& SetAsideObjects() {
    static auto* kept = new std::vector<void*>;
    return *kept;
}

std::vector<LifelongSlot*>& MadeSlots() {
    static auto* made = new std::vector<LifelongSlot*>;
    return *made;
}

LifelongRun::LifelongRun() {
    for (LifelongSlot* slot : MadeSlots()) slot->SetAside();
    MadeSlots().clear();
}

LifelongRun::~LifelongRun() {
    std::vector<LifelongSlot*>& made = MadeSlots();
    while (!made.empty()) {
        made.back()->Destroy();
        made.pop_back();
    }
}
