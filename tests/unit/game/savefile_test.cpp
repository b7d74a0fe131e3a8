// savefile_test.cpp: the .PZF record byte by byte, refusal of inconsistent records, the held
// piece in a save, and the save that never harms the previous file.
#include "game/savefile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/drag.h"
#include "game/puzzle.h"
#include "game/state.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "support/fixture.h"

namespace fs = std::filesystem;

namespace {

// A level-1 puzzle of the 350-line screen (5 x 5): pieces 1..25, pieces 2 and 3 look like
// piece 1 (a plain top edge), the rest are their own class.
SavedPuzzleRecord TiledLevel1() {
    SavedPuzzleRecord r;
    r.playMode = TiledMode;
    r.level = 1;
    for (int k = 1; k <= 25; ++k)
        r.classTable[static_cast<size_t>(k - 1)] = static_cast<int16_t>(k <= 3 ? 1 : k);
    for (int row = 1; row <= 5; ++row)
        for (int c = 1; c <= 5; ++c) {
            int home = (row - 1) * 5 + c;
            r.expected(c, row) = r.classTable[static_cast<size_t>(home - 1)];
            r.box(c, row) = static_cast<int16_t>(26 - home);  // reversed
        }
    return r;
}

// The same puzzle in Drag 'n click mode with pieces 1, 2 and 25 on the board.
SavedPuzzleRecord DragLevel1() {
    SavedPuzzleRecord r = TiledLevel1();
    r.playMode = DragMode;
    for (int c = 1; c <= 5; ++c)
        for (int row = 1; row <= 5; ++row) {
            int16_t p = r.box(c, row);
            if (p == 1 || p == 2 || p == 25) {
                r.box(c, row) = 0;
                r.board(c, row) = p;
            }
        }
    return r;
}

// A machine whose current directory is a folder of the test's own.
class SaveFileTest : public MachineFixture {
protected:
    const fs::path dir = machine.Dir();

