// puzzle.cpp: the grid of a level, shuffling and drawing the grids, and loading a picture as a puzzle.
#include "game/puzzle.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "dialogs/select.h"
#include "dosutil/dosutil.h"
#include "game/colours.h"
#include "game/cut.h"
#include "game/messages.h"
#include "game/savefile.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "picture/pcx.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "toolkit/msgbox.h"

namespace {

struct GridShape {
    int16_t columns = 0, rows = 0, count = 0, width = 0, height = 0;
};

// The grid a level gives in a screen mode; an impossible level gives an empty grid.
GridShape ShapeFor(int16_t level, int16_t mode) {
    GridShape s;
    if (level < 1 || level > 5) return s;
    const LevelGrid& g = LevelTable[mode == 2 ? 1 : 0][level - 1];
    s.columns = g.columns;
    s.rows = g.rows;
    s.count = static_cast<int16_t>(g.columns * g.rows);
    s.width = static_cast<int16_t>(640 / g.columns);
    s.height = static_cast<int16_t>((mode == 2 ? 480 : 350) / g.rows);
    return s;
}

bool ValidPiece(int16_t piece) {
    return piece >= 1 && piece <= PieceCount && PieceImages[static_cast<size_t>(piece)] != nullptr;
}

void LevelText(int16_t index, std::string& text) {
    text = index >= 1 && index <= 5 ? LevelCaptions[index - 1] : "";
}

// The screen as it was before a picture was decoded over it, so that a puzzle refused after
// its picture was shown can leave the screen (menu and all) as it found it.
struct ScreenSnapshot {
    std::array<std::array<uint8_t, pc::kPlaneSize>, 4> planes;
    uint8_t registers[16];
    PaletteRecord libraryPalette;
    PaletteRecord picturePalette;
    int16_t driver, mode;
};
ScreenSnapshot snapshot;

void TakeSnapshot() {
    for (int k = 0; k < 4; ++k)
        std::memcpy(snapshot.planes[static_cast<size_t>(k)].data(), pc::Plane(k), pc::kPlaneSize);
    for (int i = 0; i < 16; ++i) snapshot.registers[i] = pc::PaletteRegister(i);
    GetPalette(snapshot.libraryPalette);
    snapshot.picturePalette = PicturePalette;
    snapshot.driver = GraphDriver;
    snapshot.mode = GraphMode;
}

void RestoreSnapshot() {
    if (GraphMode != snapshot.mode) {
        GraphDriver = snapshot.driver;
        GraphMode = snapshot.mode;
        InitGraphics();
    }
    for (int k = 0; k < 4; ++k)
        std::memcpy(pc::Plane(k), snapshot.planes[static_cast<size_t>(k)].data(), pc::kPlaneSize);
    pc::DisplayChanged();
    SetAllPalette(snapshot.libraryPalette);
    for (int i = 0; i < 16; ++i) SetPaletteRegister(static_cast<uint8_t>(i), snapshot.registers[i]);
    PicturePalette = snapshot.picturePalette;
}

// All `count` images or none; `images` holds none before.
bool AllocateImages(PieceImageTable& images, int16_t count, uint16_t size) {
    if (size == 0) return false;
    for (int k = 1; k <= count; ++k) {
        pc::HeapBlock& block = images.Block(static_cast<size_t>(k));
        block = pc::HeapBlock(size);
        if (!block) {
            images.Free();
            return false;
        }
    }
    return true;
}

// The pieces of the puzzle in play while a load tries to make room for a new one.
std::vector<uint8_t> setAside;

void KeepPieceImagesAside() {
    setAside.assign(static_cast<size_t>(PieceCount) * PieceImageSize, 0);
    for (int k = 1; k <= PieceCount; ++k)
        if (PieceImages[static_cast<size_t>(k)] != nullptr)
            std::memcpy(&setAside[static_cast<size_t>(k - 1) * PieceImageSize],
                        PieceImages[static_cast<size_t>(k)], PieceImageSize);
}

bool BringPieceImagesBack() {
    if (!AllocateImages(PieceImages, PieceCount, PieceImageSize)) return false;
    for (int k = 1; k <= PieceCount; ++k)
        std::memcpy(PieceImages[static_cast<size_t>(k)],
                    &setAside[static_cast<size_t>(k - 1) * PieceImageSize], PieceImageSize);
    return true;
}

// The picture just decoded is on the screen in its own colours; the question is not.
bool AskResume() {
    DialogColours colours;
    return Query("You have an unfinished copy of this puzzle on disk.  Load it?");
}

}  // namespace

