// filepick_test.cpp: the file pick list on a booted machine over folders of 0, 5, 18 and 100
// pictures: its layout, the keys and clicks of the list, sorting, the name box, moving, and the
// no-files dialog.
#include "dialogs/filepick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "backends/headless/keynames.h"
#include "dialogs/dirlist.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "support/toolkit_fixture.h"

namespace fs = std::filesystem;

namespace {

using namespace toolkittest;

// "P001.PCX" ... : file i is i bytes long and i days old, so size and time sort in
// opposite orders and by name in the order of i.
std::string PicName(int i) {
    char n[24];
    std::snprintf(n, sizeof n, "P%03d.PCX", i);
    return n;
}

class FilePickTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        StartDirList();
    }

    void MakeFile(const std::string& name, size_t size, int ageDays) {
        std::ofstream(dir_ / name, std::ios::binary) << std::string(size, 'x');
        fs::last_write_time(dir_ / name, fs::file_time_type::clock::now() - std::chrono::hours(24 * ageDays));
    }
    void MakePictures(int n) {
        for (int i = 1; i <= n; ++i) MakeFile(PicName(i), static_cast<size_t>(i), i);
    }

    void Type(const std::string& keys) {
        for (size_t i = 0; i < keys.size(); ++i) {
            std::vector<uint8_t> make, brk;
            if (keys[i] == '<') {
                size_t end = keys.find('>', i);
                ASSERT_TRUE(headless::KeyScanCodes(keys.substr(i + 1, end - i - 1), make, brk)) << keys;
                i = end;
            } else {
                ASSERT_TRUE(headless::CharScanCodes(keys[i], make, brk)) << keys[i];
            }
            for (uint8_t b : make) host.KeyDown(b);
            for (uint8_t b : brk) host.KeyDown(b);
        }
    }

    // Screen point of row r of the list (its text's top-left corner plus 4).
    int RowX(const FilePickList& l) const { return l.ListPanel.Left() + 5; }
    int RowYOf(const FilePickList& l, int r) const { return l.ListPanel.Top() + 5 + 10 * r; }

    // The text colour of the highlighted row (7 bar) is 0; other rows are white on black.
    static bool Highlighted(const FilePickList& l, int r) {
        return Pixel(l.ListPanel.Left() + 1, l.ListPanel.Top() + 10 * r) == 7;
    }

    const fs::path dir_ = machine.Dir();  // the machine's current directory
};

TEST_F(FilePickTest, RowsAndWindowSizeFollowTheNumberOfFiles) {
    struct Case {
        int files;
        int rows;
    };
    const Case cases[] = {{0, 15}, {5, 15}, {15, 15}, {16, 16}, {18, 18}, {20, 20}, {21, 20}, {100, 20}};
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        for (; made < c.files; ++made) MakeFile(PicName(made + 1), 1, 1);
        FilePickList list;
        list.Init(100, 80, "*.PCX");
        ASSERT_TRUE(list.HasStorage());
        EXPECT_EQ(list.Count, c.files);
        EXPECT_EQ(list.Rows, c.rows);
        EXPECT_EQ(list.Left(), 100);
        EXPECT_EQ(list.Width(), 206);
        EXPECT_EQ(list.Height(), 10 * c.rows + 24);
        // Parts relative to the corner.
        EXPECT_EQ(list.ListPanel.Left(), 103);
        EXPECT_EQ(list.ListPanel.Top(), list.Top() + 17);
        EXPECT_EQ(list.ListPanel.Width(), 98);
        EXPECT_EQ(list.ListPanel.Height(), 10 * c.rows + 1);
    }
}

TEST_F(FilePickTest, LayoutOfFifteenRows) {
    MakePictures(5);
    FilePickList list;
    list.Init(100, 80, "*.PCX");
    struct Part {
        const char* what;
        const GraphicalObject& o;
        int x, y, w, h;
    };
    const Part parts[] = {
        {"window", list, 100, 80, 206, 174},
        {"list", list.ListPanel, 103, 97, 98, 151},
        {"name box", list.NameBox, 204, 233, 99, 15},
        {"up", list.UpButton, 207, 97, 16, 16},
        {"down", list.DownButton, 228, 97, 16, 16},
        {"cancel", list.CancelButton, 207, 120, 70, 12},
        {"by name", list.SortButtons[0], 207, 151, 70, 12},
        {"by ext", list.SortButtons[1], 207, 167, 70, 12},
        {"by time", list.SortButtons[2], 207, 183, 70, 12},
        {"by size", list.SortButtons[3], 207, 199, 70, 12},
    };
    for (const Part& p : parts) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(p.o.Left(), p.x);
        EXPECT_EQ(p.o.Top(), p.y);
        EXPECT_EQ(p.o.Width(), p.w);
        EXPECT_EQ(p.o.Height(), p.h);
    }
}

