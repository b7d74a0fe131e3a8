// help_test.cpp: the help file reader (count line, short and long files, bad counts) and the
// help window on a booted machine: paging, the counter, colours, moving, a missing file.
#include "dialogs/help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/headless/keynames.h"
#include "dialogs/state.h"
#include "dosutil/progdir.h"
#include "dosutil/state.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "support/model_fixture.h"
#include "support/test_host.h"
#include "support/toolkit_fixture.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

class HelpFileTest : public modeltest::MachineTest {
protected:
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    // Lines are numbered from 1, so the loop runs up to and including Count.
    std::vector<std::string> TextOf(const HelpText& t) {
        std::vector<std::string> v;
        for (int i = 1; i <= t.Count(); ++i) v.push_back(t.Line(i));
        return v;
    }
};

TEST_F(HelpFileTest, CountLineAndTextLines) {
    const std::string long50(50, 'L');
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
    };
    // The count decides how many lines there are, whatever the file holds. With "4", A and an
    // unended B, the text has four lines: A, B and two empty ones.
    const Case cases[] = {
        {"plain", "3\r\nOne\r\nTwo\r\nThree\r\n", {"One", "Two", "Three"}},
        {"blanks and empty lines before the count, words after it",
         "  \r\n\r\n   2 lines follow\r\nA\r\nB\r\n",
         {"A", "B"}},
        {"file ends early: the rest are empty", "4\r\nA\r\nB", {"A", "B", "", ""}},
        {"lines after the count are ignored", "1\r\nA\r\nB\r\nC\r\n", {"A"}},
        {"long lines are cut to 45", "1\r\n" + long50 + "\r\n", {std::string(45, 'L')}},
        {"the mark of a heading is kept", "2\r\n\x07Heading\r\n text \r\n", {"\x07Heading", " text "}},
        {"bare line feeds", "2\nA\nB\n", {"A", "B"}},
        {"Ctrl+Z ends the file",
         "3\r\nA\r\n\x1A"
         "B\r\nC\r\n",
         {"A", "", ""}},
        {"count of 0", "0\r\nA\r\n", {}},
        {"negative count is an empty page", "-7\r\nA\r\n", {}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("T.HLP", c.bytes);
        HelpText t;
        ASSERT_TRUE(t.Read("T.HLP"));
        EXPECT_EQ(TextOf(t), c.lines);
        // The numbers just outside the text, 0 and Count + 1, give an empty line, so a caller may
        // ask for rows past the end.
        EXPECT_EQ(t.Line(0), "");
        EXPECT_EQ(t.Line(t.Count() + 1), "");
    }
}

TEST_F(HelpFileTest, MissingFileIsReportedNotFatal) {
    HelpText t;
    EXPECT_FALSE(t.Read("NONE.HLP"));
    EXPECT_EQ(t.Count(), 0);
}

// The second file is the shorter one: a reader that added to the old text, or kept its count,
// would still show A1 or A2.
TEST_F(HelpFileTest, RereadingReplacesTheText) {
    Write("A.HLP", "2\r\nA1\r\nA2\r\n");
    Write("B.HLP", "1\r\nB1\r\n");
    HelpText t;
    ASSERT_TRUE(t.Read("A.HLP"));
    ASSERT_TRUE(t.Read("B.HLP"));
    EXPECT_EQ(TextOf(t), (Lines{"B1"}));
}

