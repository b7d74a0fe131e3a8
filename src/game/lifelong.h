// lifelong.h: objects the game builds once and keeps until the program ends (the menu's
// windows and buttons, the play-mode bar).
#pragma once

#include <utility>
#include <vector>

// A place that holds one lifelong object.
class LifelongSlot {
public:
    // Destroys the object held, if any.
    virtual void Destroy() = 0;
    // Lets go of the object held without destroying it: it belongs to a machine that has gone,
    // and its destructor would draw and free memory there.
    virtual void SetAside() = 0;

protected:
    ~LifelongSlot() = default;
};

// The objects set aside, never destroyed.
std::vector<void*>& SetAsideObjects();
// The slots whose objects were made in this run of the program, in the order made.
std::vector<LifelongSlot*>& MadeSlots();

// One run of the program, from its start to its end (also an end from inside a wait, which
// unwinds through it): lifelong objects made before it (by an earlier machine) are set aside,
// and those made during it are destroyed at its end, the last made first.
class LifelongRun {
public:
    LifelongRun();
    ~LifelongRun();
    LifelongRun(const LifelongRun&) = delete;
    LifelongRun& operator=(const LifelongRun&) = delete;
};

// An object that lives until the program ends. Built again without an end between (a fresh
// machine, as tests make), the earlier one is set aside.
template <class T>
class Lifelong final : public LifelongSlot {
public:
    template <class... Args>
    void emplace(Args&&... args) {
        SetAside();
        object_ = new T(std::forward<Args>(args)...);
        MadeSlots().push_back(this);
    }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }

    void Destroy() override { delete std::exchange(object_, nullptr); }
    void SetAside() override {
        if (object_ != nullptr) SetAsideObjects().push_back(std::exchange(object_, nullptr));
    }

private:
    T* object_ = nullptr;
};