TEST_F(FilePickTest, PositionIsAdjustedToFitAndTooFarRightGivesNoWindow) {
    MakePictures(30);
    struct Case {
        int x, y;
        bool built;
        int left, top;
    };
    const Case cases[] = {
        {100, 80, true, 100, 80},
        {434, 80, true, 432, 80},  // the right corner on the edge: shifted left by 2
        {435, 80, false, 0, 0},    // moved in for the list's width only: the window still overflows
        {600, 80, false, 0, 0},
        {100, 200, true, 100, 349 - 218 - 7},  // a 20-row list moved up to fit
        {0, 80, false, 0, 0},
        {100, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        FilePickList list;
        list.Init(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), "*.PCX");
        EXPECT_EQ(list.HasStorage(), c.built);
        if (c.built) {
            EXPECT_EQ(list.Left(), c.left);
            EXPECT_EQ(list.Top(), c.top);
        } else {
            // Running it anyway shows nothing and chooses nothing.
            Scenery();
            const std::vector<uint8_t> before = Screen();
            EXPECT_EQ(list.Run(), 0);
            EXPECT_EQ(Screen(), before);
        }
    }
}

// The list is read again each time it opens: pictures added meanwhile are listed, and the
// window keeps its corner (also at the screen's edge), its sort order and the typed name.
TEST_F(FilePickTest, ReadAgainListsFilesAddedWhileRunning) {
    struct Case {
        int before, after;  // pictures at the first reading and at the second
        int x, y;           // where the window was left
    };
    const Case cases[] = {{5, 6, 100, 80}, {5, 17, 0, 0}, {14, 30, 300, 0}, {30, 3, 0, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " then " + std::to_string(c.after));
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
        MakePictures(c.before);
        FilePickList list;
        list.Init(100, 80, "*.PCX");
        list.Dir.Sort(kSortSize);
        list.TypedName = "MINE";
        list.SetPos(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y));
        list.KeepOnScreen();
        const int16_t left = list.Left(), top = list.Top();
        for (int i = 1; i <= 30; ++i) fs::remove(dir_ / PicName(i));
        MakePictures(c.after);

        list.ReadAgain();
        ASSERT_TRUE(list.HasStorage());
        EXPECT_EQ(list.Count, c.after);
        EXPECT_EQ(list.Rows, std::clamp(c.after, 15, 20));
        FilePickList fresh;
        fresh.Init(100, 80, "*.PCX");
        fresh.Dir.Sort(kSortSize);
        for (int i = 1; i <= c.after; ++i) EXPECT_EQ(list.Dir.EntryText(i), fresh.Dir.EntryText(i)) << i;
        EXPECT_EQ(list.TypedName, "MINE");
        // The corner is kept, moved in only as far as a longer window needs.
        list.KeepOnScreen();
        EXPECT_EQ(list.Left(), left);
        EXPECT_EQ(list.Top(), std::min<int>(top, 349 - list.Height() - 1));
    }
}

TEST_F(FilePickTest, KeysInTheList) {
    struct Case {
        int files;
        const char* keys;
        int16_t result;
    };
    const Case cases[] = {
        {5, "<Enter>", 1},
        {5, "<Down><Down><Enter>", 3},
        {5, "<Down><Down><Down><Down><Down><Down><Enter>", 5},  // stops on the fifth
        {5, "<Up><Enter>", 1},
        {5, "<Down><Up><Up><Enter>", 1},
        {5, "<PgDn><Enter>", 1},
        {18, "<PgDn><Enter>", 1},  // all 18 in view: nothing to page
        {100, "<PgDn><Enter>", 21},
        {100, "<PgDn><PgDn><PgUp><Enter>", 21},
        {100, "<PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><Enter>", 81},  // the end: 81 to 100
        {100, "<PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgUp><PgUp><PgUp><PgUp><PgUp><Enter>", 1},
        {100, "<End><F1><Home><Enter>", 1},  // other special keys do nothing
        {100, "<Esc>", 0},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.files) + ": " + c.keys);
        for (; made < c.files; ++made) MakeFile(PicName(made + 1), 1, 1);
        FilePickList list;
        list.Init(100, 80, "*.PCX");
        // The pointer starts on the first row and the bar follows it: take it out of the list.
        host.MoveTo(5, 5);
        Type(c.keys);
        EXPECT_EQ(list.Run(), c.result);
        for (int i = 0; i < 10; ++i) pc::Idle();
    }
}

