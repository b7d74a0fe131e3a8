// filepick.h: the file pick list: a scrolling list of directory entries, sort buttons, page buttons and a
// name box.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dialogs/dirlist.h"
#include "toolkit/objects.h"

// Built once (Init) after graphics have started, run any number of times. Construct it where
// the game builds its menu (its buttons measure their captions with the font in force), then
// call Init; a window that does not fit leaves HasStorage false.
class FilePickList : public GWin {
public:
    FilePickList();

    // Reads the directory for `mask`, sorts it by name and lays the window out at (x, y),
    // moved in so that the list fits on the screen.
    void Init(int16_t x, int16_t y, const std::string& mask);
    // Reads the directory again (files added while the program runs are listed), keeping the
    // window's place, its sort order and the typed name.
    void ReadAgain();
    // Shows the window until the player chooses: 0 cancelled, 1..Count an entry, -1 a name
    // typed into the name box and confirmed.
    virtual int16_t Run();
    // The name for a result of Run: the entry's text (name, blanks to 8 characters, then the
    // extension), the typed name for -1, empty for 0.
    std::string ChosenName(int16_t result);

    IconButton UpButton;
    IconButton DownButton;
    PushButton CancelButton;
    int16_t Rows = 15;
    int16_t Count = 0;
    Panel ListPanel;
    DirList Dir;
    // One for each sort, as the screen shows them from the top: "By Name ", "By Ext  ",
    // "By Time ", "By Size ".
    static constexpr size_t kSortButtonCount = 4;
    std::array<PushButton, kSortButtonCount> SortButtons;
    std::string TypedName;  // at most 12 characters, kept between runs
    Panel NameBox;

private:
    void Relayout();
    void DrawRows();
    void Highlight();
    void Unhighlight();
    void BarToPointer();
    void FillRow(int16_t toX, int16_t fill, int16_t textColour);
    void PageUp();
    void PageDown();
    void EndClamp();
    void SortBy(size_t index);
    void EditName(char first, bool withFirst);
    int16_t NoFilesDialog();
    // Run's parts: the list drawn, then each key or click carried out.
    void DrawList();
    void ExtendedKey();
    void TypedKey(char c);
    void Clicked();
    void CursorUp();
    void CursorDown();

    // State of one run.
    int16_t FirstShown = 1;
    int16_t CursorRow = 0;
    int16_t Result = 0;
    bool Done = false;
    int16_t RowX = 0, RowY = 0;
};
