// files_test.cpp: the file test, the DOS and BIOS queries, the program directory and text files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dosutil/state.h"
#include "dosutil/textfile.h"
#include "support/model_fixture.h"

namespace {

using modeltest::MachineTest;

// Plain machine fixture under its own suite name, for tests that need no special configuration;
// DosVersionTest changes the configuration instead.
class FilesTest : public MachineTest {};

TEST_F(FilesTest, FileExistsOpensForReadingOnly) {
    Write("HERE.PCX", {1, 2, 3});
    // With its write permission removed below, this file would count as missing if FileExists
    // asked for write access.
    Write("LOCKED.PCX", {1});
    ::chmod(Path("LOCKED.PCX").c_str(), 0444);
    ::mkdir(Path("SUB").c_str(), 0755);
    Write("SUB/DEEP.TXT", {});
    // The names cover lower case, a DOS backslash, an empty file and a directory, which does not
    // count as a file. In the padded case 8 + 80 = 88 characters are cut to 79, and the 71
    // trailing blanks left do not spoil the match.
    struct Case {
        std::string name;
        bool exists;
    } cases[] = {
        {"HERE.PCX", true},
        {"here.pcx", true},
        {"LOCKED.PCX", true},
        {"SUB\\DEEP.TXT", true},
        {"GONE.PCX", false},
        {"", false},
        {"SUB", false},
        {"NOSUCH\\HERE.PCX", false},
        // Only the first 79 characters of a name count.
        {"HERE.PCX" + std::string(80, ' '), true},
    };
    for (const Case& c : cases) EXPECT_EQ(FileExists(c.name), c.exists) << "'" << c.name << "'";
}

TEST_F(FilesTest, VideoModeFromTheBios) {
    // Mode 3 is the 80-column colour text screen; 0x10, after EnterGraphics, is the 640 x 350
    // 16-colour one.
    EXPECT_EQ(BiosVideoMode(), 3);
    EnterGraphics();
    EXPECT_EQ(BiosVideoMode(), 0x10);
}

TEST_F(FilesTest, TextFileReadsNumbersAndLines) {
    Write("T.HLP", [] {
        std::string s = "  \r\n\r\n  \t 3 and the rest\r\nfirst line\r\n";
        s += std::string(50, 'x') + "\r\n";
        // The literal is split because a hex escape takes every hex digit after it, so the b of
        // "bright" would join the 07. This line also ends in a bare line feed, unlike those before
        // it.
        s += "\x07"
             "bright\n";
        s += "after\x1A"
             "ignored";
        return std::vector<uint8_t>(s.begin(), s.end());
    }());
    TextFile f;
    ASSERT_EQ(f.Open("T.HLP"), 0);
    // ReadInt passes over blanks and whole empty lines to reach the 3, and leaves the rest of that
    // line for SkipLine to drop.
    EXPECT_EQ(f.ReadInt(), 3);
    f.SkipLine();
    EXPECT_EQ(f.ReadLine(45), "first line");
    // The line holds 50 characters; the 5 beyond the limit are discarded, since the next read
    // starts at the following line.
    EXPECT_EQ(f.ReadLine(45), std::string(45, 'x'));
    EXPECT_EQ(f.ReadLine(45),
              "\x07"
              "bright");
    // The 0x1A byte ends the text, so what follows it is never returned and Eof holds at once.
    EXPECT_EQ(f.ReadLine(45), "after");
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(f.ReadLine(45), "") << "lines past the end are empty";
    EXPECT_EQ(f.ReadInt(), 0);
}

TEST_F(FilesTest, TextFileNumbersOfEveryForm) {
    // A blank or line end closes a number, a dollar sign starts a hexadecimal one ($1F = 1 * 16 +
    // 15 = 31), and text without any number gives 0.
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"12", 12}, {"-7\r\n", -7}, {"+25 x", 25}, {"$1F", 31}, {"0", 0}, {"", 0}, {"\r\n\r\n", 0}};
    for (const Case& c : cases) {
        std::string s = c.text;
        Write("N.TXT", std::vector<uint8_t>(s.begin(), s.end()));
        TextFile f;
        ASSERT_EQ(f.Open("N.TXT"), 0);
        EXPECT_EQ(f.ReadInt(), c.value) << "'" << c.text << "'";
    }
}