void SetGrid(int16_t level) {
    GridShape s = ShapeFor(level, GraphMode);
    GridColumns = s.columns;
    GridRows = s.rows;
    PieceCount = s.count;
    PieceWidth = s.width;
    PieceHeight = s.height;
}

int16_t SelectLevel() {
    DialogColours colours;
    return SelectWindow(5, 1, "Level : Pieces", 18, LevelText);
}

void ShuffleBoxGrid() {
    if (GridColumns < 1 || GridRows < 1 || GridColumns * GridRows < 2) return;
    for (int i = 0; i < PieceCount; ++i) {
        int c1 = pc::Random(static_cast<uint16_t>(GridColumns)) + 1;
        int r1 = pc::Random(static_cast<uint16_t>(GridRows)) + 1;
        int c2, r2;
        do {
            c2 = pc::Random(static_cast<uint16_t>(GridColumns)) + 1;
            r2 = pc::Random(static_cast<uint16_t>(GridRows)) + 1;
        } while (c2 == c1 && r2 == r1);
        std::swap(BoxGrid(c1, r1), BoxGrid(c2, r2));
    }
}

void DrawBoxGrid() {
    HideMouse();
    SetAllPalette(PuzzlePalette);
    SetFillStyle(SolidFill, 0);
    for (int r = 1; r <= GridRows; ++r)
        for (int c = 1; c <= GridColumns; ++c) {
            int x = (c - 1) * PieceWidth, y = (r - 1) * PieceHeight;
            int16_t piece = BoxGrid(c, r);
            if (piece != 0 && ValidPiece(piece))
                PutImage(x, y, PieceImages[static_cast<size_t>(piece)], CopyPut);
            else
                Bar(x, y, x + PieceWidth - 1, y + PieceHeight - 1);
        }
    ShowMouse();
}

void DrawBoard() {
    HideMouse();
    SetFillStyle(SolidFill, 0);
    ClearDevice();
    for (int r = 1; r <= GridRows; ++r)
        for (int c = 1; c <= GridColumns; ++c) {
            int16_t piece = BoardGrid(c, r);
            if (piece == 0) continue;
            if (ValidPiece(piece))
                PutImage((c - 1) * PieceWidth, (r - 1) * PieceHeight, PieceImages[static_cast<size_t>(piece)],
                         CopyPut);
            // Drawing the board also makes sure no piece lies on the board and in the box.
            RemoveFromBox(piece);
        }
    ShowMouse();
}

void RemoveFromBox(int16_t piece) {
    for (int c = 1; c <= GridColumns; ++c)
        for (int r = 1; r <= GridRows; ++r)
            if (BoxGrid(c, r) == piece) {
                BoxGrid(c, r) = 0;
                return;
            }
}

Cell CellUnderPointer() {
    if (!PuzzleLoaded || PieceWidth <= 0 || PieceHeight <= 0 || input::g.MouseX < 0 || input::g.MouseY < 0)
        return Cell{1, 1};
    Cell c{static_cast<int16_t>(input::g.MouseX / PieceWidth + 1),
           static_cast<int16_t>(input::g.MouseY / PieceHeight + 1)};
    if (c.column > GridColumns) c.column = GridColumns;
    if (c.row > GridRows) c.row = GridRows;
    return c;
}

Cell ArrowStep(Cell cell, uint8_t key) {
    switch (key) {
        case keys::kLeft:
            cell.column = static_cast<int16_t>(cell.column > 1 ? cell.column - 1 : GridColumns);
            break;
        case keys::kRight:
            cell.column = static_cast<int16_t>(cell.column < GridColumns ? cell.column + 1 : 1);
            break;
        case keys::kUp:
            cell.row = static_cast<int16_t>(cell.row > 1 ? cell.row - 1 : GridRows);
            break;
        case keys::kDown:
            cell.row = static_cast<int16_t>(cell.row < GridRows ? cell.row + 1 : 1);
            break;
        default:
            break;
    }
    return cell;
}

void ToggleCellFrame(int column, int row) {
    HideMouse();
    SetWriteMode(XORPut);
    SetColor(11);
    Rectangle((column - 1) * PieceWidth, (row - 1) * PieceHeight, column * PieceWidth - 1,
              row * PieceHeight - 1);
    SetWriteMode(CopyPut);
    SetColor(15);
    ShowMouse();
}

void ReleasePieceImages() {
    PieceImages.Free();
}