    void SetUp() override {
        MachineFixture::SetUp();
        picture::g.GraphMode = 1;
    }
    void TearDown() override { pc::SetDiskSpaceForTests(-1); }
    std::vector<uint8_t> HostFile(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void PutHostFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> Encoded(const SavedPuzzleRecord& r) {
        SavedPuzzleBytes b{};
        EncodeSavedPuzzle(r, b);
        return {b.begin(), b.end()};
    }
    game::State game;
};

uint16_t WordAt(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST_F(SaveFileTest, RecordLayoutByteByByte) {
    SavedPuzzleRecord r = DragLevel1();
    r.classTable[255] = -2;  // a negative word, to show the byte order
    std::vector<uint8_t> b = Encoded(r);
    ASSERT_EQ(b.size(), 2052u);
    EXPECT_EQ(b[0], 0);  // Drag 'n click
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 1);  // level, low byte first
    EXPECT_EQ(b[3], 0);
    EXPECT_EQ(WordAt(b, 4), 1);          // class of piece 1
    EXPECT_EQ(WordAt(b, 4 + 2 * 2), 1);  // piece 3 looks like piece 1
    EXPECT_EQ(WordAt(b, 4 + 2 * 24), 25);
    EXPECT_EQ(WordAt(b, 4 + 2 * 25), 0);  // past PieceCount
    EXPECT_EQ(b[514], 0xFE);              // entry 256
    EXPECT_EQ(b[515], 0xFF);
    // Grids column after column: cell (c, r) at base + 32 (c - 1) + 2 (r - 1).
    EXPECT_EQ(WordAt(b, 516 + 32 * 3 + 2 * 0), 4);  // expected (4, 1): piece 4's class
    EXPECT_EQ(WordAt(b, 516 + 32 * 0 + 2 * 1), 6);  // expected (1, 2): piece 6
    EXPECT_EQ(WordAt(b, 516 + 32 * 0 + 2 * 5), 0);  // row 6 is outside the grid
    // The box was reversed: cell (c, r) holds 26 - home; pieces 25, 2 and 1 went to the board.
    EXPECT_EQ(WordAt(b, 1028 + 0), 25);              // board (1, 1)
    EXPECT_EQ(WordAt(b, 1028 + 32 * 3 + 2 * 4), 2);  // board (4, 5)
    EXPECT_EQ(WordAt(b, 1028 + 32 * 4 + 2 * 4), 1);  // board (5, 5)
    EXPECT_EQ(WordAt(b, 1540 + 0), 0);               // box (1, 1): now on the board
    EXPECT_EQ(WordAt(b, 1540 + 32 * 1 + 0), 24);     // box (2, 1)
    EXPECT_EQ(WordAt(b, 1540 + 2 * 1), 20);          // box (1, 2)
    // Nothing else is set: every word past the used ones is 0.
    int nonZero = 0;
    for (size_t i = 0; i < b.size(); i += 2) nonZero += WordAt(b, i) != 0;
    EXPECT_EQ(nonZero, 1 + 25 + 1 + 25 + 3 + 22);  // level, classes, entry 256, expected, board, box

    SavedPuzzleBytes bytes{};
    std::copy(b.begin(), b.end(), bytes.begin());
    SavedPuzzleRecord back;
    DecodeSavedPuzzle(bytes, back);
    EXPECT_EQ(back, r);
}

struct Mutation {
    const char* what;
    int16_t graphMode;
    std::function<void(SavedPuzzleRecord&)> change;
    bool consistent;
};

TEST_F(SaveFileTest, ConsistencyCheck) {
    const Mutation cases[] = {
        {"a Tiled puzzle as saved", 1, [](SavedPuzzleRecord&) {}, true},
        {"play mode 2", 1, [](SavedPuzzleRecord& r) { r.playMode = 2; }, false},
        {"play mode -1", 1, [](SavedPuzzleRecord& r) { r.playMode = -1; }, false},
        {"level 0", 1, [](SavedPuzzleRecord& r) { r.level = 0; }, false},
        {"level 6", 1, [](SavedPuzzleRecord& r) { r.level = 6; }, false},
        {"level 2 of the same grids", 1, [](SavedPuzzleRecord& r) { r.level = 2; }, false},
        {"a piece twice", 1, [](SavedPuzzleRecord& r) { r.box(1, 1) = r.box(2, 1); }, false},
        {"a piece missing", 1, [](SavedPuzzleRecord& r) { r.box(3, 3) = 0; }, false},
        {"a piece number above PieceCount", 1, [](SavedPuzzleRecord& r) { r.box(1, 1) = 26; }, false},
        {"a negative piece number", 1, [](SavedPuzzleRecord& r) { r.box(1, 1) = -25; }, false},
        {"a piece outside the grid", 1, [](SavedPuzzleRecord& r) { std::swap(r.box(1, 1), r.box(6, 1)); },
         false},
        {"an expected cell outside the grid", 1, [](SavedPuzzleRecord& r) { r.expected(1, 6) = 1; }, false},
        {"a board cell outside the grid, empty", 1, [](SavedPuzzleRecord& r) { r.board(16, 16) = 3; }, false},
        {"a Tiled board that holds a piece", 1,
         [](SavedPuzzleRecord& r) { std::swap(r.box(2, 2), r.board(2, 2)); }, false},
        {"a class above its piece", 1, [](SavedPuzzleRecord& r) { r.classTable[3] = 5; }, false},
        {"a class of 0", 1,
         [](SavedPuzzleRecord& r) {
             r.classTable[3] = 0;
             r.expected(4, 1) = 0;
         },
         false},
        {"a class that is not its own class", 1,
         [](SavedPuzzleRecord& r) {
             r.classTable[4] = 3;
             r.expected(5, 1) = 3;
         },
         false},
        {"a class entry past PieceCount", 1, [](SavedPuzzleRecord& r) { r.classTable[25] = 1; }, false},
        {"an expected grid that does not follow the classes", 1,
         [](SavedPuzzleRecord& r) { r.expected(2, 2) = 1; }, false},
        {"a look-alike class as the table builds it", 1,
         [](SavedPuzzleRecord& r) {
             r.classTable[4] = 4;
             r.expected(5, 1) = 4;
         },
         true},
        {"the 5 x 5 grid on the 480-line screen", 2, [](SavedPuzzleRecord&) {}, true},
    };
    for (const auto& m : cases) {
        SavedPuzzleRecord r = TiledLevel1();
        m.change(r);
        EXPECT_EQ(SavedPuzzleConsistent(r, m.graphMode), m.consistent) << m.what;
    }

    SavedPuzzleRecord drag = DragLevel1();
    EXPECT_TRUE(SavedPuzzleConsistent(drag, 1)) << "pieces split between board and box";
    drag.box(5, 5) = 1;  // piece 1 also lies on the board
    EXPECT_FALSE(SavedPuzzleConsistent(drag, 1)) << "a piece on the board and in the box";
}

// A solved Tiled record of level 5 with 16 columns and `rows` rows.
SavedPuzzleRecord Level5Tiled(int rows) {
    SavedPuzzleRecord r;
    r.playMode = TiledMode;
    r.level = 5;
    for (int k = 1; k <= 16 * rows; ++k) r.classTable[static_cast<size_t>(k - 1)] = static_cast<int16_t>(k);
    for (int row = 1; row <= rows; ++row)
        for (int c = 1; c <= 16; ++c) {
            int16_t home = static_cast<int16_t>((row - 1) * 16 + c);
            r.expected(c, row) = home;
            r.box(c, row) = home;
        }
    return r;
}

TEST_F(SaveFileTest, LevelGridFollowsTheScreenHeight) {
    // Level 5 is 16 x 14 on 350 lines and 16 x 16 on 480: a record of one is refused on the other.
    auto build = Level5Tiled;
    EXPECT_TRUE(SavedPuzzleConsistent(build(14), 1));
    EXPECT_FALSE(SavedPuzzleConsistent(build(14), 2));
    EXPECT_TRUE(SavedPuzzleConsistent(build(16), 2));
    EXPECT_FALSE(SavedPuzzleConsistent(build(16), 1));
}

TEST_F(SaveFileTest, ReadingOffersOnlyAWholeConsistentRecord) {
    const std::vector<uint8_t> good = Encoded(DragLevel1());
    SavedPuzzleRecord r;
    EXPECT_FALSE(ReadSavedPuzzle("PIC", r)) << "no file";

    PutHostFile("PIC.PZF", good);
    ASSERT_TRUE(ReadSavedPuzzle("PIC", r));
    EXPECT_EQ(r, DragLevel1());
    EXPECT_TRUE(ReadSavedPuzzle("pic", r)) << "DOS names ignore case";
    EXPECT_EQ(HostFile("PIC.PZF"), good) << "reading leaves the file as it was";

    std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
    PutHostFile("PIC.PZF", shorter);
    EXPECT_FALSE(ReadSavedPuzzle("PIC", r)) << "one byte short";
    EXPECT_EQ(HostFile("PIC.PZF"), shorter);

    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    PutHostFile("PIC.PZF", longer);
    EXPECT_FALSE(ReadSavedPuzzle("PIC", r)) << "one byte long";

    std::vector<uint8_t> badLevel = good;
    badLevel[2] = 9;
    PutHostFile("PIC.PZF", badLevel);
    EXPECT_FALSE(ReadSavedPuzzle("PIC", r)) << "level 9";

    picture::g.GraphMode = 2;  // the same picture name, now a 480-line picture: level 1 is still 5 x 5
    PutHostFile("PIC.PZF", good);
    EXPECT_TRUE(ReadSavedPuzzle("PIC", r));
}

// A save is read for the screen the picture beside it has just set: a level-5 save made on the
// 480-line screen is no puzzle for a 350-line picture of the same name, and the other way round.
TEST_F(SaveFileTest, ASaveIsReadForTheHeightOfThePictureBesideIt) {
    struct Case {
        int savedRows;
        int16_t screenMode;
        bool offered;
    } cases[] = {{16, 2, true}, {16, 1, false}, {14, 1, true}, {14, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.savedRows) + " rows saved, screen mode " +
                     std::to_string(c.screenMode));
        PutHostFile("PIC.PZF", Encoded(Level5Tiled(c.savedRows)));
        picture::g.GraphMode = c.screenMode;
        SavedPuzzleRecord r;
        EXPECT_EQ(ReadSavedPuzzle("PIC", r), c.offered);
    }
}

TEST_F(SaveFileTest, TakingARecordSetsTheSixFields) {
    SavedPuzzleRecord r = DragLevel1();
    game.play.PlayMode = TiledMode;
    game.puzzle.Level = 4;
    game.puzzle.BoxGrid.Clear();
    TakeSavedPuzzle(game, r);
    EXPECT_EQ(game.play.PlayMode, DragMode);
    EXPECT_EQ(game.puzzle.Level, 1);
    EXPECT_EQ(game.puzzle.ClassTable[3], 1);
    EXPECT_EQ(game.puzzle.ClassTable[25], 25);
    EXPECT_EQ(game.puzzle.ClassTable[26], 0);
    EXPECT_EQ(game.puzzle.ExpectedGrid, r.expected);
    EXPECT_EQ(game.puzzle.BoardGrid, r.board);
    EXPECT_EQ(game.puzzle.BoxGrid, r.box);
}

TEST_F(SaveFileTest, HeldPieceIsRecordedWhereItWasLifted) {
    TakeSavedPuzzle(game, DragLevel1());
    SetGrid(game, 1);
    // Piece 25 lies on (1, 1); lifting it for the menu takes it off the board.
    game.play.HeldPiece = 25;
    game.puzzle.BoardGrid(1, 1) = 0;
    SavedPuzzleRecord r = RecordOfPuzzle(game, Cell{1, 1});
    EXPECT_EQ(r.board(1, 1), 25);
    EXPECT_TRUE(SavedPuzzleConsistent(r, 1));
    EXPECT_EQ(game.puzzle.BoardGrid(1, 1), 0) << "the game state itself is not changed";

    // With no cell to go back to, it goes to the first empty box cell in column order.
    r = RecordOfPuzzle(game, kNoCell);
    EXPECT_EQ(r.board(1, 1), 0);
    EXPECT_EQ(r.box(1, 1), 25);
    EXPECT_TRUE(SavedPuzzleConsistent(r, 1));

    // A held piece lying on the board is recorded once.
    game.puzzle.BoardGrid(3, 3) = 25;
    game.puzzle.BoxGrid(3, 3) = 0;
    r = RecordOfPuzzle(game, kNoCell);
    EXPECT_EQ(r.box(1, 1), 0);
    game.play.HeldPiece = 0;
}

TEST_F(SaveFileTest, SaveReplacesTheOldFileWhole) {
    const SavedPuzzleRecord oldOne = TiledLevel1(), newOne = DragLevel1();
    ASSERT_EQ(WriteSavedPuzzle("PIC.PZF", oldOne), 0);
    EXPECT_EQ(HostFile("PIC.PZF"), Encoded(oldOne));
    ASSERT_EQ(WriteSavedPuzzle("PIC.PZF", newOne), 0);
    EXPECT_EQ(HostFile("PIC.PZF"), Encoded(newOne));
    EXPECT_FALSE(fs::exists(dir / "PIC.$$$"));
    int files = 0;
    for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << "no temporary file is left";
}

TEST_F(SaveFileTest, FilesOfThePlayerNamedLikeTheTemporaryAreLeftAlone) {
    // The player's own files hold the first temporary names; the save takes another.
    const std::string mine = "the player's own file";
    for (const char* n : {"PIC.$$$", "pic.$01"}) {
        std::ofstream(dir / n, std::ios::binary) << mine;
    }
    const SavedPuzzleRecord oldOne = TiledLevel1(), newOne = DragLevel1();
    ASSERT_EQ(WriteSavedPuzzle("PIC.PZF", oldOne), 0);
    ASSERT_EQ(WriteSavedPuzzle("PIC.PZF", newOne), 0);
    EXPECT_EQ(HostFile("PIC.PZF"), Encoded(newOne));
    // A save that fails removes only the temporary it made.
    pc::SetDiskSpaceForTests(1);
    EXPECT_NE(WriteSavedPuzzle("PIC.PZF", oldOne), 0);
    pc::SetDiskSpaceForTests(-1);
    EXPECT_EQ(HostFile("PIC.PZF"), Encoded(newOne));
    for (const char* n : {"PIC.$$$", "pic.$01"})
        EXPECT_EQ(HostFile(n), std::vector<uint8_t>(mine.begin(), mine.end())) << n;
    int files = 0;
    for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 3) << "the save, the player's two files, no temporary";
}

