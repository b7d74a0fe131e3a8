// grstart.cpp: adapter detection, entering graphics, the screen measures and the way back to text.
#include "picture/grstart.h"

#include "dosutil/dosutil.h"
#include "dosutil/progdir.h"
#include "input/mouse.h"
#include "picture/graph.h"
#include "platform/machine.h"

using picture::g;

namespace {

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
    pc::ExitProc = g.savedExit;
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
    DetectGraph(g.GraphDriver, g.GraphMode);
    g.DetectedDriver = g.GraphDriver;
    g.StartVideoMode = BiosVideoMode();
    g.savedExit = pc::ExitProc;
    pc::ExitProc = GraphicsExit;
}

int16_t RegisterDriver() {
    return RegisterBGIdriver(kEgaVgaDriver);
}

void InitGraphics() {
    InitGraph(g.GraphDriver, g.GraphMode, "");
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
    g.MaxX = static_cast<int16_t>(GetMaxX());
    g.MaxY = static_cast<int16_t>(GetMaxY());
    g.MidX = static_cast<int16_t>(g.MaxX / 2);
    g.MidY = static_cast<int16_t>(g.MaxY / 2);
    g.MaxColor = static_cast<int16_t>(GetMaxColor());
    if (input::g.MousePresent) {
        NoteVideoMode();
        SetMouseWindow(0, 0, g.MaxX, g.MaxY);
    }
}

void LeaveGraphics() {
    if (IsTextMode(BiosVideoMode())) return;
    CloseGraph();
    pc::Regs r;
    r.ax = g.StartVideoMode;  // INT 10h function 00h: set video mode
    pc::Intr(0x10, r);
    if (input::g.MousePresent) NoteVideoMode();
}

void AdapterName(std::string& text) {
    text = "unknown";
    for (const AdapterEntry& e : kAdapterNames)
        if (e.driver == g.GraphDriver) text = e.name;
}

std::string AdapterName() {
    std::string s;
    AdapterName(s);
    return s;
}
