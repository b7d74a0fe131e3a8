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
    // The table's sizes divide the screen without a remainder, so the cells cover it whole: level
    // 2 at 350 lines gives 640 / 8 = 80 by 350 / 7 = 50.
    s.width = static_cast<int16_t>(640 / g.columns);
    s.height = static_cast<int16_t>((mode == 2 ? 480 : 350) / g.rows);
    return s;
}

bool ValidPiece(const game::Puzzle& puzzle, int16_t piece) {
    return piece >= 1 && piece <= puzzle.PieceCount &&
           puzzle.PieceImages[static_cast<size_t>(piece)] != nullptr;
}

void LevelText(int16_t index, std::string& text) {
    text = index >= 1 && index <= 5 ? LevelCaptions[index - 1] : "";
}

// The screen as it was before a picture was decoded over it, so that a puzzle refused after
// its picture was shown can leave the screen (menu and all) as it found it. Taken when made;
// the four planes are kept in the host's memory, not the machine's heap.
class ScreenSnapshot {
public:
    ScreenSnapshot() : planes_(4 * static_cast<size_t>(pc::kPlaneSize)) {
        for (int k = 0; k < 4; ++k) std::memcpy(Plane(k), pc::Plane(k), pc::kPlaneSize);
        for (int i = 0; i < 16; ++i) registers_[i] = pc::PaletteRegister(i);
        GetPalette(libraryPalette_);
        picturePalette_ = picture::g.PicturePalette;
        driver_ = picture::g.GraphDriver;
        mode_ = picture::g.GraphMode;
    }

    void Restore() {
        if (picture::g.GraphMode != mode_) {
            picture::g.GraphDriver = driver_;
            picture::g.GraphMode = mode_;
            InitGraphics();
        }
        for (int k = 0; k < 4; ++k) std::memcpy(pc::Plane(k), Plane(k), pc::kPlaneSize);
        pc::DisplayChanged();
        SetAllPalette(libraryPalette_);
        for (int i = 0; i < 16; ++i) SetPaletteRegister(static_cast<uint8_t>(i), registers_[i]);
        picture::g.PicturePalette = picturePalette_;
    }

private:
    uint8_t* Plane(int k) { return planes_.data() + static_cast<size_t>(k) * pc::kPlaneSize; }

    std::vector<uint8_t> planes_;
    uint8_t registers_[16];
    PaletteRecord libraryPalette_;
    PaletteRecord picturePalette_;
    int16_t driver_, mode_;
};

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

// The pieces of the puzzle in play, copied to the host's memory while a load tries to make
// room for a new one.
std::vector<uint8_t> KeepPieceImagesAside(const game::Puzzle& puzzle) {
    const size_t size = puzzle.PieceImageSize;
    std::vector<uint8_t> aside(static_cast<size_t>(puzzle.PieceCount) * size, 0);
    for (int k = 1; k <= puzzle.PieceCount; ++k)
        if (puzzle.PieceImages[static_cast<size_t>(k)] != nullptr)
            std::memcpy(&aside[static_cast<size_t>(k - 1) * size], puzzle.PieceImages[static_cast<size_t>(k)],
                        size);
    return aside;
}

bool BringPieceImagesBack(game::Puzzle& puzzle, const std::vector<uint8_t>& aside) {
    const size_t size = puzzle.PieceImageSize;
    if (!AllocateImages(puzzle.PieceImages, puzzle.PieceCount, puzzle.PieceImageSize)) return false;
    for (int k = 1; k <= puzzle.PieceCount; ++k)
        std::memcpy(puzzle.PieceImages[static_cast<size_t>(k)], &aside[static_cast<size_t>(k - 1) * size],
                    size);
    return true;
}

// The picture just decoded is on the screen in its own colours; the question is not.
bool AskResume(game::State& game) {
    DialogColours colours(game);
    return Query("You have an unfinished copy of this puzzle on disk.  Load it?");
}

}  // namespace

void SetGrid(game::State& game, int16_t level) {
    GridShape s = ShapeFor(level, picture::g.GraphMode);
    game::Puzzle& puzzle = game.puzzle;
    puzzle.GridColumns = s.columns;
    puzzle.GridRows = s.rows;
    puzzle.PieceCount = s.count;
    puzzle.PieceWidth = s.width;
    puzzle.PieceHeight = s.height;
}

int16_t SelectLevel(game::State& game) {
    DialogColours colours(game);
    return SelectWindow(5, 1, "Level : Pieces", 18, LevelText);
}

void ShuffleBoxGrid(game::State& game) {
    game::Puzzle& puzzle = game.puzzle;
    const int columns = puzzle.GridColumns, rows = puzzle.GridRows;
    if (columns < 1 || rows < 1 || columns * rows < 2) return;
    for (int i = 0; i < puzzle.PieceCount; ++i) {
        int c1 = pc::Random(static_cast<uint16_t>(columns)) + 1;
        int r1 = pc::Random(static_cast<uint16_t>(rows)) + 1;
        int c2, r2;
        do {
            c2 = pc::Random(static_cast<uint16_t>(columns)) + 1;
            r2 = pc::Random(static_cast<uint16_t>(rows)) + 1;
        } while (c2 == c1 && r2 == r1);
        std::swap(puzzle.BoxGrid(c1, r1), puzzle.BoxGrid(c2, r2));
    }
}