TEST_F(FilesTest, TextFileOpensReadOnlyFilesAndReportsMissingOnes) {
    Write("RO.HLP", {'1', '\r', '\n'});
    ::chmod(Path("RO.HLP").c_str(), 0444);
    TextFile f;
    EXPECT_EQ(f.Open("RO.HLP"), 0);
    EXPECT_TRUE(f.IsOpen());
    TextFile g;
    EXPECT_EQ(g.Open("NONE.HLP"), pc::kDosFileNotFound);
    EXPECT_FALSE(g.IsOpen());
}

// Runs as a program of its own under RunProgram. The exit codes 50 (not opened) and 0 (number
// accepted) keep those outcomes apart from the expected 106.
void ReadBadNumber() {
    TextFile f;
    if (f.Open("BAD.HLP") != 0) pc::Halt(50);
    (void)f.ReadInt();
    pc::Halt(0);
}

TEST_F(FilesTest, BadNumberIsRunTimeError106) {
    // These fail by a stray character, by a sign or dollar sign without digits, or by exceeding
    // the 32-bit maximum of 2147483647.
    for (const char* text : {"twelve", "12a", "-", "$", "1.5", "99999999999"}) {
        std::string s = text;
        Write("BAD.HLP", std::vector<uint8_t>(s.begin(), s.end()));
        EXPECT_EQ(pc::RunProgram(ReadBadNumber), 106) << text;
    }
}

// The minor number counts hundredths, so 6 and 22 give 6.22; major 0 with minor 5 is expected as
// 5.0, not 0.05. DOS passes a program its own path only from version 3.0 on, hence no directory
// for 2.11.
struct VersionCase {
    uint8_t major, minor;
    double number;
    bool programDir;
};

class DosVersionTest : public MachineTest, public ::testing::WithParamInterface<VersionCase> {
protected:
    void Configure(pc::Config& config) override {
        config.dosMajor = GetParam().major;
        config.dosMinor = GetParam().minor;
    }
};

TEST_P(DosVersionTest, VersionNumberAndProgramDirectory) {
    StartDosUtil();
    EXPECT_DOUBLE_EQ(DosVersionNumber(), GetParam().number);
    StartProgramDir();
    if (GetParam().programDir) {
        std::string path = pc::ProgramPath();
        ASSERT_FALSE(dosutil::g.ProgramDir.empty());
        EXPECT_EQ(dosutil::g.ProgramDir.back(), '\\');
        // The + 1 keeps the last backslash, so a file name can be appended directly.
        EXPECT_EQ(dosutil::g.ProgramDir, path.substr(0, path.rfind('\\') + 1));
        EXPECT_LE(dosutil::g.ProgramDir.size(), 67u);
    } else {
        EXPECT_EQ(dosutil::g.ProgramDir, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, DosVersionTest,
                         ::testing::Values(VersionCase{6, 22, 6.22, true}, VersionCase{3, 0, 3.0, true},
                                           VersionCase{3, 30, 3.30, true}, VersionCase{2, 11, 2.11, false},
                                           VersionCase{0, 5, 5.0, true}));

TEST_F(FilesTest, TitleScreensAreLookedForInTheProgramDirectory) {
    StartDosUtil();
    StartProgramDir();
    Write("QUINEL.CPX", testpcx::Encode(testpcx::Picture(640, 350, 1)));
    EXPECT_TRUE(FileExists(dosutil::g.ProgramDir + "QUINEL.CPX")) << dosutil::g.ProgramDir;
}

TEST_F(FilesTest, PaletteRegistersTakeTheirColours) {
    EnterGraphics();
    // The values fall from 63 to 18 without repeating, so a colour sent to the wrong register
    // would show.
    for (uint8_t i = 0; i < 16; ++i) SetPaletteRegister(i, static_cast<uint8_t>(63 - i * 3));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pc::PaletteRegister(i), 63 - i * 3) << i;
    EXPECT_TRUE(pc::InterruptsEnabled());
    uint8_t buffer[5] = {1, 2, 3, 4, 5};
    ZeroFill(buffer, 5);
    EXPECT_TRUE(pc::InterruptsEnabled()) << "ZeroFill turns interrupts back on";
}

}  // namespace