TEST_F(FilePickTest, DownOnTheLastRowScrollsByOneAndUpOnTheFirstBack) {
    MakePictures(100);
    FilePickList list;
    list.Init(100, 80, "*.PCX");
    std::string keys;
    for (int i = 0; i < 19; ++i) keys += "<Down>";
    host.MoveTo(5, 5);  // out of the list, so the pointer does not take the highlight back
    Type(keys);
    host.Then([&] { EXPECT_TRUE(Highlighted(list, 19)); });
    Type("<Down><Down>");
    host.Then([&] {
        // Files 3 to 22 are shown, the bar on the last row.
        EXPECT_TRUE(Highlighted(list, 19));
        EXPECT_FALSE(Highlighted(list, 18));
    });
    Type("<Enter>");
    EXPECT_EQ(list.Run(), 22);
    for (int i = 0; i < 10; ++i) pc::Idle();

    host.MoveTo(5, 5);
    Type("<PgDn><Up><Up><Enter>");  // from 21 at the top: two rows up scrolls to 19
    EXPECT_EQ(list.Run(), 19);
}

TEST_F(FilePickTest, TheHighlightFollowsThePointerOverFilledRowsOnly) {
    MakePictures(5);
    FilePickList list;
    list.Init(100, 80, "*.PCX");
    host.Then([&] { EXPECT_TRUE(Highlighted(list, 0)); });  // the pointer starts on row 0
    host.MoveTo(RowX(list), RowYOf(list, 2));
    host.SleepMs(50);
    host.Then([&] {
        EXPECT_TRUE(Highlighted(list, 2));
        EXPECT_FALSE(Highlighted(list, 0));
    });
    host.MoveTo(RowX(list), RowYOf(list, 10));  // an empty row: the bar stays
    host.SleepMs(50);
    host.Then([&] { EXPECT_TRUE(Highlighted(list, 2)); });
    Type("<Enter>");
    EXPECT_EQ(list.Run(), 3);
    for (int i = 0; i < 10; ++i) pc::Idle();

    // A click on a row chooses it; a click on an empty row chooses the highlighted one.
    host.ClickAt(RowX(list), RowYOf(list, 3));
    EXPECT_EQ(list.Run(), 4);
    host.MoveTo(RowX(list), RowYOf(list, 1));
    host.SleepMs(50);
    host.ClickAt(RowX(list), RowYOf(list, 12));
    EXPECT_EQ(list.Run(), 2);
    EXPECT_EQ(list.ChosenName(2), "P002    .PCX");
}

TEST_F(FilePickTest, KeysAndThePointerBothMoveTheBar) {
    MakePictures(5);
    FilePickList list;
    list.Init(100, 80, "*.PCX");
    // The pointer stays on the first row, where the list put it: the arrows still move the bar.
    Type("<Down><Down>");
    host.SleepMs(50);
    host.Then([&] { EXPECT_TRUE(Highlighted(list, 2)); });
    // A pointer that moves takes the bar along ...
    host.MoveTo(RowX(list), RowYOf(list, 4));
    host.SleepMs(50);
    host.Then([&] { EXPECT_TRUE(Highlighted(list, 4)); });
    // ... and, lying still on its row, leaves it to the keys again.
    Type("<Up>");
    host.SleepMs(50);
    host.Then([&] {
        EXPECT_TRUE(Highlighted(list, 3));
        EXPECT_FALSE(Highlighted(list, 4));
    });
    Type("<Enter>");
    EXPECT_EQ(list.Run(), 4);
}