void DrawBoxGrid(const game::State& game) {
    const game::Puzzle& puzzle = game.puzzle;
    const int width = puzzle.PieceWidth, height = puzzle.PieceHeight;
    HideMouse();
    SetAllPalette(game.screen.PuzzlePalette);
    SetFillStyle(SolidFill, 0);
    for (int r = 1; r <= puzzle.GridRows; ++r)
        for (int c = 1; c <= puzzle.GridColumns; ++c) {
            int x = (c - 1) * width, y = (r - 1) * height;
            int16_t piece = puzzle.BoxGrid(c, r);
            if (piece != 0 && ValidPiece(puzzle, piece))
                PutImage(x, y, puzzle.PieceImages[static_cast<size_t>(piece)], CopyPut);
            else
                Bar(x, y, x + width - 1, y + height - 1);
        }
    ShowMouse();
}

void DrawBoard(game::State& game) {
    const game::Puzzle& puzzle = game.puzzle;
    const int width = puzzle.PieceWidth, height = puzzle.PieceHeight;
    HideMouse();
    SetFillStyle(SolidFill, 0);
    ClearDevice();
    for (int r = 1; r <= puzzle.GridRows; ++r)
        for (int c = 1; c <= puzzle.GridColumns; ++c) {
            int16_t piece = puzzle.BoardGrid(c, r);
            if (piece == 0) continue;
            if (ValidPiece(puzzle, piece))
                PutImage((c - 1) * width, (r - 1) * height, puzzle.PieceImages[static_cast<size_t>(piece)],
                         CopyPut);
            // Drawing the board also makes sure no piece lies on the board and in the box.
            RemoveFromBox(game, piece);
        }
    ShowMouse();
}

void RemoveFromBox(game::State& game, int16_t piece) {
    game::Puzzle& puzzle = game.puzzle;
    for (int c = 1; c <= puzzle.GridColumns; ++c)
        for (int r = 1; r <= puzzle.GridRows; ++r)
            if (puzzle.BoxGrid(c, r) == piece) {
                puzzle.BoxGrid(c, r) = 0;
                return;
            }
}

Cell CellUnderPointer(const game::State& game, int16_t x, int16_t y) {
    const game::Puzzle& puzzle = game.puzzle;
    if (!puzzle.PuzzleLoaded || puzzle.PieceWidth <= 0 || puzzle.PieceHeight <= 0 || x < 0 || y < 0)
        return Cell{1, 1};
    Cell c{static_cast<int16_t>(x / puzzle.PieceWidth + 1), static_cast<int16_t>(y / puzzle.PieceHeight + 1)};
    if (c.column > puzzle.GridColumns) c.column = puzzle.GridColumns;
    if (c.row > puzzle.GridRows) c.row = puzzle.GridRows;
    return c;
}

Cell ArrowStep(const game::State& game, Cell cell, uint8_t key) {
    const int16_t columns = game.puzzle.GridColumns, rows = game.puzzle.GridRows;
    switch (key) {
        case keys::kLeft:
            cell.column = static_cast<int16_t>(cell.column > 1 ? cell.column - 1 : columns);
            break;
        case keys::kRight:
            cell.column = static_cast<int16_t>(cell.column < columns ? cell.column + 1 : 1);
            break;
        case keys::kUp:
            cell.row = static_cast<int16_t>(cell.row > 1 ? cell.row - 1 : rows);
            break;
        case keys::kDown:
            cell.row = static_cast<int16_t>(cell.row < rows ? cell.row + 1 : 1);
            break;
        default:
            break;
    }
    return cell;
}

void ToggleCellFrame(const game::State& game, int column, int row) {
    const int width = game.puzzle.PieceWidth, height = game.puzzle.PieceHeight;
    HideMouse();
    SetWriteMode(XORPut);
    SetColor(11);
    Rectangle((column - 1) * width, (row - 1) * height, column * width - 1, row * height - 1);
    SetWriteMode(CopyPut);
    SetColor(15);
    ShowMouse();
}

void ReleasePieceImages(game::State& game) {
    game.puzzle.PieceImages.Free();
}

