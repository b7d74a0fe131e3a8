// state.h: the game's state, one context its functions are given: the puzzle, the play, the menu.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "dialogs/filepick.h"
#include "input/mouse.h"      // PointerWatch
#include "picture/graph.h"    // PaletteRecord
#include "picture/grstart.h"  // GraphMode
#include "platform/heap.h"
#include "toolkit/objects.h"
#include "toolkit/radiobar.h"

constexpr int kGridSize = 16;
constexpr int kMaxPieces = 256;

// 16 columns by 16 rows of piece numbers, indexed (column, row) from 1; 0 is an empty cell.
// Stored column after column, as the saved file holds it: cell (c, r) is word (c-1)*16+(r-1).
// A cell of the board or the box.
struct Cell {
    int16_t column = 0, row = 0;  // from 1; (0, 0) is no cell
    bool operator==(const Cell&) const = default;
};
constexpr Cell kNoCell{};

struct Grid {
    std::array<std::array<int16_t, kGridSize>, kGridSize> cells{};  // [column - 1][row - 1]

    int16_t& operator()(int column, int row) {
        return cells[static_cast<size_t>(column - 1)][static_cast<size_t>(row - 1)];
    }
    int16_t operator()(int column, int row) const {
        return cells[static_cast<size_t>(column - 1)][static_cast<size_t>(row - 1)];
    }
    void Clear() { cells = {}; }
    bool operator==(const Grid&) const = default;
};
static_assert(sizeof(Grid) == 512, "a grid is 256 words");

// 1-based tables: element 0 is unused.
// The pieces' images, each its own heap block, given back by its owner; null when not had.
class PieceImageTable {
public:
    void* operator[](size_t k) const { return blocks_[k].Get(); }
    pc::HeapBlock& Block(size_t k) { return blocks_[k]; }
    void Free() {
        for (pc::HeapBlock& b : blocks_) b.Reset();
    }

private:
    std::array<pc::HeapBlock, kMaxPieces + 1> blocks_;
};
using PieceClassTable = std::array<int16_t, kMaxPieces + 1>;

enum : int16_t { DragMode = 0, TiledMode = 1 };

// The two sums of one piece image, by which look-alike pieces are first sieved.
struct ChecksumPair {
    uint32_t sum = 0, shifted = 0;
    bool operator==(const ChecksumPair&) const = default;
};

namespace game {

// The puzzle in play: its cut, its grids and its pieces' images.
struct Puzzle {
    int16_t Level = 1;  // 1..5
    int16_t GridColumns = 0, GridRows = 0, PieceCount = 0, PieceWidth = 0, PieceHeight = 0;
    PieceImageTable PieceImages;  // [1..PieceCount]
    uint16_t PieceImageSize = 0;
    Grid BoxGrid;                  // Tiled: the playing surface; Drag 'n click: the piece box
    Grid BoardGrid;                // Drag 'n click: pieces on the board
    Grid ExpectedGrid;             // the class of the piece that belongs in each cell
    PieceClassTable ClassTable{};  // [k]: lowest piece number that looks like piece k
    std::string PictureName;       // base name + ".PCX" of the picture in play (79 characters)
    bool PuzzleLoaded = false;
    bool Saved = true;
    // The save under the picture's former alias the puzzle was resumed from ("" when none): it
    // is kept aside once the puzzle has been saved whole under the picture's own name.
    std::string FormerSave;
    // Scratch data of BuildMatchTable, left as the last build made it.
    std::array<ChecksumPair, kMaxPieces + 1> PieceChecksum{};  // [1..PieceCount]
    std::array<uint8_t, 8192> MatchMatrix{};                   // bit (k, m): pieces k and m look alike
};

// Play in progress.
struct Play {
    int16_t PlayMode = DragMode;  // 0 "Drag 'n click", 1 "Tiled"
    int16_t HeldPiece = 0;        // Drag 'n click: the piece in hand, 0 for none
    bool InBox = false;
    // The menu run in progress: the board cell the held piece was lifted from for it (kNoCell
    // when none, and between runs). The close box's questions save the piece there; a run
    // inside a run (from the box) sets its own and gives the outer one back.
    Cell MenuLifted = kNoCell;
    // The close box's questions are up: a close asked for meanwhile ends the program.
    bool QuitAsking = false;
};

// Tiled play: the cell the frame marks, and the first piece chosen of an exchange.
struct Tiled {
    Cell cursor{1, 1};
    bool selected = false;
    Cell first{1, 1};   // while selected
    PointerWatch seen;  // the frame follows the pointer only when it moves
    // Tiled play waits for the next click or key with no window open: a host may then make an
    // exchange of one gesture (a finger drawn from one piece to another).
    bool TiledWaitingForClick = false;
};

// What outlives a puzzle: the two palettes, the start-up's choice of title screens, and
// which page the completed picture is shown from.
struct Screen {
    PaletteRecord PuzzlePalette;
    PaletteRecord DialogPalette;
    bool ShowTitles = true;
    // The completed picture is up from the hidden page of the 350-line screen: the close
    // box's questions show page 0 while they are asked.
    bool ShowingHiddenPage = false;
};

// The main menu's windows and buttons and the play-mode bar: made by BuildMainMenu in the
// order they are declared here, kept for the whole run, destroyed the last made first.
constexpr size_t kMenuPartCount = 9;
struct MenuObjects {
    std::optional<GWin> MainDialog;
    std::array<std::optional<PushButton>, kMenuPartCount> MenuButtons;  // none at the frame's place
    std::optional<GWin> FileRegionFrame;
    std::optional<FilePickList> FilePick;
    std::optional<RadioBar> PlayModeBar;  // kept between runs: it opens on the mode last chosen
};

// The game's whole state, made by whoever runs the game and passed to each game function that
// reads or writes it. What it holds of the machine (the pieces' images, the menu's windows)
// comes from the heap of the machine it runs on and goes back there by GiveBack: GameMain's
// end does it, so at every end of the program the heap is whole before the exit chain runs.
struct State {
    Puzzle puzzle;
    Play play;
    Tiled tiled;
    Screen screen;
    std::optional<MenuObjects> menu;  // made last, so given back first

    State() = default;
    // What is still held goes back: the machine it came from must still be the one running.
    ~State() { GiveBack(); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Gives back the pieces' images, then the menu's objects, the last made first (the close
    // box's questions go with the menu). The puzzle's other fields stay as they were.
    void GiveBack();
};

}  // namespace game

// Puts the puzzle and the play (Tiled play's cursor and selection too) as the start-up leaves
// them before the first load (all empty, level 1, Drag 'n click, nothing to save), giving the
// pieces' images back; the palettes and the title choice stay.
void ResetGameState(game::State& game);