TEST_F(FilePickTest, SortingByKeyAndByButton) {
    MakeFile("C.PCX", 30, 3);
    MakeFile("A.PCX", 20, 1);
    MakeFile("B.PCX", 10, 2);
    FilePickList list;
    list.Init(100, 80, "*.PCX");
    host.MoveTo(5, 5);
    struct Case {
        const char* keys;  // or a button to click, after the keys
        int button;        // index into SortButtons, -1 for none
        const char* first;
    };
    const Case cases[] = {
        {"<Enter>", -1, "A.PCX"},   // sorted by name when built
        {"t<Enter>", -1, "C.PCX"},  // by time: the oldest first
        {"s<Enter>", -1, "B.PCX"}, {"E<Enter>", -1, "A.PCX"}, {"T<Enter>", -1, "C.PCX"},
        {"S<Enter>", -1, "B.PCX"}, {"N<Enter>", -1, "A.PCX"}, {"", 3, "B.PCX"},  // "By Size "
        {"", 2, "C.PCX"},                                                        // "By Time "
        {"", 0, "A.PCX"},                                                        // "By Name "
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " " + std::to_string(c.button));
        host.MoveTo(5, 5);
        Type(c.keys);
        if (c.button >= 0) {
            host.Then([&] {});
            // Button positions are known once the window is laid out.
            const PushButton& b = list.SortButtons[static_cast<size_t>(c.button)];
            host.ClickAt(b.Left() + 3, b.Top() + 3);
            host.MoveTo(5, 5);
            Type("<Enter>");
        }
        int16_t r = list.Run();
        EXPECT_EQ(list.ChosenName(r), std::string(c.first).replace(1, 0, "       "));
        for (int i = 0; i < 10; ++i) pc::Idle();
    }
    // The order stays for the next run; the bar starts on the first row again.
    host.MoveTo(5, 5);
    Type("<Down><Enter>");
    EXPECT_EQ(list.ChosenName(list.Run()), "B       .PCX");
}

