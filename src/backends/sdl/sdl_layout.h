// sdl_layout.h: where the picture sits in the window, and window pixels back to screen pixels.
#pragma once

#include <cstdint>

namespace sdlhost {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

// The size the screen is shown at before scaling: with `aspect`, any mode that is not 4:3 in
// square pixels (the 350-line mode, text) is shown as 4:3 (640 x 480 for a 640-wide screen).
void DisplaySize(int srcW, int srcH, bool aspect, int& dispW, int& dispH);

// The picture's rectangle in an output of outW x outH pixels, centred, bars around it.
// Fit: the largest that fits with the display's proportions. Integer: the largest whole
// multiple of the display size that fits (the fit when not even one does).
Rect PictureRect(int outW, int outH, int srcW, int srcH, bool aspect, bool integerScale);

// The screen pixel that nearest sampling shows at output pixel (ox, oy). `sx`, `sy` are set
// in any case (they lie outside the screen for a point in the bars); true inside the picture.
bool OutputToScreen(const Rect& picture, int srcW, int srcH, int ox, int oy, int& sx, int& sy);

// The output pixel at the middle of screen pixel (sx, sy): where the host's pointer goes when
// the program moves the mouse itself. OutputToScreen takes it back to (sx, sy).
void ScreenToOutput(const Rect& picture, int srcW, int srcH, int sx, int sy, int& ox, int& oy);

// Scales `src` (srcW x srcH) to dstW x dstH by the very rule OutputToScreen uses, so that a
// click lands on the pixel it was shown on, whatever the display would have done. Rows of
// `dst` are `dstPitch` pixels apart. The Part form fills only `part` (in dst's coordinates,
// clipped to it) and leaves every other pixel alone.
void ScaleNearest(const uint32_t* src, int srcW, int srcH, uint32_t* dst, int dstW, int dstH, int dstPitch);
void ScaleNearestPart(const uint32_t* src, int srcW, int srcH, uint32_t* dst, int dstW, int dstH,
                      int dstPitch, const Rect& part);

// Sharp scaling: `src` is first scaled up by the largest whole factor that fits in dstW x
// dstH (for each direction on its own, at least 1) with nearest sampling, then to dstW x dstH
// with linear filtering. Every screen pixel is shown the same size; only its edges are
// blended with the neighbour's. Same arguments as ScaleNearestPart; a screen pixel changes
// the picture only within one pixel of where nearest sampling shows it, plus its blended edge
// (ChangedOutput of the change grown by one screen pixel each side covers it).
void ScaleSharpPart(const uint32_t* src, int srcW, int srcH, uint32_t* dst, int dstW, int dstH, int dstPitch,
                    const Rect& part);

// The part of a dstW x dstH picture that shows the screen pixels of `changed` (screen
// coordinates): every picture pixel whose screen pixel lies in `changed` is inside it.
Rect ChangedOutput(int dstW, int dstH, int srcW, int srcH, const Rect& changed);

}  // namespace sdlhost
