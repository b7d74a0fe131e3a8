// radiobar.h: the radio bar: a titled window of options, exactly one of them selected.
#pragma once

#include <cstdint>
#include <string>

#include "platform/heap.h"
#include "toolkit/objects.h"

// Gives the text of option `index` (at most 255 characters).
using RadioTextProc = void (*)(std::string& text, int16_t index);

class RadioBar : public GWin {
public:
    // (x, y) is the window's top-left corner; its size follows from the texts. The option
    // squares come from the heap: no room ends the program ("RADIOBAR|BUTTONS").
    RadioBar(int16_t x, int16_t y, int16_t optionCount, const std::string& barTitle, RadioTextProc text);

    void Draw() override;
    void Select(int16_t colour) override;  // the selected square pressed; colour is ignored
    void Deselect() override;              // the selected square raised

    // Shows the bar until the player confirms (OK, Enter) or cancels (Esc, a click outside,
    // which give back the selection the run began with); hidden again before it returns.
    int16_t Run();

    int16_t count;
    int16_t selected = 1;
    RadioTextProc itemText;
    pc::HeapArray<PushButton> items;

private:
    void PlaceSquares();
    // Run's parts: a key, a click (each true when the run is over), a move to another option.
    bool KeyPressed(PushButton& ok, int16_t saved);
    bool Clicked(PushButton& ok, int16_t saved);
    void Choose(int16_t option);
    std::string barTitle_;
};
