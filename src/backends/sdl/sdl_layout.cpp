// sdl_layout.cpp: letterbox, aspect and the pointer's way back, as plain arithmetic.
#include "backends/sdl/sdl_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace sdlhost {
namespace {

// Floor division for a possibly negative numerator and a positive denominator.
int64_t FloorDiv(int64_t n, int64_t d) {
    int64_t q = n / d;
    if ((n % d != 0) && (n < 0)) --q;
    return q;
}

// The centre of output pixel o, scaled from the picture's span to the screen's, rounded down.
int Sample(int o, int origin, int span, int src) {
    return static_cast<int>(
        FloorDiv((2 * static_cast<int64_t>(o - origin) + 1) * src, 2 * static_cast<int64_t>(span)));
}

// The output pixels a scaler draws, x0 <= x < x1 and y0 <= y < y1: `part` clipped to the
// output, none when there is nothing to draw from or into.
struct Span {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Span DrawnPart(const uint32_t* src, int srcW, int srcH, const uint32_t* dst, int dstW, int dstH, int dstPitch,
               const Rect& part) {
    if (src == nullptr || dst == nullptr || srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0 ||
        dstPitch < dstW)
        return {};
    return {std::max(part.x, 0), std::max(part.y, 0), std::min(part.x + part.w, dstW),
            std::min(part.y + part.h, dstH)};
}

}  // namespace

void DisplaySize(int srcW, int srcH, bool aspect, int& dispW, int& dispH) {
    dispW = srcW;
    dispH = srcH;
    if (aspect && srcW > 0 && static_cast<int64_t>(srcH) * 4 != static_cast<int64_t>(srcW) * 3)
        dispH = srcW * 3 / 4;
}

Rect PictureRect(int outW, int outH, int srcW, int srcH, bool aspect, bool integerScale) {
    Rect r;
    if (outW <= 0 || outH <= 0 || srcW <= 0 || srcH <= 0) return r;
    int dw = 0, dh = 0;
    DisplaySize(srcW, srcH, aspect, dw, dh);
    const int k = std::min(outW / dw, outH / dh);
    if (integerScale && k >= 1) {
        r.w = dw * k;
        r.h = dh * k;
    } else if (static_cast<int64_t>(outW) * dh <= static_cast<int64_t>(outH) * dw) {
        r.w = outW;  // the width limits: bars above and below
        r.h = static_cast<int>(std::min<int64_t>(outH, (static_cast<int64_t>(outW) * dh + dw / 2) / dw));
    } else {
        r.h = outH;  // the height limits: bars left and right
        r.w = static_cast<int>(std::min<int64_t>(outW, (static_cast<int64_t>(outH) * dw + dh / 2) / dh));
    }
    r.w = std::max(r.w, 1);
    r.h = std::max(r.h, 1);
    r.x = (outW - r.w) / 2;
    r.y = (outH - r.h) / 2;
    return r;
}

bool OutputToScreen(const Rect& picture, int srcW, int srcH, int ox, int oy, int& sx, int& sy) {
    if (picture.w <= 0 || picture.h <= 0) {
        sx = sy = -1;
        return false;
    }
    sx = Sample(ox, picture.x, picture.w, srcW);
    sy = Sample(oy, picture.y, picture.h, srcH);
    return sx >= 0 && sx < srcW && sy >= 0 && sy < srcH;
}

void ScreenToOutput(const Rect& picture, int srcW, int srcH, int sx, int sy, int& ox, int& oy) {
    if (srcW <= 0 || srcH <= 0) {
        ox = picture.x;
        oy = picture.y;
        return;
    }
    ox = picture.x + static_cast<int>(FloorDiv((2 * static_cast<int64_t>(sx) + 1) * picture.w,
                                               2 * static_cast<int64_t>(srcW)));
    oy = picture.y + static_cast<int>(FloorDiv((2 * static_cast<int64_t>(sy) + 1) * picture.h,
                                               2 * static_cast<int64_t>(srcH)));
}

void ScaleNearestPart(const uint32_t* src, int srcW, int srcH, uint32_t* dst, int dstW, int dstH,
                      int dstPitch, const Rect& part) {
    const auto [x0, y0, x1, y1] = DrawnPart(src, srcW, srcH, dst, dstW, dstH, dstPitch, part);
    if (x0 >= x1 || y0 >= y1) return;
    std::vector<int> column(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x)
        column[static_cast<size_t>(x - x0)] = std::clamp(Sample(x, 0, dstW, srcW), 0, srcW - 1);
    int lastRow = -1;
    for (int y = y0; y < y1; ++y) {
        const int sy = std::clamp(Sample(y, 0, dstH, srcH), 0, srcH - 1);
        uint32_t* line =
            dst + static_cast<size_t>(y) * static_cast<size_t>(dstPitch) + static_cast<size_t>(x0);
        if (sy == lastRow) {  // a screen row shown twice: copy the one just made
            std::memcpy(line, line - dstPitch, static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
            continue;
        }
        const uint32_t* from = src + static_cast<size_t>(sy) * static_cast<size_t>(srcW);
        for (int x = 0; x < x1 - x0; ++x) line[x] = from[column[static_cast<size_t>(x)]];
        lastRow = sy;
    }
}

namespace {

// One output column (or row) of sharp scaling: the two screen pixels it blends and the second
// one's weight, 0..256.
struct Tap {
    int first = 0, second = 0;
    uint32_t weight = 0;
};

Tap SharpTap(int o, int dst, int src) {
    const int64_t k = std::max<int64_t>(1, dst / src);  // the whole factor
    const int64_t big = k * src;                        // the size scaled up by it
    // The centre of output pixel o in the scaled-up picture's pixels, less a half: between
    // the centres of pixels i and i + 1, at i + f. In 1/256 of a pixel.
    const int64_t u =
        FloorDiv((2 * static_cast<int64_t>(o) + 1) * big * 256, 2 * static_cast<int64_t>(dst)) - 128;
    Tap t;
    if (u <= 0) {
        t.first = t.second = 0;
        return t;
    }
    const int64_t i = u / 256;
    if (i >= big - 1) {
        t.first = t.second = src - 1;
        return t;
    }
    t.first = static_cast<int>(i / k);
    t.second = static_cast<int>((i + 1) / k);
    t.weight = t.first == t.second ? 0 : static_cast<uint32_t>(u % 256);
    return t;
}

// a and b mixed, b with weight w of 256. Alpha is kept opaque.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    if (w == 0 || a == b) return a;
    const uint32_t v = 256 - w;
    const uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const uint32_t g = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
    return 0xFF000000u | rb | g;
}

}  // namespace

void ScaleSharpPart(const uint32_t* src, int srcW, int srcH, uint32_t* dst, int dstW, int dstH, int dstPitch,
                    const Rect& part) {
    const auto [x0, y0, x1, y1] = DrawnPart(src, srcW, srcH, dst, dstW, dstH, dstPitch, part);
    if (x0 >= x1 || y0 >= y1) return;
    const auto n = static_cast<size_t>(x1 - x0);
    std::vector<Tap> column(n);
    for (int x = x0; x < x1; ++x) column[static_cast<size_t>(x - x0)] = SharpTap(x, dstW, srcW);
    // Screen rows blended across: two kept, since neighbouring output rows share them.
    std::vector<uint32_t> across[2] = {std::vector<uint32_t>(n), std::vector<uint32_t>(n)};
    int rowOf[2] = {-1, -1};
    // Screen row sy blended across, made in the slot that does not hold row `keep`.
    auto blendedRow = [&](int sy, int keep) -> const uint32_t* {
        for (size_t k = 0; k < 2; ++k) {
            if (rowOf[k] == sy) return across[k].data();
        }
        const size_t slot = rowOf[0] == keep ? 1 : 0;
        const uint32_t* from = src + static_cast<size_t>(sy) * static_cast<size_t>(srcW);
        for (size_t x = 0; x < n; ++x) {
            const Tap& t = column[x];
            across[slot][x] = Mix(from[t.first], from[t.second], t.weight);
        }
        rowOf[slot] = sy;
        return across[slot].data();
    };
    for (int y = y0; y < y1; ++y) {
        const Tap r = SharpTap(y, dstH, srcH);
        uint32_t* line =
            dst + static_cast<size_t>(y) * static_cast<size_t>(dstPitch) + static_cast<size_t>(x0);
        const uint32_t* top = blendedRow(r.first, -1);
        if (r.weight == 0) {
            std::memcpy(line, top, n * sizeof(uint32_t));
            continue;
        }
        const uint32_t* bottom = blendedRow(r.second, r.first);
        for (size_t x = 0; x < n; ++x) line[x] = Mix(top[x], bottom[x], r.weight);
    }
}

void ScaleNearest(const uint32_t* src, int srcW, int srcH, uint32_t* dst, int dstW, int dstH, int dstPitch) {
    ScaleNearestPart(src, srcW, srcH, dst, dstW, dstH, dstPitch, Rect{0, 0, dstW, dstH});
}

Rect ChangedOutput(int dstW, int dstH, int srcW, int srcH, const Rect& changed) {
    if (dstW <= 0 || dstH <= 0 || srcW <= 0 || srcH <= 0 || changed.w <= 0 || changed.h <= 0) return {};
    // Output pixel o shows screen pixel floor((o + 1/2) * src / dst): the screen span [a, b)
    // is shown from about a * dst / src to b * dst / src; one pixel more each side covers
    // the rounding.
    auto from = [](int a, int dst, int src) {
        return static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(a) * dst / src - 1));
    };
    auto to = [](int b, int dst, int src) {
        return static_cast<int>(std::min<int64_t>(dst, (static_cast<int64_t>(b) * dst + src - 1) / src + 1));
    };
    Rect r;
    r.x = from(changed.x, dstW, srcW);
    r.y = from(changed.y, dstH, srcH);
    r.w = std::max(0, to(changed.x + changed.w, dstW, srcW) - r.x);
    r.h = std::max(0, to(changed.y + changed.h, dstH, srcH) - r.y);
    return r;
}

}  // namespace sdlhost