bool BuildPuzzle(int16_t level, int16_t playMode, const SavedPuzzleRecord* resumed) {
    GridShape shape = ShapeFor(level, GraphMode);
    uint32_t imageSize = ImageSize(1, 1, shape.width, shape.height);
    uint16_t size = imageSize <= pc::kMaxBlock ? static_cast<uint16_t>(imageSize) : 0;

    // The puzzle in play is kept until the new one has all its images.
    PieceImageTable newImages;
    bool gotImages = AllocateImages(newImages, shape.count, size);
    if (!gotImages && PuzzleLoaded) {
        // Not enough for two puzzles at once: make room by setting the old pieces aside, and
        // bring them back if even that is not enough.
        KeepPieceImagesAside();
        ReleasePieceImages();
        gotImages = AllocateImages(newImages, shape.count, size);
        if (!gotImages && !BringPieceImagesBack()) ResetGameState();
        setAside.clear();
    }
    if (!gotImages) return false;

    ReleasePieceImages();
    Level = level;
    PlayMode = playMode;
    SetGrid(Level);
    PieceImageSize = size;
    PieceImages = std::move(newImages);
    if (resumed != nullptr) {
        TakeSavedPuzzle(*resumed);
    } else {
        BoxGrid.Clear();
        BoardGrid.Clear();
        for (int r = 1; r <= GridRows; ++r)
            for (int c = 1; c <= GridColumns; ++c) BoxGrid(c, r) = CellIndex(c, r);
        ShuffleBoxGrid();
    }
    PuzzleLoaded = true;
    HeldPiece = 0;

    HideMouse();
    CutPicture();
    // A resumed puzzle keeps the tables it was saved with.
    if (resumed == nullptr) BuildMatchTable();
    ShowMouse();
    return true;
}

namespace {

// LoadPuzzle of a picture file; its saved puzzle is baseName + ".PZF".
bool LoadPuzzleFrom(std::string picture, const std::string& baseName) {
    if (picture.size() > 79) picture.resize(79);
    if (!FileExists(picture)) return false;
    int16_t xMax = 0, yMax = 0;
    GetPictureSize(picture, xMax, yMax);

    TakeSnapshot();
    HideMouse();
    // Pieces are cut from the whole page: a picture smaller than the screen must not take the
    // menu or the last puzzle into them.
    ClearDevice();
    LoadPicture(picture);
    ShowMouse();
    if (!PictureLoaded) {
        RestoreSnapshot();
        if (PictureError == PictureHeaderRefused) ShowMessage("Not a 16-color EGA/VGA PCX image");
        if (PictureError == PictureNeedsVga) ShowMessage("This picture is 480 lines high: it needs a VGA.");
        return false;
    }
    PaletteRecord oldPuzzlePalette = PuzzlePalette;
    GetPicturePalette(PuzzlePalette);

    SavedPuzzleRecord record;
    // A long-named picture with no save of its own may have one under its former alias.
    std::string formerSave;
    const bool saved = SaveNameTaken(baseName) ? ReadSavedPuzzle(baseName, record)
                                               : ReadFormerSavedPuzzle(picture, record, formerSave);
    // A save whose look-alike classes contradict the picture was made from another picture of
    // that name (a photo converted again, or the picture that had this former alias before the
    // folder changed): it is passed over like any inconsistent save.
    bool resume = saved && ClassesFitPicture(record.level, record.classTable) && AskResume();
    int16_t level, playMode;
    if (resume) {
        level = record.level;
        playMode = record.playMode;
    } else {
        level = SelectLevel();
        playMode = RunPlayModeBar() == 1 ? TiledMode : DragMode;
    }
    if (!BuildPuzzle(level, playMode, resume ? &record : nullptr)) {
        PuzzlePalette = oldPuzzlePalette;
        RestoreSnapshot();
        ShowMessage("There is not enough memory for the pieces of this puzzle.");
        return false;
    }
    PictureName = picture;
    FormerSave = resume ? formerSave : "";

    if (resume) {
        if (PlayMode == DragMode)
            DrawBoard();
        else
            DrawBoxGrid();
    } else if (PlayMode == TiledMode) {
        DrawBoxGrid();
    }
    ShowMessage("Puzzle loaded and cut");
    return true;
}

}  // namespace

bool LoadPuzzle(const std::string& baseName) {
    return LoadPuzzleFrom(baseName + ".PCX", baseName);
}

bool LoadTypedPuzzle(const std::string& typed) {
    // DOS names are upper case; the name is shown so in "Puzzle ... saved." too.
    const std::string name = UpperCase(TrimRight(typed));
    const std::string baseName = NameWithoutExtension(name);
    if (name.find('.') == std::string::npos) return LoadPuzzle(baseName);
    return LoadPuzzleFrom(name, baseName);
}