// A save killed before its rename leaves an empty temporary file or one holding a whole
// record; the next save takes such leftovers away, however many there are, and leaves every
// other file of those names (the player's) as it was.
TEST_F(SaveFileTest, LeftoversOfKilledSavesGoAtTheNextSaveAndThePlayersFilesStay) {
    const std::vector<uint8_t> empty, record = Encoded(TiledLevel1());
    const std::string text = "the player's own file";
    const std::vector<uint8_t> mine(text.begin(), text.end());
    std::vector<uint8_t> half = record;
    half.resize(1000);
    std::vector<uint8_t> noPuzzle = record;
    noPuzzle[2] = 9;  // level 9
    struct File {
        std::string name;
        std::vector<uint8_t> bytes;
        bool leftover;
    };
    struct Case {
        const char* what;
        std::vector<File> files;
    };
    std::vector<File> hundred;
    for (int n = 0; n < 100; ++n) {
        const std::string digits = std::to_string(100 + n).substr(1);
        hundred.push_back({n == 0 ? "PIC.$$$" : "PIC.$" + digits, n % 2 ? empty : record, true});
    }
    const Case cases[] = {
        {"killed before the write", {{"PIC.$$$", empty, true}}},
        {"killed after the write", {{"PIC.$$$", record, true}}},
        {"a hundred of them, which once refused every save", hundred},
        {"the player's file first, a leftover after it",
         {{"PIC.$$$", mine, false}, {"PIC.$01", record, true}}},
        {"files that are no save's",
         {{"PIC.$$$", half, false},
          {"pic.$01", noPuzzle, false},
          {"PIC.$02", mine, false},
          {"PIC.$00", record, false}}},  // a name no save makes
        {"another picture's", {{"OTHER.$$$", empty, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
        for (const File& f : c.files) PutHostFile(f.name, f.bytes);
        ASSERT_EQ(WriteSavedPuzzle("PIC.PZF", DragLevel1()), 0);
        EXPECT_EQ(HostFile("PIC.PZF"), Encoded(DragLevel1()));
        size_t kept = 0;
        for (const File& f : c.files) {
            EXPECT_EQ(fs::exists(dir / f.name), !f.leftover) << f.name;
            if (!f.leftover) {
                EXPECT_EQ(HostFile(f.name), f.bytes) << f.name;
                ++kept;
            }
        }
        size_t files = 0;
        for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
        EXPECT_EQ(files, kept + 1) << "the save and the player's files, no temporary";
    }
}

TEST_F(SaveFileTest, FullDiskLeavesThePreviousSave) {
    const SavedPuzzleRecord oldOne = TiledLevel1();
    ASSERT_EQ(WriteSavedPuzzle("PIC.PZF", oldOne), 0);
    for (int64_t room : {0, 1, 2051}) {
        pc::SetDiskSpaceForTests(room);
        EXPECT_NE(WriteSavedPuzzle("PIC.PZF", DragLevel1()), 0) << room << " bytes free";
        pc::SetDiskSpaceForTests(-1);
        EXPECT_EQ(HostFile("PIC.PZF"), Encoded(oldOne)) << room << " bytes free";
        EXPECT_FALSE(fs::exists(dir / "PIC.$$$"));
    }
    pc::SetDiskSpaceForTests(0);
    EXPECT_NE(WriteSavedPuzzle("NEW.PZF", oldOne), 0);
    pc::SetDiskSpaceForTests(-1);
    EXPECT_FALSE(fs::exists(dir / "NEW.PZF")) << "a failed first save leaves no file";
}

TEST_F(SaveFileTest, ReadOnlySaveIsRefusedAndKept) {
    const SavedPuzzleRecord oldOne = TiledLevel1();
    ASSERT_EQ(WriteSavedPuzzle("PIC.PZF", oldOne), 0);
    fs::permissions(dir / "PIC.PZF",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(WriteSavedPuzzle("PIC.PZF", DragLevel1()), pc::kDosAccessDenied);
    EXPECT_EQ(HostFile("PIC.PZF"), Encoded(oldOne));
    fs::permissions(dir / "PIC.PZF", fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