// A file that cannot be read whole is refused like a missing one: nothing is kept, nothing
// is left on the heap, and the program goes on.
TEST_F(HelpFileTest, AFileThatCannotBeReadWholeIsRefusedAndTheProgramGoesOn) {
    std::string binary = "12\r\nText\r\n";
    binary += std::string("\0\x01\xFF\r\n", 5);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a word", "twenty\r\nA\r\n"},
        {"digits then letters", "12x\r\nA\r\n"},
        {"a sign alone", "-\r\n"},
        {"over 32767", "99999\r\nA\r\n"},
        {"below -32768", "-40000\r\nA\r\n"},
        {"a picture", std::string("\x0A\x05\x01\x01\0\0\0\0\x7F\x02", 10)},
        {"more lines than the heap holds", "30000\r\nA\r\n"},
        {"an array over one block", "16381\r\nA\r\n"},
        {"a NUL among the lines", binary},
    };
    const uint32_t free = pc::MemAvail();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("BAD.HLP", c.bytes);
        int code = pc::RunProgram([] {
            HelpText t;
            EXPECT_FALSE(t.Read("BAD.HLP"));
            EXPECT_EQ(t.Count(), 0);
            EXPECT_EQ(t.Line(1), "");
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(pc::MemAvail(), free);
    }
}

// The array of lines costs the design's 4 bytes a line on every host: 8191 lines fit in one
// block, on the desktop as in the browser.
TEST_F(HelpFileTest, ALinePointerCostsFourBytesOnEveryHost) {
    Write("MANY.HLP", "8191\r\nFirst\r\n");
    const uint32_t free = pc::MemAvail();
    HelpText t;
    ASSERT_TRUE(t.Read("MANY.HLP"));
    EXPECT_EQ(t.Count(), 8191);
    EXPECT_EQ(t.Line(1), "First");
    EXPECT_EQ(t.Line(8191), "");
    EXPECT_EQ(free - pc::MemAvail(), 8191u * 4 + 4 + 8191u * 48);  // blocks round up to 8 bytes
    t.Free();
    EXPECT_EQ(pc::MemAvail(), free);
}

// The help files that come with the game: DOS text the reader takes whole, each line short
// enough for the 360-pixel window to show it (3 + 8 per character below 360: 44 characters).
TEST(ShippedHelpFiles, CountMatchesAndEveryLineFitsTheWindow) {
    const fs::path data = fs::path(JIGSAW_SOURCE_DIR) / "data";
    for (const char* name : {"GENERAL.HLP", "PUZMODES.HLP", "BOX.HLP"}) {
        SCOPED_TRACE(name);
        std::ifstream in(data / name, std::ios::binary);
        ASSERT_TRUE(in) << "missing";
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Lines raw;
        std::size_t at = 0;
        while (at < bytes.size()) {
            const std::size_t end = bytes.find("\r\n", at);
            ASSERT_NE(end, std::string::npos) << "the last line has no CR LF";
            raw.push_back(bytes.substr(at, end - at));
            at = end + 2;
        }
        ASSERT_FALSE(raw.empty());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            EXPECT_EQ(raw[i].find_first_of("\r\n\x1A"), std::string::npos)
                << "line " << i + 1 << ": a stray line end";
            if (i > 0) {
                EXPECT_LE(raw[i].size(), 44u) << "line " << i + 1 << ": " << raw[i];
            }
        }
        EXPECT_EQ(raw[0], std::to_string(raw.size() - 1)) << "the count line";

        TestHost host;
        pc::Config config;
        config.currentDir = data.string();
        pc::Boot(config, host);
        HelpText text;
        ASSERT_TRUE(text.Read(name));
        ASSERT_EQ(text.Count(), static_cast<int>(raw.size() - 1));
        for (int i = 1; i <= text.Count(); ++i) EXPECT_EQ(text.Line(i), raw[static_cast<std::size_t>(i)]);
    }
}

// ---------------------------------------------------------------- the window

using namespace toolkittest;

// With the window at its first place: (140, 50) to (499, 219).
constexpr int kCounterX = 144, kCounterY = 205, kCounterW = 56, kCounterH = 8;
// The first text row starts 3 right of and 17 below the window's corner at (140, 50). Rows follow
// every 10 pixels.
constexpr int kTextX = 143, kTextY = 67;
// Top-left corners of the buttons. The tests click a few pixels inside them, and shift them by
// hand once the window has moved.
constexpr int kUpX = 481, kUpY = 184, kDownX = 481, kDownY = 201, kCloseX = 409, kCloseY = 205;

class HelpWindowTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        dosutil::g.ProgramDir.clear();  // help files from the current directory
        dialogs::g.HelpRect = kHelpRectAtStart;
        ShowMouse();  // as in the game, the pointer is on the screen when help is asked for
    }

    // The count is passed as text and not checked against the lines, so a test can write one that
    // is too high, negative or not a number.
    void WriteHelp(const std::string& name, const std::string& count, const std::vector<std::string>& lines) {
        std::string bytes = count + "\r\n";
        for (const std::string& l : lines) bytes += l + "\r\n";
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    // Queues the press and then the release, as a real key sends them.
    void Key(const std::string& name) {
        std::vector<uint8_t> make, brk;
        ASSERT_TRUE(headless::KeyScanCodes(name, make, brk)) << name;
        for (uint8_t b : make) host.KeyDown(b);
        for (uint8_t b : brk) host.KeyDown(b);
    }

    // Copies colours row by row, so two blocks of the same size are equal only if every pixel is.
    static std::vector<uint8_t> Block(int x, int y, int w, int h) {
        std::vector<uint8_t> b;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) b.push_back(static_cast<uint8_t>(Pixel(i, j)));
        return b;
    }
    // What `text` looks like drawn in colour 0 on the face colour in a block of w x h.
    static std::vector<uint8_t> Rendered(const std::string& text, int w, int h) {
        // Draws over the top-left corner of the screen, so compare the screen with its earlier
        // copy before calling this.
        SetFillStyle(SolidFill, 7);
        Bar(0, 0, w - 1, h - 1);
        SetTextJustify(LeftText, TopText);
        SetColor(0);
        OutTextXY(0, 0, text);
        return Block(0, 0, w, h);
    }
    // Colours present in the text band of row i (0..9) of the first place.
    static std::vector<int> RowColours(int i) {
        // One entry for each of the 16 colours, set to 1 if the colour occurs. The band is 8
        // pixels high and stops at x = 494, short of the window's right edge at 499.
        std::vector<int> seen(16, 0);
        for (int y = kTextY + 10 * i; y < kTextY + 10 * i + 8; ++y)
            for (int x = kTextX; x < 495; ++x) seen[static_cast<size_t>(Pixel(x, y))] = 1;
        return seen;
    }

    // Notes the counter now; compared once the window is gone.
    void NoteCounter(int x = kCounterX, int y = kCounterY) {
        // The callback runs later, inside HelpWindow, when x and y of this call are gone. They are
        // therefore captured by value.
        host.Then([this, x, y] { counters_.push_back(Block(x, y, kCounterW, kCounterH)); });
    }
    void ExpectCounters(const std::vector<std::string>& texts) {
        // A callback that never ran leaves too few blocks. Stopping here also keeps the loop
        // inside counters_.
        ASSERT_EQ(counters_.size(), texts.size());
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(counters_[i], Rendered(texts[i], kCounterW, kCounterH))
                << "counter " << i << " " << texts[i];
    }

    const fs::path dir_ = machine.Dir();  // the machine's current directory
    std::vector<std::vector<uint8_t>> counters_;
    std::vector<std::vector<int>> rows_;
    std::vector<uint8_t> top25_, seen_;
    int okEdge_ = -1;
};

std::vector<std::string> Numbered(int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back("Line " + std::to_string(i));
    return v;
}

