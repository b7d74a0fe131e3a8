// graph.cpp: the graphics library's modes, pages, settings, palettes and error texts.
#include "picture/graph.h"

#include <cstring>

#include "picture/graph_internal.h"
#include "platform/machine.h"

namespace graphlib {
pc::MachineRecord<State> g;
}  // namespace graphlib

using graphlib::g;

namespace {

// Indexed by colour number; each value is the 6-bit colour for that palette register. Colour 6,
// for instance, is loaded with 20.
constexpr int8_t kDefaultColours[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

struct ErrorEntry {
    int16_t code;
    const char* text;
};
constexpr ErrorEntry kErrorTexts[] = {
    {grOk, "No error"},
    {grNoInitGraph, "Graphics have not been started"},
    {grNotDetected, "No suitable display adapter was found"},
    {grFileNotFound, "The display driver could not be found"},
    {grInvalidDriver, "This display driver cannot be used"},
    {grNoLoadMem, "Not enough memory for the display driver"},
    {grNoScanMem, "Not enough memory for scan filling"},
    {grNoFloodMem, "Not enough memory for flood filling"},
    {grFontNotFound, "The font could not be found"},
    {grNoFontMem, "Not enough memory for the font"},
    {grInvalidMode, "The display adapter cannot show this graphics mode"},
    {grError, "Graphics operation failed"},
    {grIOerror, "Graphics input/output failed"},
    {grInvalidFont, "The font cannot be used"},
    {grInvalidFontNum, "There is no font of that number"},
    {grInvalidVersion, "The display driver is of the wrong version"},
};

struct AdapterEntry {
    pc::Adapter adapter;
    int16_t driver;
    int16_t mode;  // the best mode of that driver
};
// DetectGraph looks adapters up here. The table names more drivers than InitGraph accepts: a CGA
// is detected, but starting it ends in grInvalidDriver.
constexpr AdapterEntry kAdapters[] = {
    {pc::Adapter::VGA, VGA, VGAHi},       {pc::Adapter::EGA, EGA, EGAHi},
    {pc::Adapter::CGA, CGA, 4},           {pc::Adapter::MCGA, MCGA, 5},
    {pc::Adapter::Hercules, HercMono, 0}, {pc::Adapter::EGAMono, EGAMono, 3},
    {pc::Adapter::PC3270, PC3270, 0},
};

// There is room for one code only, so a later failure replaces an earlier one that GraphResult has
// not yet fetched.
void Fail(int16_t code) {
    g.result = code;
}

// One attribute controller register: reading the input status resets the index/data flip-flop.
void WriteAttribute(uint8_t index, uint8_t value) {
    (void)pc::In(0x3DA);
    // Port 0x3C0 takes index and value in turn, so the order matters. An index with bit 5 clear
    // also cuts the display off from the palette, leaving the screen blank until EnableDisplay
    // runs.
    pc::Out(0x3C0, index);
    pc::Out(0x3C0, value);
}

// Index with bit 5 set hands the palette back to the display, which shows again at once.
void EnableDisplay() {
    (void)pc::In(0x3DA);
    pc::Out(0x3C0, 0x20);
}

// The start address is 16 bits wide but its registers hold 8: the high byte goes to register 0x0C,
// the low byte to 0x0D. Offset 0x1234 is sent as 0x12 and 0x34.
void SetDisplayStart(uint16_t offset) {
    pc::Out(0x3D4, 0x0C);
    pc::Out(0x3D5, static_cast<uint8_t>(offset >> 8));
    pc::Out(0x3D4, 0x0D);
    pc::Out(0x3D5, static_cast<uint8_t>(offset & 0xFF));
}

uint16_t PageOffset(int page) {
    return page == 1 ? graphlib::kPage1Offset : 0;
}

}  // namespace

void DetectGraph(int16_t& driver, int16_t& mode) {
    const pc::Adapter adapter = pc::CurrentConfig().adapter;
    // This stands if no table row matches, and being negative it is what InitGraph tests for.
    // GraphResult is not affected by detection alone.
    driver = grNotDetected;
    mode = 0;
    for (const AdapterEntry& e : kAdapters) {
        if (e.adapter == adapter) {
            driver = e.driver;
            mode = e.mode;
        }
    }
}

int16_t RegisterBGIdriver(const void* driver) {
    if (driver == nullptr) {
        Fail(grInvalidDriver);
        return grInvalidDriver;
    }
    return 0;  // the one driver the library carries
}

void InitGraph(int16_t& driver, int16_t& mode, const std::string& path) {
    (void)path;  // the driver is in memory; no file is read
    if (driver == Detect) {
        DetectGraph(driver, mode);
        if (driver < 0) {
            // The driver variable already holds grNotDetected from DetectGraph, so the caller sees
            // the failure there as well as in GraphResult.
            Fail(grNotDetected);
            return;
        }
    }
    const pc::Adapter adapter = pc::CurrentConfig().adapter;
    int16_t code = grOk;
    // The checks run from the general to the particular, and the first that fails names the error:
    // an unknown driver, no fitting adapter, a VGA driver on an EGA, then the mode.
    if (driver != EGA && driver != VGA) {
        code = grInvalidDriver;
    } else if (adapter != pc::Adapter::EGA && adapter != pc::Adapter::VGA) {
        code = grNotDetected;
    } else if (driver == VGA && adapter != pc::Adapter::VGA) {
        code = grInvalidMode;  // an EGA is there, it only cannot give this driver's modes
    } else if (mode != 1 && !(driver == VGA && mode == VGAHi)) {
        // Mode 1, with 350 lines, goes with either driver; VGAHi, with 480, needs the VGA driver.
        code = grInvalidMode;
    }
    if (code != grOk) {
        Fail(code);
        driver = code;
        return;
    }

    pc::Regs r;
    r.ax = mode == 1 ? 0x0010 : 0x0012;  // INT 10h function 00h: set video mode
    pc::Intr(0x10, r);
    // Setting a mode through the BIOS returns no error, so the mode is read back. The plane is
    // tested too, as the clearing below writes through that pointer.
    if (pc::VideoMode() != (mode == 1 ? 0x10 : 0x12) || pc::Plane(0) == nullptr) {
        Fail(grInvalidMode);
        driver = grInvalidMode;
        return;
    }

    // Up to here only the result code in the record has changed, so a refused start leaves the
    // earlier mode, pages and settings standing.
    g.active = true;
    g.driver = driver;
    g.mode = mode;
    g.height = mode == 1 ? 350 : 480;
    // A line takes 80 bytes in each plane: 350 lines make 28000 bytes and fit twice into 64 KB,
    // 480 lines make 38400 and fit once.
    g.pages = mode == 1 ? 2 : 1;
    for (int k = 0; k < graphlib::kPlanes; ++k) std::memset(pc::Plane(k), 0, pc::kPlaneSize);
    g.activePage = 0;
    g.activeOffset = 0;
    g.visualPage = 0;
    SetDisplayStart(0);
    g.colour = 15;
    g.writeMode = CopyPut;
    g.fillStyle = SolidFill;
    g.fillColour = 15;
    std::memset(g.userPattern, 0xFF, sizeof g.userPattern);
    g.text = TextSettingsType{};
    g.cpX = 0;
    g.cpY = 0;
    PaletteRecord defaults;
    GetDefaultPalette(defaults);
    // GetDefaultPalette fills in 16 colours; without the higher count SetAllPalette would stop
    // before entry 16 and leave the border as it was.
    defaults.count = 17;  // the border too
    defaults.colors[16] = 0;
    SetAllPalette(defaults);
    pc::DisplayChanged();
    g.result = grOk;
}

// Fetching the code also clears it: a second call gives grOk, so keep the value if it is needed
// for both a test and GraphErrorMsg.
int16_t GraphResult() {
    const int16_t code = g.result;
    g.result = grOk;
    return code;
}

std::string GraphErrorMsg(int16_t code) {
    for (const ErrorEntry& e : kErrorTexts)
        if (e.code == code) return e.text;
    return "Graphics error " + std::to_string(code);
}

int16_t GetGraphMode() {
    // A negative mode means no start has succeeded yet. CloseGraph does not reset the mode, so
    // after it this still returns the last one.
    if (g.mode < 0) Fail(grNoInitGraph);
    return g.mode;
}

void CloseGraph() {
    // The video mode is left alone: the graphics start-up puts back the mode it found.
    g.active = false;
    g.height = 0;
    g.pages = 0;
}

int GetMaxX() {
    return graphlib::kScreenWidth - 1;
}
int GetMaxY() {
    // Worked out from the mode rather than the stored height, which CloseGraph sets to 0; any mode
    // but VGAHi gives 349.
    return (g.mode == VGAHi ? 480 : 350) - 1;
}
int GetMaxColor() {
    return 15;
}

void SetActivePage(int page) {
    // The 480-line mode has no room for a second page: page 1 would run past display memory.
    if (!graphlib::Ready() || page < 0 || page >= g.pages) {
        Fail(grError);
        return;
    }
    g.activePage = page;
    // Only the target for drawing moves; the screen goes on showing the visual page until
    // SetVisualPage is called.
    g.activeOffset = PageOffset(page);
}

void SetVisualPage(int page) {
    if (!graphlib::Ready() || page < 0 || page >= g.pages) {
        Fail(grError);
        return;
    }
    g.visualPage = page;
    // No pixels are copied: the display simply starts reading at the other page's offset.
    SetDisplayStart(PageOffset(page));
    pc::DisplayChanged();
}

void SetWriteMode(int mode) {
    g.writeMode = (mode == XORPut) ? XORPut : CopyPut;
}
void SetColor(int colour) {
    // Only the low four bits count, so 17 selects colour 1.
    g.colour = colour & 15;
}
int GetColor() {
    return g.colour;
}

void SetFillStyle(int pattern, int colour) {
    // Any other pattern is refused with the old style and colour kept. UserFill brings back the
    // pattern stored last, which is solid until SetFillPattern replaces it.
    if (pattern != EmptyFill && pattern != SolidFill && pattern != UserFill) {
        Fail(grError);
        return;
    }
    g.fillStyle = pattern;
    g.fillColour = colour & 15;
}

void SetFillPattern(const FillPatternType& pattern, int colour) {
    std::memcpy(g.userPattern, pattern, sizeof g.userPattern);
    g.fillStyle = UserFill;
    g.fillColour = colour & 15;
}

void SetTextStyle(int font, int direction, int size) {
    // Only the 8 x 8 font is carried; sizes run from 1 to 10 as in the classic library.
    if (size < 1) size = 1;
    if (size > 10) size = 10;
    // An unknown font is reported but does not stop the call: direction and size still take
    // effect, with the 8 x 8 font.
    if (font != DefaultFont) Fail(grInvalidFontNum);
    g.text.font = DefaultFont;
    g.text.direction = static_cast<int16_t>(direction == 1 ? 1 : HorizDir);
    g.text.charsize = static_cast<int16_t>(size);
}

void SetTextJustify(int horiz, int vert) {
    if (horiz < LeftText || horiz > RightText || vert < BottomText || vert > TopText) {
        Fail(grError);
        return;
    }
    g.text.horiz = static_cast<int16_t>(horiz);
    g.text.vert = static_cast<int16_t>(vert);
}

void GetTextSettings(TextSettingsType& settings) {
    settings = g.text;
}

int TextWidth(const std::string& s) {
    // Computed in 64 bits and capped, so a very long string cannot overflow the result. Three
    // characters at size 2 are 3 * 8 * 2 = 48 pixels wide.
    const int64_t w = static_cast<int64_t>(s.size()) * 8 * g.text.charsize;
    return w > INT32_MAX ? INT32_MAX : static_cast<int>(w);
}
int TextHeight(const std::string& s) {
    (void)s;
    return 8 * g.text.charsize;
}

void MoveTo(int x, int y) {
    g.cpX = x;
    g.cpY = y;
}
void MoveRel(int dx, int dy) {
    // Wraps like the 16-bit original rather than overflowing.
    g.cpX = static_cast<int>(static_cast<int64_t>(g.cpX) + dx);
    g.cpY = static_cast<int>(static_cast<int64_t>(g.cpY) + dy);
}
int GetX() {
    return g.cpX;
}
int GetY() {
    return g.cpY;
}

void SetAllPalette(const PaletteRecord& palette) {
    // Entries 0 to 15 are the colours and 16 is the border; the cap keeps a larger count from
    // reading past them.
    const int count = palette.count > 17 ? 17 : palette.count;
    for (int i = 0; i < count; ++i) {
        const int8_t c = palette.colors[i];
        if (c < 0) continue;  // -1: this register keeps its colour
        const uint8_t colour = static_cast<uint8_t>(c & 0x3F);
        if (i < 16) {
            WriteAttribute(static_cast<uint8_t>(i), colour);
            g.palette.colors[i] = static_cast<int8_t>(colour);
        } else {
            // The border colour goes to the hardware only; it is not recorded, and GetPalette does
            // not return it.
            WriteAttribute(0x11, colour);  // the overscan register: the border
        }
    }
    // This must follow the last register write, since each of those blanks the screen.
    EnableDisplay();
    g.palette.count = 16;
    pc::DisplayChanged();
}

void GetPalette(PaletteRecord& palette) {
    palette = PaletteRecord{};
    palette.count = 16;
    // Taken from the colours SetAllPalette recorded, not read from the adapter, so palette changes
    // made by other means do not show here.
    std::memcpy(palette.colors, g.palette.colors, 16);
}

// Fills in the caller's record only; the screen changes when it is passed to SetAllPalette.
void GetDefaultPalette(PaletteRecord& palette) {
    palette = PaletteRecord{};
    palette.count = 16;
    std::memcpy(palette.colors, kDefaultColours, 16);
}