bool BuildPuzzle(game::State& game, int16_t level, int16_t playMode, const SavedPuzzleRecord* resumed) {
    game::Puzzle& puzzle = game.puzzle;
    GridShape shape = ShapeFor(level, picture::g.GraphMode);
    uint32_t imageSize = ImageSize(1, 1, shape.width, shape.height);
    uint16_t size = imageSize <= pc::kMaxBlock ? static_cast<uint16_t>(imageSize) : 0;

    // The puzzle in play is kept until the new one has all its images.
    PieceImageTable newImages;
    bool gotImages = AllocateImages(newImages, shape.count, size);
    if (!gotImages && puzzle.PuzzleLoaded) {
        // Not enough for two puzzles at once: make room by setting the old pieces aside, and
        // bring them back if even that is not enough.
        const std::vector<uint8_t> aside = KeepPieceImagesAside(puzzle);
        ReleasePieceImages(game);
        gotImages = AllocateImages(newImages, shape.count, size);
        if (!gotImages && !BringPieceImagesBack(puzzle, aside)) ResetGameState(game);
    }
    if (!gotImages) return false;

    ReleasePieceImages(game);
    puzzle.Level = level;
    game.play.PlayMode = playMode;
    SetGrid(game, puzzle.Level);
    puzzle.PieceImageSize = size;
    puzzle.PieceImages = std::move(newImages);
    if (resumed != nullptr) {
        TakeSavedPuzzle(game, *resumed);
    } else {
        puzzle.BoxGrid.Clear();
        puzzle.BoardGrid.Clear();
        for (int r = 1; r <= puzzle.GridRows; ++r)
            for (int c = 1; c <= puzzle.GridColumns; ++c) puzzle.BoxGrid(c, r) = CellIndex(game, c, r);
        ShuffleBoxGrid(game);
    }
    puzzle.PuzzleLoaded = true;
    game.play.HeldPiece = 0;

    HideMouse();
    CutPicture(game);
    // A resumed puzzle keeps the tables it was saved with.
    if (resumed == nullptr) BuildMatchTable(game);
    ShowMouse();
    return true;
}

namespace {

// LoadPuzzle of a picture file; its saved puzzle is baseName + ".PZF".
bool LoadPuzzleFrom(game::State& game, std::string picture, const std::string& baseName) {
    if (picture.size() > 79) picture.resize(79);
    if (!FileExists(picture)) return false;
    int16_t xMax = 0, yMax = 0;
    GetPictureSize(picture, xMax, yMax);

    ScreenSnapshot snapshot;
    HideMouse();
    // Pieces are cut from the whole page: a picture smaller than the screen must not take the
    // menu or the last puzzle into them.
    ClearDevice();
    LoadPicture(picture);
    ShowMouse();
    if (!picture::g.PictureLoaded) {
        snapshot.Restore();
        if (picture::g.PictureError == PictureHeaderRefused)
            ShowMessage(game, "Not a 16-color EGA/VGA PCX image");
        if (picture::g.PictureError == PictureNeedsVga)
            ShowMessage(game, "This picture is 480 lines high: it needs a VGA.");
        return false;
    }
    PaletteRecord& puzzlePalette = game.screen.PuzzlePalette;
    PaletteRecord oldPuzzlePalette = puzzlePalette;
    GetPicturePalette(puzzlePalette);

    SavedPuzzleRecord record;
    // A long-named picture with no save of its own may have one under its former alias.
    std::string formerSave;
    const bool saved = SaveNameTaken(baseName) ? ReadSavedPuzzle(baseName, record)
                                               : ReadFormerSavedPuzzle(picture, record, formerSave);
    // A save whose look-alike classes contradict the picture was made from another picture of
    // that name (a photo converted again, or the picture that had this former alias before the
    // folder changed): it is passed over like any inconsistent save.
    bool resume = saved && ClassesFitPicture(record.level, record.classTable) && AskResume(game);
    int16_t level, playMode;
    if (resume) {
        level = record.level;
        playMode = record.playMode;
    } else {
        level = SelectLevel(game);
        playMode = RunPlayModeBar(game) == 1 ? TiledMode : DragMode;
    }
    if (!BuildPuzzle(game, level, playMode, resume ? &record : nullptr)) {
        puzzlePalette = oldPuzzlePalette;
        snapshot.Restore();
        ShowMessage(game, "There is not enough memory for the pieces of this puzzle.");
        return false;
    }
    game.puzzle.PictureName = picture;
    game.puzzle.FormerSave = resume ? formerSave : "";

    if (resume) {
        if (game.play.PlayMode == DragMode)
            DrawBoard(game);
        else
            DrawBoxGrid(game);
    } else if (game.play.PlayMode == TiledMode) {
        DrawBoxGrid(game);
    }
    ShowMessage(game, "Puzzle loaded and cut");
    return true;
}

}  // namespace

bool LoadPuzzle(game::State& game, const std::string& baseName) {
    return LoadPuzzleFrom(game, baseName + ".PCX", baseName);
}

bool LoadTypedPuzzle(game::State& game, const std::string& typed) {
    // DOS names are upper case; the name is shown so in "Puzzle ... saved." too.
    const std::string name = UpperCase(TrimRight(typed));
    const std::string baseName = NameWithoutExtension(name);
    if (name.find('.') == std::string::npos) return LoadPuzzle(game, baseName);
    return LoadPuzzleFrom(game, name, baseName);
}
