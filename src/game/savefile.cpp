// savefile.cpp: the .PZF record, its consistency check, and the save through a temporary file.
#include "game/savefile.h"

#include "dosutil/dosutil.h"
#include "game/grid.h"
#include "game/messages.h"
#include "platform/dos.h"

namespace {

// Each offset follows from the sizes before it: two header words take 4 bytes, the class table
// takes 256 words or 512 bytes (4 + 512 = 516), and each grid takes 512 more, so the box ends at
// 1540 + 512 = 2052, the record size.
constexpr std::size_t kClassOffset = 4;
constexpr std::size_t kExpectedOffset = 516;
constexpr std::size_t kBoardOffset = 1028;
constexpr std::size_t kBoxOffset = 1540;

// Low byte first, whatever the host's byte order: 0x0102 is stored as 02 01. The caller keeps at +
// 1 inside the record.
void PutWord(SavedPuzzleBytes& bytes, std::size_t at, int16_t value) {
    auto v = static_cast<uint16_t>(value);
    bytes[at] = static_cast<uint8_t>(v & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

int16_t GetWord(const SavedPuzzleBytes& bytes, std::size_t at) {
    // The detour through uint16_t keeps the sign: bytes FF FF come back as -1, which
    // SavedPuzzleConsistent can then refuse.
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
}

void PutGrid(SavedPuzzleBytes& bytes, std::size_t at, const Grid& grid) {
    // A column is 16 words, so columns lie 32 bytes apart: cell (2, 3) is at 32 * 1 + 2 * 2 = 36
    // bytes from the grid's start. All 256 cells are written, however small the level's grid is.
    for (int c = 1; c <= kGridSize; ++c)
        for (int r = 1; r <= kGridSize; ++r)
            PutWord(bytes, at + static_cast<std::size_t>(32 * (c - 1) + 2 * (r - 1)), grid(c, r));
}

void GetGrid(const SavedPuzzleBytes& bytes, std::size_t at, Grid& grid) {
    for (int c = 1; c <= kGridSize; ++c)
        for (int r = 1; r <= kGridSize; ++r)
            grid(c, r) = GetWord(bytes, at + static_cast<std::size_t>(32 * (c - 1) + 2 * (r - 1)));
}

// Tests the upper bounds only; the caller's loops start at 1.
bool InsideGrid(int c, int r, int columns, int rows) {
    return c <= columns && r <= rows;
}

// Places a held piece that lies on neither grid, so that the record holds every piece.
void PlaceHeldPiece(const game::State& game, SavedPuzzleRecord& record, const Cell& lifted) {
    const int16_t held = game.play.HeldPiece;
    const int columns = game.puzzle.GridColumns, rows = game.puzzle.GridRows;
    if (held < 1 || held > game.puzzle.PieceCount) return;
    for (int c = 1; c <= columns; ++c)
        for (int r = 1; r <= rows; ++r)
            if (record.board(c, r) == held || record.box(c, r) == held) return;
    if (lifted.column >= 1 && lifted.column <= columns && lifted.row >= 1 && lifted.row <= rows &&
        record.board(lifted.column, lifted.row) == 0) {
        record.board(lifted.column, lifted.row) = held;
        return;
    }
    for (int c = 1; c <= columns; ++c)
        for (int r = 1; r <= rows; ++r)
            if (record.box(c, r) == 0) {
                record.box(c, r) = held;
                return;
            }
}

// The temporary names of a save beside `name`: NAME.$$$, then NAME.$01 to NAME.$99.
std::string TemporaryName(const std::string& base, int n) {
    return base + (n == 0 ? std::string(".$$$") : ".$" + IntToStrFill(n, 2, '0'));
}

bool IsTemporaryExtension(const std::string& ext) {
    for (int n = 0; n < 100; ++n)
        if ("." + ext == TemporaryName("", n)) return true;
    return false;
}

// What a save killed before its rename leaves: an empty file (killed before the write, which
// is one write of the whole record) or one whole record that makes a puzzle (killed after it).
// Anything else under such a name is the player's own file.
bool IsLeftoverOfASave(const std::string& temp) {
    pc::FileHandle h = -1;
    if (pc::DosOpen(temp, pc::OpenMode::Read, h) != pc::kDosOk) return false;
    uint32_t size = 0;
    SavedPuzzleBytes bytes{};
    uint16_t done = 0;
    bool ours = pc::DosFileSize(h, size) == pc::kDosOk && size == 0;
    if (!ours && size == kSavedPuzzleSize &&
        pc::DosRead(h, bytes.data(), kSavedPuzzleSize, done) == pc::kDosOk && done == kSavedPuzzleSize) {
        SavedPuzzleRecord record;
        DecodeSavedPuzzle(bytes, record);
        ours = SavedPuzzleConsistent(record, 1) || SavedPuzzleConsistent(record, 2);
    }
    pc::DosClose(h);
    return ours;
}

// Removes the leftovers of earlier saves of `base` that were killed before their rename, so
// that they never pile up; the player's files of those names stay.
void RemoveLeftovers(const std::string& base) {
    pc::SearchRec rec;
    std::string leftovers[100];
    int count = 0;
    for (uint16_t e = pc::FindFirst(base + ".$??", pc::kAttrArchive, rec); e == pc::kDosOk && count < 100;
         e = pc::FindNext(rec)) {
        const std::size_t dot = rec.name.find('.');
        if (dot != std::string::npos && IsTemporaryExtension(rec.name.substr(dot + 1)))
            leftovers[count++] = rec.name;
    }
    pc::FindClose(rec);
    for (int i = 0; i < count; ++i) {
        const std::string path = base + leftovers[i].substr(leftovers[i].find('.'));
        if (IsLeftoverOfASave(path)) pc::DosDelete(path);
    }
}

// Makes a new file beside `name` under a temporary name no file has yet, so that a file of the
// player's is never overwritten, nor removed afterwards.
uint16_t CreateTemporary(const std::string& name, std::string& temp, pc::FileHandle& h) {
    const std::string base = NameWithoutExtension(name);
    RemoveLeftovers(base);
    uint16_t err = pc::kDosFileExists;
    for (int n = 0; n < 100 && err == pc::kDosFileExists; ++n) {
        temp = TemporaryName(base, n);
        err = pc::DosCreateNew(temp, h);
    }
    return err;
}

uint16_t WriteRecord(const std::string& name, const SavedPuzzleBytes& bytes) {
    // A read-only save is refused before anything is written.
    if (FileExists(name)) {
        // Opening for writing is the whole test; nothing is written through this handle.
        pc::FileHandle probe = -1;
        uint16_t err = pc::DosOpen(name, pc::OpenMode::Write, probe);
        if (err != pc::kDosOk) return err;
        pc::DosClose(probe);
    }
    std::string temp;
    pc::FileHandle h = -1;
    uint16_t err = CreateTemporary(name, temp, h);
    // No temporary file was made here, so there is none to delete.
    if (err != pc::kDosOk) return err;
    uint16_t done = 0;
    err = pc::DosWrite(h, bytes.data(), kSavedPuzzleSize, done);
    // DOS reports a full disk as a successful write of fewer bytes, so the count has to be
    // compared as well.
    if (err == pc::kDosOk && done != kSavedPuzzleSize) err = pc::kDosWriteFault;
    if (err == pc::kDosOk) err = pc::DosCommit(h);
    // The file is closed even after a failed write, since the handle must be given back before the
    // rename or the delete. The first error is the one kept.
    uint16_t closeErr = pc::DosClose(h);
    if (err == pc::kDosOk) err = closeErr;
    // Reached only when write, commit and close all succeeded; until this step the old save is
    // untouched.
    if (err == pc::kDosOk) err = pc::DosRename(temp, name);
    if (err != pc::kDosOk) pc::DosDelete(temp);
    return err;
}

// The list pads a short name with blanks up to the full stop ("PIC     .PCX"); the player
// knows the file as "PIC.PCX".
std::string NameAsPlayerKnowsIt(const std::string& fileName) {
    const std::size_t dot = fileName.find('.');
    if (dot == std::string::npos) return TrimRight(fileName);
    return TrimRight(fileName.substr(0, dot)) + fileName.substr(dot);
}

// Is there any entry of that name, even one that cannot be opened?
bool NameTaken(const std::string& name) {
    pc::SearchRec rec;
    const bool taken = pc::FindFirst(name, pc::kAttrAnyFile, rec) == pc::kDosOk;
    pc::FindClose(rec);
    return taken;
}

// The puzzle now saved under its picture's own name no longer needs the save it was resumed
// from; that one is kept, as a file that is no save, rather than removed.
void KeepFormerSaveAside(game::Puzzle& puzzle) {
    if (puzzle.FormerSave.empty()) return;
    const std::string aside = NameWithoutExtension(puzzle.FormerSave) + ".OLD";
    if (!NameTaken(aside)) pc::DosRename(puzzle.FormerSave, aside);
    puzzle.FormerSave.clear();
}

}  // namespace

void EncodeSavedPuzzle(const SavedPuzzleRecord& record, SavedPuzzleBytes& bytes) {
    bytes.fill(0);
    PutWord(bytes, 0, record.playMode);
    PutWord(bytes, 2, record.level);
    for (std::size_t k = 0; k < record.classTable.size(); ++k)
        PutWord(bytes, kClassOffset + 2 * k, record.classTable[k]);
    PutGrid(bytes, kExpectedOffset, record.expected);
    PutGrid(bytes, kBoardOffset, record.board);
    PutGrid(bytes, kBoxOffset, record.box);
}

void DecodeSavedPuzzle(const SavedPuzzleBytes& bytes, SavedPuzzleRecord& record) {
    record.playMode = GetWord(bytes, 0);
    record.level = GetWord(bytes, 2);
    for (std::size_t k = 0; k < record.classTable.size(); ++k)
        record.classTable[k] = GetWord(bytes, kClassOffset + 2 * k);
    GetGrid(bytes, kExpectedOffset, record.expected);
    GetGrid(bytes, kBoardOffset, record.board);
    GetGrid(bytes, kBoxOffset, record.box);
}

SavedPuzzleRecord RecordOfPuzzle(const game::State& game, const Cell& lifted) {
    const game::Puzzle& puzzle = game.puzzle;
    SavedPuzzleRecord record;
    record.playMode = game.play.PlayMode;
    record.level = puzzle.Level;
    for (int k = 1; k <= kMaxPieces; ++k)
        record.classTable[static_cast<std::size_t>(k - 1)] = puzzle.ClassTable[static_cast<std::size_t>(k)];
    record.expected = puzzle.ExpectedGrid;
    record.board = puzzle.BoardGrid;
    record.box = puzzle.BoxGrid;
    PlaceHeldPiece(game, record, lifted);
    return record;
}

bool SavedPuzzleConsistent(const SavedPuzzleRecord& record, int16_t graphMode) {
    // These three tests also guard the LevelTable lookup below, which has room for two graph modes
    // and five levels only.
    if (record.playMode != DragMode && record.playMode != TiledMode) return false;
    if (record.level < 1 || record.level > 5) return false;
    if (graphMode != 1 && graphMode != 2) return false;
    const LevelGrid& g = LevelTable[graphMode - 1][record.level - 1];
    const int columns = g.columns, rows = g.rows, count = columns * rows;

    // Class table: entry k is the lowest look-alike, so at most k and its own class.
    for (int k = 1; k <= kMaxPieces; ++k) {
        int16_t cls = record.classTable[static_cast<std::size_t>(k - 1)];
        if (k > count) {
            if (cls != 0) return false;
            continue;
        }
        if (cls < 1 || cls > k) return false;
        // The class must be its own lowest member: if piece 7 has class 3, entry 3 must hold 3.
        // The range test above keeps this index valid.
        if (record.classTable[static_cast<std::size_t>(cls - 1)] != cls) return false;
    }

    std::array<uint8_t, kMaxPieces + 1> seen{};
    for (int c = 1; c <= kGridSize; ++c) {
        for (int r = 1; r <= kGridSize; ++r) {
            const int16_t expected = record.expected(c, r);
            const int16_t onBoard = record.board(c, r);
            const int16_t inBox = record.box(c, r);
            if (!InsideGrid(c, r, columns, rows)) {
                if (expected != 0 || onBoard != 0 || inBox != 0) return false;
                continue;
            }
            // Home pieces are numbered along the rows although the loops run down the columns:
            // with 5 columns, cell (2, 3) is home to piece 2 * 5 + 2 = 12, so its expected value
            // is entry 12 of the class table.
            const int home = (r - 1) * columns + c;
            if (expected != record.classTable[static_cast<std::size_t>(home - 1)]) return false;
            if (record.playMode == TiledMode && onBoard != 0) return false;
            for (int16_t piece : {onBoard, inBox}) {
                if (piece == 0) continue;
                // Must precede the use of piece as an index into seen.
                if (piece < 0 || piece > count) return false;
                if (seen[static_cast<std::size_t>(piece)]++ != 0) return false;
            }
        }
    }
    // Duplicates were refused above, so what this finds is a missing piece.
    for (int k = 1; k <= count; ++k)
        if (seen[static_cast<std::size_t>(k)] != 1) return false;
    return true;
}

bool ReadSavedPuzzle(const std::string& baseName, SavedPuzzleRecord& record) {
    pc::FileHandle h = -1;
    if (pc::DosOpen(baseName + ".PZF", pc::OpenMode::Read, h) != pc::kDosOk) return false;
    uint32_t size = 0;
    SavedPuzzleBytes bytes{};
    uint16_t done = 0;
    bool ok = pc::DosFileSize(h, size) == pc::kDosOk && size == kSavedPuzzleSize &&
              pc::DosRead(h, bytes.data(), kSavedPuzzleSize, done) == pc::kDosOk && done == kSavedPuzzleSize;
    pc::DosClose(h);
    if (!ok) return false;
    SavedPuzzleRecord read;
    DecodeSavedPuzzle(bytes, read);
    if (!SavedPuzzleConsistent(read, picture::g.GraphMode)) return false;
    record = read;
    return true;
}

bool SaveNameTaken(const std::string& baseName) {
    return NameTaken(baseName + ".PZF");
}

bool ReadFormerSavedPuzzle(const std::string& picture, SavedPuzzleRecord& record, std::string& formerSave) {
    const std::string former = pc::FormerAlias(picture);
    if (former.empty()) return false;
    const std::string base = NameWithoutExtension(former);
    if (!ReadSavedPuzzle(base, record)) return false;
    formerSave = base + ".PZF";
    return true;
}

void TakeSavedPuzzle(game::State& game, const SavedPuzzleRecord& record) {
    game::Puzzle& puzzle = game.puzzle;
    game.play.PlayMode = record.playMode;
    puzzle.Level = record.level;
    puzzle.ClassTable[0] = 0;
    for (int k = 1; k <= kMaxPieces; ++k)
        puzzle.ClassTable[static_cast<std::size_t>(k)] = record.classTable[static_cast<std::size_t>(k - 1)];
    puzzle.ExpectedGrid = record.expected;
    puzzle.BoardGrid = record.board;
    puzzle.BoxGrid = record.box;
}

uint16_t WriteSavedPuzzle(const std::string& name, const SavedPuzzleRecord& record) {
    SavedPuzzleBytes bytes{};
    EncodeSavedPuzzle(record, bytes);
    return WriteRecord(name, bytes);
}

std::string SaveFileName(const game::State& game) {
    return NameWithoutExtension(game.puzzle.PictureName) + ".PZF";
}

bool SavePuzzle(game::State& game, const Cell& lifted) {
    uint16_t err = WriteSavedPuzzle(SaveFileName(game), RecordOfPuzzle(game, lifted));
    if (err != pc::kDosOk) {
        // A write that could not be completed is the disk being full, as the run time reports it.
        std::string reason = ErrorText(err == pc::kDosWriteFault ? 101 : err);
        if (reason.empty()) reason = "DOS error " + IntToStrFill(err, 0, '\0');
        ShowMessage(game, "Puzzle could not be saved: " + reason);
        return false;
    }
    game.puzzle.Saved = true;
    KeepFormerSaveAside(game.puzzle);
    ShowMessage(game, "Puzzle " + NameAsPlayerKnowsIt(game.puzzle.PictureName) + " saved.");
    return true;
}