TEST_F(HelpWindowTest, PagingByNineLinesWithKeysAndButtons) {
    WriteHelp("T.HLP", "25", Numbered(25));
    Scenery();
    const std::vector<uint8_t> before = Screen();
    NoteCounter();
    Key("Down");
    NoteCounter();
    Key("PgDn");
    NoteCounter();
    host.ClickAt(kDownX + 8, kDownY + 8);
    NoteCounter();
    Key("Down");  // at the end already
    NoteCounter();
    // Taken while the counter stands at 25, to show that the last line has moved up to the first
    // row.
    host.Then([this] { top25_ = Block(kTextX, kTextY, 80, 8); });
    Key("Up");
    NoteCounter();
    Key("PgUp");
    NoteCounter();
    host.ClickAt(kUpX + 8, kUpY + 8);
    NoteCounter();
    Key("Up");
    NoteCounter();
    Key("Enter");
    HelpWindow("T.HLP");

    // This comes before ExpectCounters, whose reference drawing changes the screen.
    EXPECT_EQ(Screen(), before);
    EXPECT_TRUE(pc::CurrentFrame().pointer.visible);
    // The pointer may reach the whole screen again.
    SetMousePos(630, 340);
    int16_t px = 0, py = 0;
    GetMousePos(px, py);
    EXPECT_EQ(px, 630);
    EXPECT_EQ(py, 340);

    // The counter is the first line shown and the count. Down adds nine: 1, 10, 19, then 28 is
    // held at 25. Up takes nine away: 16, 7, then -2 is held at 1.
    ExpectCounters(
        {"001:025", "010:025", "019:025", "025:025", "025:025", "016:025", "007:025", "001:025", "001:025"});
    EXPECT_EQ(top25_, Rendered("Line 25", 80, 8));  // paging on can leave the last line alone
}

TEST_F(HelpWindowTest, HeadingsInWhiteAndLinesThatDoNotFitLeftOut) {
    // One line of each kind: a heading marked with \x07, a plain line, the longest that fits, one
    // character too many, and an empty one.
    WriteHelp("T.HLP", "5", {"\x07Heading", "plain", std::string(44, 'M'), std::string(45, 'M'), ""});
    host.Then([this] {
        for (int i = 0; i < 10; ++i) rows_.push_back(RowColours(i));
    });
    NoteCounter();
    Key("Esc");
    HelpWindow("T.HLP");
    ASSERT_EQ(rows_.size(), 10u);
    EXPECT_TRUE(rows_[0][15]);
    // Black must be absent as well, so the heading is drawn in white alone.
    EXPECT_FALSE(rows_[0][0]);
    EXPECT_TRUE(rows_[1][0]);
    EXPECT_FALSE(rows_[1][15]);
    EXPECT_TRUE(rows_[2][0]);  // 44 characters: shown
    // Row 3 is the line that is too long, row 4 the empty one, and the rest lie past the count.
    // All of them must hold the face colour and nothing else.
    for (int i = 3; i < 10; ++i) {
        std::vector<int> faceOnly(16, 0);
        faceOnly[7] = 1;
        EXPECT_EQ(rows_[static_cast<size_t>(i)], faceOnly) << "row " << i;  // 45 characters: left out
    }
    ExpectCounters({"001:005"});
}

TEST_F(HelpWindowTest, CountsThatDisagreeWithTheFile) {
    struct Case {
        std::string count;
        std::vector<std::string> lines;
        std::string counter;
    };
    const Case cases[] = {
        {"12", Numbered(5), "001:012"},  // the missing lines are empty rows
        {"0", Numbered(3), "001:000"},
        {"-3", Numbered(3), "001:000"},  // a negative count is an empty page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        counters_.clear();
        rows_.clear();
        WriteHelp("T.HLP", c.count, c.lines);
        NoteCounter();
        // Queued ahead of PgDn, so the colours are those of the first page.
        host.Then([this] {
            for (int i = 0; i < 10; ++i) rows_.push_back(RowColours(i));
        });
        Key("PgDn");
        NoteCounter();
        Key("Esc");
        HelpWindow("T.HLP");
        // With 12 lines, paging on goes from 1 to 1 + 9 = 10, even though the file has text for
        // only five.
        std::string next = c.count == "12" ? "010:012" : c.counter;  // page on stops at 1 with no lines
        ExpectCounters({c.counter, next});
        // Of the ten rows on the first page, only those the file really filled may contain black.
        const int shown = c.count == "12" ? 5 : 0;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(rows_[static_cast<size_t>(i)][0] != 0, i < shown) << "row " << i;
        for (int i = 0; i < 10; ++i) pc::Idle();
    }
}

