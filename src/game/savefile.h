// savefile.h: the saved puzzle (.PZF): its 2052-byte record, saving it safely, reading it back.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/state.h"

constexpr uint16_t kSavedPuzzleSize = 2052;

// The record's fields in the order of the file: little-endian 16-bit words, grids column
// after column (cell (c, r) at word (c - 1) * 16 + (r - 1)).
struct SavedPuzzleRecord {
    int16_t playMode = 0;                          // offset 0
    int16_t level = 0;                             // offset 2
    std::array<int16_t, kMaxPieces> classTable{};  // offset 4: entry k at 4 + 2 * (k - 1)
    Grid expected;                                 // offset 516
    Grid board;                                    // offset 1028
    Grid box;                                      // offset 1540
    bool operator==(const SavedPuzzleRecord&) const = default;
};

using SavedPuzzleBytes = std::array<uint8_t, kSavedPuzzleSize>;

void EncodeSavedPuzzle(const SavedPuzzleRecord& record, SavedPuzzleBytes& bytes);
void DecodeSavedPuzzle(const SavedPuzzleBytes& bytes, SavedPuzzleRecord& record);

// The record of the puzzle in play. A held piece that lies on neither grid (lifted for the
// menu) is recorded on `lifted`, the cell it was lifted from, or else (kNoCell, or that cell
// taken) in the first empty box cell, so the record always holds every piece.
SavedPuzzleRecord RecordOfPuzzle(const game::State& game, const Cell& lifted);

// True when the record makes a puzzle for a picture shown in `graphMode` (1: 350 lines,
// 2: 480 lines): play mode 0 or 1, level 1..5, every piece 1..PieceCount exactly once on
// board and box together (the board empty in Tiled mode), nothing outside the grid, a class
// table of lowest look-alike numbers and the expected grid that follows from it.
bool SavedPuzzleConsistent(const SavedPuzzleRecord& record, int16_t graphMode);

// Reading inside LoadPuzzle: true when baseName + ".PZF" exists, is exactly one record long
// and the record is consistent for the current GraphMode; the file is closed again and never
// changed. A file that fails any test is not offered for resuming.
bool ReadSavedPuzzle(const std::string& baseName, SavedPuzzleRecord& record);
// True when any entry is named baseName + ".PZF" (a save, readable or not): the picture then
// has a save of its own and no former one is looked for.
bool SaveNameTaken(const std::string& baseName);
// A long-named picture's save from when its alias was numbered among the folder's long names
// (HOLIDA~2.PZF for the picture listed now as HO~009HI.PCX), for a picture with no save under
// its own name: read and checked as ReadSavedPuzzle reads any save. `formerSave` gets its name.
bool ReadFormerSavedPuzzle(const std::string& picture, SavedPuzzleRecord& record, std::string& formerSave);
// Takes the six fields of a record into the game state (PlayMode, Level, ClassTable,
// ExpectedGrid, BoardGrid, BoxGrid). The caller sets the grid and the images.
void TakeSavedPuzzle(game::State& game, const SavedPuzzleRecord& record);

// Writes the record to a temporary file beside `name` and renames it over `name`; a file of
// that name is never changed unless the whole record was written. 0 or a DOS error code.
uint16_t WriteSavedPuzzle(const std::string& name, const SavedPuzzleRecord& record);

// The file the puzzle in play is saved in: NameWithoutExtension(PictureName) + ".PZF".
std::string SaveFileName(const game::State& game);

// Writes the puzzle in play to a temporary file beside its .PZF and renames it over the old
// one, so a failure (disk full, read-only file or folder) leaves the previous save as it was.
// Success: Saved := true and "Puzzle <picture> saved."; failure: "Puzzle could not be saved: "
// with the DOS error text, Saved unchanged. True on success. `lifted` as for RecordOfPuzzle.
// A puzzle resumed from its picture's FormerSave has that file renamed to NAME.OLD after its
// first save that succeeds (left where it is when a NAME.OLD is there already).
bool SavePuzzle(game::State& game, const Cell& lifted);
