// grstart_test.cpp: adapter detection and names, entering graphics, its error report, the way back.
#include <gtest/gtest.h>

#include "support/model_fixture.h"

namespace {

using modeltest::MachineTest;

// The string passed in already holds text, so a name that was appended instead of assigned would
// fail the comparison. Besides the named drivers, the table tries the gaps 6 and 8, zero, one past
// the highest number and a negative number, which all have to give "unknown".
TEST(AdapterName, EveryDriverNumber) {
    struct Case {
        int16_t driver;
        const char* name;
    } cases[] = {
        {1, "CGA"},      {2, "MCGA"},     {3, "EGA"},      {4, "64K EGA"}, {5, "EGA mono"},
        {7, "Hercules"}, {9, "VGA"},      {10, "PC3270"},  {0, "unknown"}, {6, "unknown"},
        {8, "unknown"},  {11, "unknown"}, {-2, "unknown"},
    };
    for (const Case& c : cases) {
        picture::g.GraphDriver = c.driver;
        std::string text = "left over";
        AdapterName(text);
        EXPECT_EQ(text, c.name) << c.driver;
        EXPECT_LE(text.size(), 12u);
    }
}

struct AdapterCase {
    pc::Adapter adapter;
    int16_t driver;
    uint8_t textMode;  // what the BIOS starts in: 7 on the monochrome adapters
};

class DetectionTest : public MachineTest, public ::testing::WithParamInterface<AdapterCase> {
protected:
    // The adapter comes from the test parameter, so each row of the list below runs on its own
    // kind of machine.
    void Configure(pc::Config& config) override { config.adapter = GetParam().adapter; }
};

// Graphics is not entered here: the video mode must still be the text mode the machine started in,
// 7 on the monochrome adapters and 3 on the others.
TEST_P(DetectionTest, FindsTheAdapterAndKeepsIt) {
    StartDosUtil();
    StartGraphicsStartup();
    EXPECT_EQ(picture::g.GraphDriver, GetParam().driver);
    EXPECT_EQ(picture::g.DetectedDriver, GetParam().driver);
    EXPECT_EQ(picture::g.StartVideoMode, GetParam().textMode);
    EXPECT_EQ(pc::VideoMode(), GetParam().textMode) << "detection sets no mode";
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, DetectionTest,
    ::testing::Values(AdapterCase{pc::Adapter::VGA, 9, 3}, AdapterCase{pc::Adapter::EGA, 3, 3},
                      AdapterCase{pc::Adapter::CGA, 1, 3}, AdapterCase{pc::Adapter::MCGA, 2, 3},
                      AdapterCase{pc::Adapter::Hercules, 7, 7}, AdapterCase{pc::Adapter::EGAMono, 5, 7},
                      AdapterCase{pc::Adapter::PC3270, 10, 3}));

class GraphicsTest : public MachineTest {};

TEST_F(GraphicsTest, ScreenMeasuresOfBothModes) {
    EnterGraphics();
    EXPECT_EQ(picture::g.GraphDriver, 9);
    EXPECT_EQ(pc::VideoMode(), 0x10) << "a VGA starts in the 350-line mode";
    EXPECT_EQ(picture::g.MaxX, 639);
    EXPECT_EQ(picture::g.MaxY, 349);
    // The middle is the maximum halved and rounded down: 639 gives 319, 349 gives 174, and in the
    // taller mode 479 gives 239.
    EXPECT_EQ(picture::g.MidX, 319);
    EXPECT_EQ(picture::g.MidY, 174);
    EXPECT_EQ(picture::g.MaxColor, 15);
    // Storing the mode number changes nothing on the screen; InitGraphics has to run again to set
    // the mode and work out the measures anew.
    picture::g.GraphMode = 2;
    InitGraphics();
    EXPECT_EQ(pc::VideoMode(), 0x12);
    EXPECT_EQ(picture::g.MaxY, 479);
    EXPECT_EQ(picture::g.MidY, 239);
}

TEST_F(GraphicsTest, LeavingTwiceSetsTheTextModeOnce) {
    EnterGraphics();
    LeaveGraphics();
    EXPECT_EQ(pc::VideoMode(), 3);
    // Back in a text mode: a second call must not reset the screen (it would clear any report).
    pc::StdOut("still here\n");
    LeaveGraphics();
    EXPECT_EQ(pc::VideoMode(), 3);
    const pc::Frame& frame = pc::CurrentFrame();
    ASSERT_TRUE(frame.textMode);
    // Stops the test before the next line would follow a null pointer.
    ASSERT_NE(frame.text, nullptr);
    EXPECT_NE(frame.text->find("still here"), std::string::npos);
}

// Programs run as the machine runs the game, so that their exit chain and exit code are real.
void EnterVgaModeOnEga() {
    StartDosUtil();
    StartGraphicsStartup();
    RegisterDriver();
    // Replaces the detected driver with the VGA one and its 480-line mode, which the EGA set up by
    // EgaTest does not have, so this InitGraphics must fail.
    picture::g.GraphDriver = 9;
    picture::g.GraphMode = 2;
    InitGraphics();
}

// The first InitGraphics succeeds with driver 3 in the 350-line mode. The second one therefore
// fails while graphics is on the screen, and the exit has a text mode to restore before the report
// can stay visible.
void EnterVgaModeOnEgaFromGraphics() {
    StartDosUtil();
    StartGraphicsStartup();
    RegisterDriver();
    picture::g.GraphDriver = 3;
    picture::g.GraphMode = 1;
    InitGraphics();
    picture::g.GraphDriver = 9;
    picture::g.GraphMode = 2;
    InitGraphics();
}

void RangeErrorInGraphics() {
    StartDosUtil();
    StartGraphicsStartup();
    RegisterDriver();
    picture::g.GraphMode = 1;
    InitGraphics();
    // Error 201 is raised with graphics still on. The offset 0x0ABC is what the test later finds
    // as ":0ABC" in the report.
    pc::RunError(201, 0x0ABC);
}

// Error 99 has no message text, so the report's second line is expected to hold an empty pair of
// quotes.
void ErrorWithoutText() {
    StartDosUtil();
    StartGraphicsStartup();
    pc::RunError(99, 0x0010);
}

std::string ScreenText() {
    const pc::Frame& frame = pc::CurrentFrame();
    // Gives an empty string when the frame has no text, so that a search in it fails normally
    // instead of following a null pointer.
    return frame.text != nullptr ? *frame.text : std::string();
}

class EgaTest : public MachineTest {
protected:
    void Configure(pc::Config& config) override { config.adapter = pc::Adapter::EGA; }
};

// The report stays on the text screen the program ends on, also when the failed mode change
// comes from graphics (the exit's return to text mode clears the screen).
TEST_F(EgaTest, FailedInitReportsAndEndsWithOne) {
    for (bool fromGraphics : {false, true}) {
        SCOPED_TRACE(fromGraphics ? "from the 350-line mode" : "from text mode");
        // Boots anew on each pass, so that the second program does not start from what the first
        // one left behind.
        BootMachine();
        int code = pc::RunProgram(fromGraphics ? EnterVgaModeOnEgaFromGraphics : EnterVgaModeOnEga);
        EXPECT_EQ(code, 1);
        std::string text = ScreenText();
        size_t at = text.find("Graphics error -");
        ASSERT_NE(at, std::string::npos) << text;
        size_t eol = text.find('\n', at);
        ASSERT_NE(eol, std::string::npos);
        // "Graphics error -" has 16 characters, so at + 15 is the minus sign itself and the number
        // is read with its sign. For "-3" the length eol - at - 15 is 2.
        int16_t result = static_cast<int16_t>(std::stoi(text.substr(at + 15, eol - at - 15)));
        // The next line must be the message for that same number; the 2 added to its length makes
        // room for the two quote marks.
        EXPECT_EQ(text.substr(eol + 1, GraphErrorMsg(result).size() + 2), Quote(GraphErrorMsg(result)));
        EXPECT_EQ(pc::VideoMode(), 3);
    }
}

TEST_F(GraphicsTest, PendingRunTimeErrorIsReportedOnceInTextMode) {
    int code = pc::RunProgram(RangeErrorInGraphics);
    // The exit code is the run-time error number itself, whereas a failed InitGraphics ends with
    // 1.
    EXPECT_EQ(code, 201);
    EXPECT_EQ(pc::VideoMode(), 3);
    std::string text = ScreenText();
    // The address is checked in two pieces: this text before it, then the offset with its leading
    // zero, leaving the segment open.
    EXPECT_NE(text.find("Error 201 occurred at address "), std::string::npos) << text;
    EXPECT_NE(text.find(":0ABC\n\"Range check error\"\n"), std::string::npos) << text;
    EXPECT_FALSE(pc::ErrorAddr.set) << "cleared, so that no second report follows";
}

TEST_F(GraphicsTest, ErrorWithoutATextGivesTwoQuotes) {
    int code = pc::RunProgram(ErrorWithoutText);
    EXPECT_EQ(code, 99);
    std::string text = ScreenText();
    EXPECT_NE(text.find("Error 99 occurred at address "), std::string::npos) << text;
    EXPECT_NE(text.find(":0010\n\"\"\n"), std::string::npos) << text;
}

}  // namespace