TEST_F(HelpWindowTest, AMovedWindowOpensAtItsNewPlace) {
    WriteHelp("T.HLP", "25", Numbered(25));
    ClearDevice();
    // Carry it 50 left and 50 down, then close it with a click at the Close button's new place.
    host.ClickAt(300, 100, 1);
    host.MoveTo(250, 150);
    host.Click(1);
    host.SleepMs(20);
    NoteCounter(kCounterX - 50, kCounterY + 50);
    Key("PgDn");
    NoteCounter(kCounterX - 50, kCounterY + 50);
    host.ClickAt(kCloseX - 50 + 5, kCloseY + 50 + 5);
    HelpWindow("T.HLP");
    EXPECT_EQ(dialogs::g.HelpRect.x1, 90);
    EXPECT_EQ(dialogs::g.HelpRect.y1, 100);
    EXPECT_EQ(dialogs::g.HelpRect.x2, 449);
    EXPECT_EQ(dialogs::g.HelpRect.y2, 269);
    EXPECT_EQ(Screen(), std::vector<uint8_t>(Screen().size(), 0));  // nothing left behind
    ExpectCounters({"001:025", "010:025"});

    counters_.clear();
    NoteCounter(kCounterX - 50, kCounterY + 50);
    host.ClickAt(kDownX - 50 + 8, kDownY + 50 + 8);
    NoteCounter(kCounterX - 50, kCounterY + 50);
    Key("Esc");
    HelpWindow("T.HLP");
    ExpectCounters({"001:025", "010:025"});
}

// A missing file, and every file that cannot be read whole, give the same error box; after
// OK the screen is as before, the heap as before, and the program goes on.
TEST_F(HelpWindowTest, AFileThatCannotBeReadShowsTheErrorOfAMissingOneAndTheProgramGoesOn) {
    struct Case {
        const char* what;
        const char* count;  // nullptr: no file at all
        bool spendHeap;
    };
    const Case cases[] = {
        {"missing", nullptr, false},
        {"a count that is not a number", "twelve", false},
        {"more lines than one block can point to", "20000", false},
        {"no room for the lines", "100", true},
    };
    const std::string message = "Error locating or loading help file.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot(true);
        StartGraphics();
        dosutil::g.ProgramDir.clear();
        dialogs::g.HelpRect = kHelpRectAtStart;
        ShowMouse();
        fs::remove(dir_ / "HELP.HLP");
        if (c.count != nullptr) WriteHelp("HELP.HLP", c.count, Numbered(100));
        std::vector<void*> spent;
        if (c.spendHeap) {
            // Room for the window's block, the array of 100 and five lines.
            const uint32_t keep = ((ImageSize(0, 0, 360, 170) + 7) & ~7u) + 400 + 5 * 48;
            while (pc::MemAvail() > keep + 1024) spent.push_back(pc::GetMem(1024));
            if (pc::MemAvail() > keep) spent.push_back(pc::GetMem(pc::MemAvail() - keep));
        }
        Scenery();
        const std::vector<uint8_t> before = Screen();
        const uint32_t free = pc::MemAvail();
        seen_.clear();
        okEdge_ = 0;
        host.Then([this, &message] {
            seen_ = Block(144, 76, 8 * static_cast<int>(message.size()), 8);
            okEdge_ = Pixel(300, 204);  // the OK button's raised top-left edge
        });
        Key("Enter");
        HelpWindow("HELP.HLP");
        EXPECT_EQ(Screen(), before);
        EXPECT_EQ(pc::MemAvail(), free);
        EXPECT_TRUE(pc::CurrentFrame().pointer.visible);
        // The pointer is free of the window again.
        SetMousePos(picture::g.MaxX, picture::g.MaxY);
        int16_t x = 0, y = 0;
        GetMousePos(x, y);
        EXPECT_EQ(x, 639);
        EXPECT_EQ(y, 349);
        EXPECT_EQ(okEdge_, 15);
        EXPECT_EQ(seen_, Rendered(message, 8 * static_cast<int>(message.size()), 8));
        for (void* p : spent) pc::FreeMem(p);
    }
}

}  // namespace
