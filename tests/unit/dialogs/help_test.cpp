// help_test.cpp: the help file reader (count line, short and long files, bad counts) and the
// help window on a booted machine: paging, the counter, colours, moving, a missing file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/help.h"
#include "platform/machine.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

class QuietHost : public pc::Host {
public:
    uint64_t nowUs = 0;
    uint64_t NowUs() override { return nowUs; }
    bool NextEvent(pc::HostEvent&) override { return false; }
    void Wait(uint64_t deadlineUs, bool, bool idle) override {
        if (deadlineUs > nowUs) nowUs = deadlineUs;
        else if (idle) nowUs += 1000;
    }
    void Present(const pc::Frame&) override {}
    void Tone(double) override {}
};

class HelpFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("helpfile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        pc::Config config;
        config.currentDir = dir_.string();
        config.programDir = dir_.string();
        pc::Boot(config, host_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    std::vector<std::string> TextOf(const HelpText& t) {
        std::vector<std::string> v;
        for (int i = 1; i <= t.Count(); ++i) v.push_back(t.Line(i));
        return v;
    }

    fs::path dir_;
    QuietHost host_;
};



TEST_F(HelpFileTest, CountLineAndTextLines) {
    const std::string long50(50, 'L');
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"plain", "3\r\nOne\r\nTwo\r\nThree\r\n", {"One", "Two", "Three"}},
        {"blanks and empty lines before the count, words after it",
         "  \r\n\r\n   2 lines follow\r\nA\r\nB\r\n", {"A", "B"}},
        {"file ends early: the rest are empty", "4\r\nA\r\nB", {"A", "B", "", ""}},
        {"lines after the count are ignored", "1\r\nA\r\nB\r\nC\r\n", {"A"}},
        {"long lines are cut to 45", "1\r\n" + long50 + "\r\n", {std::string(45, 'L')}},
        {"the mark of a heading is kept", "2\r\n\x07Heading\r\n text \r\n", {"\x07Heading", " text "}},
        {"bare line feeds", "2\nA\nB\n", {"A", "B"}},
        {"Ctrl+Z ends the file", "3\r\nA\r\n\x1A" "B\r\nC\r\n", {"A", "", ""}},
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
        EXPECT_EQ(t.Line(0), "");
        EXPECT_EQ(t.Line(t.Count() + 1), "");
    }
}

TEST_F(HelpFileTest, MissingFileIsReportedNotFatal) {
    HelpText t;
    EXPECT_FALSE(t.Read("NONE.HLP"));
    EXPECT_EQ(t.Count(), 0);
}

TEST_F(HelpFileTest, RereadingReplacesTheText) {
    Write("A.HLP", "2\r\nA1\r\nA2\r\n");
    Write("B.HLP", "1\r\nB1\r\n");
    HelpText t;
    ASSERT_TRUE(t.Read("A.HLP"));
    ASSERT_TRUE(t.Read("B.HLP"));
    EXPECT_EQ(TextOf(t), (Lines{"B1"}));
}

// A count that is not a number ends the program with run-time error 106.
TEST_F(HelpFileTest, CountThatIsNotANumberIsRunTimeError106) {
    for (const char* bytes : {"twenty\r\nA\r\n", "12x\r\nA\r\n", "-\r\n", "99999\r\n"}) {
        SCOPED_TRACE(bytes);
        Write("BAD.HLP", bytes);
        int code = pc::RunProgram([] {
            HelpText t;
            t.Read("BAD.HLP");
        });
        EXPECT_EQ(code, 106);
    }
}

}  // namespace
