// state.cpp: the state of the puzzle in play.
#include "game/state.h"

int16_t Level = 1;
int16_t PlayMode = DragMode;
int16_t GridColumns = 0, GridRows = 0, PieceCount = 0, PieceWidth = 0, PieceHeight = 0;
PieceImageTable PieceImages{};
uint16_t PieceImageSize = 0;
Grid BoxGrid, BoardGrid, ExpectedGrid;
PieceClassTable ClassTable{};
int16_t HeldPiece = 0;
std::string PictureName;
bool PuzzleLoaded = false;
bool Saved = true;
bool InBox = false;
PaletteRecord PuzzlePalette;
PaletteRecord DialogPalette;
bool ShowTitles = true;

void ResetGameState() {
    Level = 1;
    PlayMode = DragMode;
    GridColumns = GridRows = PieceCount = PieceWidth = PieceHeight = 0;
    PieceImages.fill(nullptr);
    PieceImageSize = 0;
    BoxGrid.Clear();
    BoardGrid.Clear();
    ExpectedGrid.Clear();
    ClassTable.fill(0);
    HeldPiece = 0;
    PictureName.clear();
    PuzzleLoaded = false;
    Saved = true;
    InBox = false;
}