TEST_F(FilePickTest, TypingANameAndTheNameBox) {
    MakePictures(5);
    FilePickList list;
    list.Init(100, 80, "*.PCX");
    host.MoveTo(5, 5);
    struct Case {
        const char* keys;
        int16_t result;
        const char* typed;
    };
    // Any character but a sort letter or Space starts a new name with it, and typing goes on
    // after it, inserting; the kept name opened with Space or a click is overwritten from its
    // first character.
    const Case cases[] = {
        {"x<Enter>", -1, "x"},           {"photo1<Enter>", -1, "photo1"},
        {"PHOTO1<Enter>", -1, "PHOTO1"}, {"ab<Left>c<Enter>", -1, "acb"},
        {"x<End>yz<Enter>", -1, "xyz"},  {" 1<Enter>", -1, "1yz"},  // Space edits the name kept from before
        {"ab<Esc><Esc>", 0, "a"},  // Esc in the box: back to the list, the name as opened
        {"q<Esc><Down><Enter>", 2, "q"}, {"a<End>bcdefghijklmn<Enter>", -1, "abcdefghijkl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        host.MoveTo(5, 5);
        Type(c.keys);
        int16_t r = list.Run();
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(list.TypedName, c.typed);
        if (r == -1) {
            EXPECT_EQ(list.ChosenName(-1), c.typed);
        }
        for (int i = 0; i < 10; ++i) pc::Idle();
    }
    EXPECT_EQ(list.ChosenName(0), "");
    // A click on the name box edits the kept name.
    host.ClickAt(list.NameBox.Left() + 50, list.NameBox.Top() + 5);
    Type("<End>!<Enter>");
    EXPECT_EQ(list.Run(), -1);
    EXPECT_EQ(list.TypedName, "abcdefghijkl");  // full: the character was ignored
    // Space opens it too; typing overwrites from the first character.
    host.MoveTo(5, 5);
    Type(" XY<Enter>");
    EXPECT_EQ(list.Run(), -1);
    EXPECT_EQ(list.TypedName, "XYcdefghijkl");
}

TEST_F(FilePickTest, WaysOutWithNothingChosenAndTheScreenComesBack) {
    MakePictures(5);
    FilePickList list;
    list.Init(100, 80, "*.PCX");
    Scenery();
    const std::vector<uint8_t> before = Screen();
    SetMousePos(400, 300);
    int16_t px = 0, py = 0;
    GetMousePos(px, py);
    struct Case {
        const char* what;
        int x, y;  // a click there, or a key when x < 0
        const char* keys;
    };
    const Case cases[] = {
        {"Esc", -1, -1, "<Esc>"},
        {"click outside", 50, 50, ""},
        {"Cancel", 207 + 10, 120 + 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.x >= 0) host.ClickAt(c.x, c.y);
        Type(c.keys);
        EXPECT_EQ(list.Run(), 0);
        EXPECT_EQ(Screen(), before);
        GetMousePos(px, py);
        EXPECT_EQ(px, 400);
        EXPECT_EQ(py, 300);
        for (int i = 0; i < 10; ++i) pc::Idle();
    }
}

TEST_F(FilePickTest, PageButtonsAct) {
    MakePictures(100);
    FilePickList list;
    list.Init(100, 80, "*.PCX");
    host.ClickAt(list.DownButton.Left() + 8, list.DownButton.Top() + 8);
    host.ClickAt(list.DownButton.Left() + 8, list.DownButton.Top() + 8);
    host.ClickAt(list.UpButton.Left() + 8, list.UpButton.Top() + 8);
    host.MoveTo(5, 5);
    Type("<Enter>");
    EXPECT_EQ(list.Run(), 21);
}

TEST_F(FilePickTest, MovedWindowWorksAtItsNewPlaceAndKeepsIt) {
    MakePictures(5);
    FilePickList list;
    list.Init(100, 80, "*.PCX");
    ClearDevice();
    // Pick the window up with the right button, carry it 150 right and 20 down, drop it.
    host.ClickAt(150, 90, 1);
    host.MoveTo(300, 110);
    host.Click(1);
    host.SleepMs(50);
    host.Then([&] {
        EXPECT_EQ(list.Left(), 250);
        EXPECT_EQ(list.Top(), 100);
        EXPECT_EQ(list.ListPanel.Left(), 253);
        EXPECT_EQ(list.NameBox.Left(), 354);
        EXPECT_EQ(Pixel(120, 150), 0);  // the old place is clear again
    });
    // A click on row 4 at the new place.
    host.ClickAt(253 + 5, 117 + 5 + 30);
    EXPECT_EQ(list.Run(), 4);
    EXPECT_EQ(list.Left(), 250);
    // The next run opens there; the name box works at the new place.
    host.ClickAt(354 + 20, 253 + 5);
    Type("new<Enter>");
    EXPECT_EQ(list.Run(), -1);
    EXPECT_EQ(list.TypedName, "new");
    EXPECT_EQ(list.Left(), 250);
}

TEST_F(FilePickTest, NoFilesDialog) {
    FilePickList list;
    list.Init(100, 80, "*.PCX");
    ASSERT_TRUE(list.HasStorage());
    EXPECT_FALSE(list.Dir.Listed());
    Scenery();
    const std::vector<uint8_t> before = Screen();
    struct Case {
        const char* what;
        bool clickOk;
        const char* keys;
        int16_t result;
        const char* typed;
    };
    const Case cases[] = {
        {"a key", false, "A", 0, ""},
        {"the OK button", true, "", 0, ""},
        {"Enter, a name, Enter", false, "<Enter>pic<Enter>", -1, "pic"},
        {"Enter, then Esc in the box", false, "<Enter>zz<Esc>", 0, "pic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.clickOk) {
            host.Then([&] {
                EXPECT_EQ(list.CancelButton.caption, "  OK    ");
                EXPECT_TRUE(list.CancelButton.drawn);
            });
            host.ClickAt(list.CancelButton.Left() + 5, list.CancelButton.Top() + 5);
        }
        Type(c.keys);
        EXPECT_EQ(list.Run(), c.result);
        EXPECT_EQ(list.TypedName, c.typed);
        EXPECT_EQ(Screen(), before);
        EXPECT_EQ(list.CancelButton.caption, "Cancel  ");
        EXPECT_FALSE(list.CancelButton.drawn);
        for (int i = 0; i < 10; ++i) pc::Idle();
    }
}

// The right button inside the name box: the box gives the move back to the list, the window
// is carried, and the box opens again at its new place with the text typed so far.
TEST_F(FilePickTest, TheNameBoxHandsTheRightButtonToAMove) {
    MakePictures(5);
    FilePickList list;
    list.Init(100, 80, "*.PCX");
    Scenery();
    const std::vector<uint8_t> before = Screen();
    const int nx = list.NameBox.Left() + 20, ny = list.NameBox.Top() + 5;
    const int16_t left = list.Left(), top = list.Top(), boxLeft = list.NameBox.Left();
    host.ClickAt(nx, ny);
    Type("ab");
    host.ClickAt(nx, ny, 1);
    host.MoveTo(nx + 100, ny - 30);
    host.Click(1);
    Type("<End>c<Enter>");
    EXPECT_EQ(list.Run(), -1);
    EXPECT_EQ(list.TypedName, "abc");
    EXPECT_EQ(list.Left(), left + 100);
    EXPECT_EQ(list.Top(), top - 30);
    EXPECT_EQ(list.NameBox.Left(), boxLeft + 100);
    EXPECT_EQ(Screen(), before);
}

TEST_F(FilePickTest, NoFilesDialogMovesAndOpensTheNameBox) {
    FilePickList list;
    list.Init(100, 80, "*.PCX");
    ASSERT_FALSE(list.Dir.Listed());
    Scenery();
    const std::vector<uint8_t> before = Screen();
    struct Case {
        const char* what;
        std::function<void(TestHost&, FilePickList&)> steps;
        int16_t result;
        const char* typed;
        int dx, dy;  // where the window went
    };
    const Case cases[] = {
        {"carried with the right button, then a key",
         [this](TestHost& h, FilePickList& l) {
             h.ClickAt(l.Left() + 60, l.Top() + 40, 1);
             h.MoveTo(l.Left() + 120, l.Top() + 80);
             h.Click(1);
             Type("A");
         },
         0, "", 60, 40},
        {"a click on the name box, Esc there, and the dialog waits on for OK",
         [this](TestHost& h, FilePickList& l) {
             h.ClickAt(l.NameBox.Left() + 20, l.NameBox.Top() + 5);
             Type("zz<Esc>");
             h.Then([&l] { EXPECT_TRUE(l.CancelButton.drawn) << "still waiting"; });
             h.ClickAt(l.CancelButton.Left() + 5, l.CancelButton.Top() + 5);
         },
         0, "", 0, 0},
        {"a key with the pointer on the name box opens the box",
         [this](TestHost& h, FilePickList& l) {
             h.MoveTo(l.NameBox.Left() + 20, l.NameBox.Top() + 5);
             Type("xq<Enter>");
         },
         -1, "q", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.TypedName.clear();
        const int16_t left = list.Left(), top = list.Top();
        c.steps(host, list);
        EXPECT_EQ(list.Run(), c.result);
        EXPECT_EQ(list.TypedName, c.typed);
        EXPECT_EQ(list.Left(), left + c.dx);
        EXPECT_EQ(list.Top(), top + c.dy);
        EXPECT_EQ(Screen(), before);
        for (int i = 0; i < 10; ++i) pc::Idle();
    }
}

}  // namespace

namespace {

// A press, a move away and the release there: the click is judged where the button went down,
// in the list, in the no-files dialog and in the name box's text field alike.
TEST_F(FilePickTest, AClickCountsWhereTheButtonWentDown) {
    struct Case {
        const char* what;
        int pictures;
        const char* keysFirst;                              // typed before the press
        std::function<void(FilePickList&, int&, int&)> at;  // where the press is
        const char* keysAfter;
        int16_t result;
        const char* chosen;
    };
    const Case cases[] = {
        {"the name box of the no-files dialog, released outside: the box opens", 0, "",
         [](FilePickList& l, int& x, int& y) {
             x = l.NameBox.Left() + 5;
             y = l.NameBox.Top() + 5;
         },
         "pic<Enter>", -1, "picd"},
        {"the name field at its third character, released outside: the caret goes there", 5, " ",
         [](FilePickList& l, int& x, int& y) {
             x = l.NameBox.Left() + 1 + 20;
             y = l.NameBox.Top() + 5;
         },
         "Z<Enter>", -1, "abZd"},
        {"\"By Time \", released outside the window: sorted, the list still open", 5, "",
         [](FilePickList& l, int& x, int& y) {
             x = l.SortButtons[2].Left() + 3;
             y = l.SortButtons[2].Top() + 3;
         },
         "<Enter>", 1, "P005    .PCX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakePictures(c.pictures);
        FilePickList list;
        list.Init(100, 80, "*.PCX");
        list.TypedName = "abcd";
        host.MoveTo(5, 5);
        Type(c.keysFirst);
        host.Then([&] {
            int x = 0, y = 0;
            c.at(list, x, y);
            host.MoveTo(x, y);
            host.Press(0);
            host.SleepMs(20);
            host.MoveTo(630, 340);
            host.Release(0);
            Type(c.keysAfter);
        });
        const int16_t r = list.Run();
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(list.ChosenName(r), c.chosen);
        for (int i = 0; i < 10; ++i) pc::Idle();
        EXPECT_FALSE(host.StepsLeft()) << "every key was taken";
        for (int i = 1; i <= c.pictures; ++i) fs::remove(dir_ / PicName(i));
    }
}

}  // namespace
