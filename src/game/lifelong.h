// lifelong.h: objects the game builds once and keeps until the program ends (the menu's
// windows and buttons, the play-mode bar).
#pragma once

#include <utility>
#include <vector>

// An object that lives until the program ends: it is never destroyed, since a window's
// destructor would draw and free memory after the machine has gone. Built again (a fresh
// machine, as tests make), the earlier one is set aside, still never destroyed.
std::vector<void*>& SetAside();

template <class T>
class Lifelong {
public:
    template <class... Args>
    void emplace(Args&&... args) {
        if (object_ != nullptr) SetAside().push_back(object_);
        object_ = new T(std::forward<Args>(args)...);
    }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }

private:
    T* object_ = nullptr;
};
