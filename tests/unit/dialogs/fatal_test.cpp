// fatal_test.cpp: the exit chain as the program ends: the run-time error report in two lines,
// nothing for a normal end, and the timer vector given back either way.
#include "dialogs/fatal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/machine.h"
#include "support/toolkit_fixture.h"
#include "toolkit/objects.h"
#include "toolkit/poll.h"
#include "toolkit/state.h"

namespace {

using namespace toolkittest;

// Everything started; then `ending`.
void Program(const std::function<void()>& ending) {
    // The graphics driver is registered and GraphDriver and GraphMode are set before InitGraphics,
    // which takes no arguments.
    StartInputModules();
    StartGraphicsStartup();
    RegisterDriver();
    picture::g.GraphDriver = VGA;
    picture::g.GraphMode = 1;
    InitGraphics();
    ToolkitStart();
    // ToolkitStart leaves SavedTimerVector equal to the 1Ch vector in force, so the idle timer
    // goes in only after it; the other way round, the saved vector would be the timer's own.
    InstallIdleTimer();
    ending();
}

class FatalTest : public ::testing::Test {
protected:
    // The tests that loop over cases also call this themselves, because a program that has ended
    // needs a freshly booted machine before the next one runs.
    void SetUp() override { pc::Boot(pc::Config{}, host); }

    // Runs the program to its end; gives what it wrote on the text screen.
    std::string Run(std::function<void()> how, int& exitCode) {
        // Read before Program installs the idle timer, so the tests can compare the vector left
        // after the end with this one.
        timerAtStart = pc::GetVector(0x1C);
        // Control comes back here even when `how` ends in Halt or RunError, with the exit code as
        // the result.
        exitCode = pc::RunProgram([&] { Program(how); });
        const pc::Frame& f = pc::CurrentFrame();
        EXPECT_TRUE(f.textMode);
        // A frame without text gives an empty string.
        return f.text ? *f.text : std::string();
    }

    TestHost host;
    pc::Vector timerAtStart;
};

TEST_F(FatalTest, ARunTimeErrorIsReportedOnceInTwoLines) {
    struct Case {
        int code;
        uint16_t ofs;
        std::string report;
    };
    // The code is padded with blanks to three places and the offset is four upper-case hex digits:
    // code 7 at 0x0005 gives "Error   7" and "0000:0005", then an empty second line.
    const Case cases[] = {
        {106, 0x1234, "Error 106 occurred at address 0000:1234\nInvalid numeric format in text file read\n"},
        {2, 0xABCD, "Error   2 occurred at address 0000:ABCD\nFile not found\n"},
        {7, 0x0005, "Error   7 occurred at address 0000:0005\n\n"},  // a code without a text
        {202, 0xFFFF, "Error 202 occurred at address 0000:FFFF\nStack overflow\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetUp();
        int exitCode = -1;
        const std::string text = Run([&] { pc::RunError(c.code, c.ofs); }, exitCode);
        EXPECT_EQ(exitCode, c.code);
        // Comparing the whole text also catches a second report or leftover output.
        EXPECT_EQ(text, c.report);
        EXPECT_EQ(pc::VideoMode(), 3);
        EXPECT_EQ(pc::GetVector(0x1C), timerAtStart);
        EXPECT_FALSE(pc::ErrorAddr.set);
    }
}

TEST_F(FatalTest, AnErrorWhileADialogIsOpenLeavesOnlyTheReport) {
    int exitCode = -1;
    const std::string text = Run(
        [] {
            // The box is still open when the error strikes, so the end of the program has to cope
            // with an unfinished dialog.
            GWin box(100, 100, 400, 160, 13);
            box.OpenTitled("Info", kOwnColour);
            box.WriteBelowTitle(5, 5, "Reading the help file");
            pc::RunError(106, 0x0042);
        },
        exitCode);
    EXPECT_EQ(exitCode, 106);
    EXPECT_EQ(text, "Error 106 occurred at address 0000:0042\nInvalid numeric format in text file read\n");
}

TEST_F(FatalTest, NormalEndsPrintNothingAndGiveTheTimerBack) {
    struct Case {
        const char* name;
        std::function<void()> how;
        int exitCode;
    };
    const Case cases[] = {
        {"falling off the end", [] {}, 0},
        {"Halt(0)", [] { pc::Halt(0); }, 0},
        {"Halt(1)", [] { pc::Halt(1); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        int exitCode = -1;
        const std::string text = Run(c.how, exitCode);
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(text.find("Error"), std::string::npos) << text;
        EXPECT_EQ(pc::GetVector(0x1C), timerAtStart);
    }
}

TEST_F(FatalTest, ToolkitStartGivesTheBlankerItsFirstValues) {
    pc::Config config;
    pc::Boot(config, host);
    // Values unlike the expected ones, so the checks below show that ToolkitStart wrote both.
    toolkit::g.BlankRequest = true;
    toolkit::g.IdleCountdown = 3;
    const pc::ExitHandler before = pc::ExitProc;
    ToolkitStart();
    EXPECT_FALSE(toolkit::g.BlankRequest);
    EXPECT_EQ(toolkit::g.IdleCountdown, IdleDelay);
    EXPECT_EQ(pc::ExitProc, &FatalReport);
    EXPECT_EQ(toolkit::g.SavedTimerVector, pc::GetVector(0x1C));
    // Emptied first, so that a handler found here afterwards was put back by FatalReport.
    pc::ExitProc = nullptr;
    FatalReport();  // puts the previous head back
    EXPECT_EQ(pc::ExitProc, before);
}

}  // namespace
