// pcx.h: 16-colour PCX pictures decoded straight into the display planes, and page copies.
#pragma once

#include <cstdint>
#include <string>

#include "dosutil/dosutil.h"  // SetPaletteRegister
#include "picture/graph.h"    // PaletteRecord
#include "picture/state.h"    // picture::g: PictureTarget, PictureLoaded, PictureError, ...

// PictureError values.
// PictureNeedsVga: a picture taller than 350 lines on an adapter without the 480-line mode,
// refused before any mode change.
enum : int16_t { PictureHeaderRefused = 1, PictureNotOpened = 2, PictureNeedsVga = 3 };

constexpr uint16_t kPage1Offset = 0x8000;  // page 1 of the 350-line mode, in each plane
constexpr uint16_t kPageBytes350 = 28000;  // one 350-line page, in each plane

// The display-plane routines' start (nothing to set up; kept for the start order).
void StartDisplayPlanes();
// The picture loader's start: page 0, not loaded, no error, palette count 16.
void StartPictureLoader();

// Decodes the picture into the PictureTarget page, sets its palette and the screen mode its
// height needs. A picture whose data ends early is refused like a bad header (error 1) and
// leaves the display as it was: it is decoded into a scratch copy first.
void LoadPicture(const std::string& name);
// The header's Xmax and Ymax as stored; both 0 when the file cannot be opened.
void GetPictureSize(const std::string& name, int16_t& xMax, int16_t& yMax);
void SelectPicturePage(int page);
void GetPicturePalette(PaletteRecord& palette);
// Copies the 28000 bytes of each plane of page `from` to page `to` (0 or 1).
void CopyPage(int from, int to);
// The planes the adapter lets the processor write now (bit k = plane k), probed at pageStart.
uint8_t ProbePlaneMask(uint16_t pageStart);

// The EGA colour (rgbRGB) of a PCX palette entry.
uint8_t PcxColourToEga(uint8_t red, uint8_t green, uint8_t blue);
