// graph.h: the BGI-style graphics library over the machine's display planes.
#pragma once

#include <cstdint>
#include <string>

// Drivers (DetectGraph, InitGraph).
enum : int16_t {
    Detect = 0,
    CGA = 1,
    MCGA = 2,
    EGA = 3,
    EGA64 = 4,
    EGAMono = 5,
    IBM8514 = 6,
    HercMono = 7,
    ATT400 = 8,
    VGA = 9,
    PC3270 = 10
};
// Modes of the EGA and VGA drivers.
enum : int16_t { EGALo = 0, EGAHi = 1, VGALo = 0, VGAMed = 1, VGAHi = 2 };
// GraphResult codes.
enum : int16_t {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grNoLoadMem = -5,
    grNoScanMem = -6,
    grNoFloodMem = -7,
    grFontNotFound = -8,
    grNoFontMem = -9,
    grInvalidMode = -10,
    grError = -11,
    grIOerror = -12,
    grInvalidFont = -13,
    grInvalidFontNum = -14,
    grInvalidVersion = -18
};
enum : int16_t { CopyPut = 0, XORPut = 1, OrPut = 2, AndPut = 3, NotPut = 4 };  // PutImage, SetWriteMode
enum : int16_t { NormalPut = 0 };
enum : int16_t { LeftText = 0, CenterText = 1, RightText = 2, BottomText = 0, TopText = 2 };
enum : int16_t { DefaultFont = 0, HorizDir = 0 };
enum : int16_t { EmptyFill = 0, SolidFill = 1, UserFill = 12 };

// A palette: a count byte, then that many EGA colours (0..63, -1 = leave the register).
// Count 16 everywhere but the blanker's all-black record (17: the border too).
struct PaletteRecord {
    uint8_t count = 16;
    int8_t colors[17] = {};
};

struct TextSettingsType {
    int16_t font = 0, direction = 0, charsize = 1, horiz = 0, vert = 2;
};

using FillPatternType = uint8_t[8];

void DetectGraph(int16_t& driver, int16_t& mode);
int16_t RegisterBGIdriver(const void* driver);
void InitGraph(int16_t& driver, int16_t& mode, const std::string& path);
int16_t GraphResult();  // the code of the last operation that can fail, then reset to grOk
std::string GraphErrorMsg(int16_t code);
int16_t GetGraphMode();
void CloseGraph();
int GetMaxX();
int GetMaxY();
int GetMaxColor();

void SetActivePage(int page);
void SetVisualPage(int page);
void SetWriteMode(int mode);  // 0 copy, 1 XOR: Line, LineRel, Rectangle
void SetColor(int colour);
int GetColor();
void SetFillStyle(int pattern, int colour);
void SetFillPattern(const FillPatternType& pattern, int colour);
void SetTextStyle(int font, int direction, int size);
void SetTextJustify(int horiz, int vert);
void GetTextSettings(TextSettingsType& settings);
int TextWidth(const std::string& s);
int TextHeight(const std::string& s);
void OutTextXY(int x, int y, const std::string& s);

void ClearDevice();
void Bar(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);
void Line(int x1, int y1, int x2, int y2);
void MoveTo(int x, int y);
void MoveRel(int dx, int dy);
void LineRel(int dx, int dy);
int GetX();
int GetY();
void PutPixel(int x, int y, int colour);
int GetPixel(int x, int y);
void FloodFill(int x, int y, int border);

// Bytes GetImage needs for the block (inclusive corners); 0 when it would need over 65520.
uint32_t ImageSize(int x1, int y1, int x2, int y2);
// Bytes of any block's buffer, without the 65520 limit (the layout is the same).
uint32_t ImageBytes(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, void* buffer);
void PutImage(int x, int y, const void* buffer, int mode);

void SetAllPalette(const PaletteRecord& palette);
void GetPalette(PaletteRecord& palette);
void GetDefaultPalette(PaletteRecord& palette);
