// grstart.cpp: adapter detection, entering graphics, the screen measures and the way back to text.
#include "picture/grstart.h"

#include "dosutil/dosutil.h"
#include "dosutil/progdir.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "platform/machine.h"

int16_t GraphDriver = 0;
int16_t GraphMode = 0;
int16_t DetectedDriver = 0;
uint8_t StartVideoMode = 3;
int16_t MaxX = 0, MaxY = 0, MidX = 0, MidY = 0, MaxColor = 0;

namespace {

pc::ExitHandler savedExit = nullptr;

// Stands for the EGA/VGA driver linked into the program: nothing is read from a file.
constexpr char kEgaVgaDriver[] = "EGAVGA";

struct AdapterEntry {
    int16_t driver;
    const char* name;
};
constexpr AdapterEntry kAdapterNames[] = {
    {1, "CGA"},      {2, "MCGA"},     {3, "EGA"}, {4, "64K EGA"},
    {5, "EGA mono"}, {7, "Hercules"}, {9, "VGA"}, {10, "PC3270"},
};

bool IsTextMode(uint8_t mode) {
    return mode == 1 || mode == 2 || mode == 3 || mode == 7;
}

void GraphicsExit() {
    pc::ExitProc = savedExit;
    LeaveGraphics();
    // A run-time error nobody reported yet: say so, then clear it so that it is said once.
    if (pc::ErrorAddr.set) {
        pc::StdOut("Error " + std::to_string(pc::ExitCode) + " occurred at address " +
                   HexWord(pc::ErrorAddr.seg) + ":" + HexWord(pc::ErrorAddr.ofs) + "\n");
        pc::StdOut(Quote(ErrorText(pc::ExitCode)) + "\n");
        pc::ErrorAddr = pc::ErrorAddress{};
    }
}

}  // namespace

void StartGraphicsStartup() {
    DetectGraph(GraphDriver, GraphMode);
    DetectedDriver = GraphDriver;
    StartVideoMode = BiosVideoMode();
    savedExit = pc::ExitProc;
    pc::ExitProc = GraphicsExit;
}

int16_t RegisterDriver() {
    return RegisterBGIdriver(kEgaVgaDriver);
}

void InitGraphics() {
    InitGraph(GraphDriver, GraphMode, "");
    int16_t result = GraphResult();
    if (result != grOk) {
        // Back to text first: a mode set at exit would clear the report from the screen.
        LeaveGraphics();
        WriteLnOut("Graphics error " + std::to_string(result));
        WriteLnOut(Quote(GraphErrorMsg(result)));
        pc::Halt(1);
    }
    SetVisualPage(0);
    SetActivePage(0);
    MaxX = static_cast<int16_t>(GetMaxX());
    MaxY = static_cast<int16_t>(GetMaxY());
    MidX = static_cast<int16_t>(MaxX / 2);
    MidY = static_cast<int16_t>(MaxY / 2);
    MaxColor = static_cast<int16_t>(GetMaxColor());
    if (input::g.MousePresent) {
        NoteVideoMode();
        SetMouseWindow(0, 0, MaxX, MaxY);
    }
}

void LeaveGraphics() {
    if (IsTextMode(BiosVideoMode())) return;
    CloseGraph();
    pc::Regs r;
    r.ax = StartVideoMode;  // INT 10h function 00h: set video mode
    pc::Intr(0x10, r);
    if (input::g.MousePresent) NoteVideoMode();
}

void AdapterName(std::string& text) {
    text = "unknown";
    for (const AdapterEntry& e : kAdapterNames)
        if (e.driver == GraphDriver) text = e.name;
}

std::string AdapterName() {
    std::string s;
    AdapterName(s);
    return s;
}
