// sdl_layout_test.cpp: the picture's place in the window and the pointer's way back.
#ifdef JIGSAW_HAVE_SDL
#include "backends/sdl/sdl_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using sdlhost::OutputToScreen;
using sdlhost::PictureRect;
using sdlhost::Rect;

struct RectCase {
    const char* what;
    int outW, outH, srcW, srcH;
    bool aspect, integer;
    Rect expected;
};

const RectCase kRects[] = {
    {"350 lines fill a 4:3 window", 640, 480, 640, 350, true, false, {0, 0, 640, 480}},
    {"350 lines without the stretch", 640, 480, 640, 350, false, false, {0, 65, 640, 350}},
    {"480 lines twice over", 1280, 960, 640, 480, true, false, {0, 0, 1280, 960}},
    {"wide window: bars left and right", 1200, 600, 640, 350, true, false, {200, 0, 800, 600}},
    {"tall window: bars above and below", 800, 1000, 640, 480, true, false, {0, 200, 800, 600}},
    {"odd sizes round to the nearest", 1001, 601, 640, 480, true, false, {100, 0, 801, 601}},
    {"full-screen 16:10", 1600, 1000, 640, 350, true, false, {133, 0, 1333, 1000}},
    {"text screen is 4:3 too", 1600, 1000, 640, 400, true, false, {133, 0, 1333, 1000}},
    {"integer: largest whole multiple", 1600, 1000, 640, 480, true, true, {160, 20, 1280, 960}},
    {"integer: 350 lines as multiples of 4:3", 1600, 1000, 640, 350, true, true, {160, 20, 1280, 960}},
    {"integer without stretch", 1600, 1000, 640, 350, false, true, {160, 150, 1280, 700}},
    {"integer in a window too small falls back to fit", 500, 400, 640, 480, true, true, {0, 12, 500, 375}},
    {"smaller than the screen: shrinks", 320, 240, 640, 480, true, false, {0, 0, 320, 240}},
    {"no window yet", 0, 0, 640, 480, true, false, {0, 0, 0, 0}},
};

TEST(SdlLayout, PictureRectangleForWindowAndMode) {
    for (const RectCase& c : kRects) {
        SCOPED_TRACE(c.what);
        const Rect r = PictureRect(c.outW, c.outH, c.srcW, c.srcH, c.aspect, c.integer);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
        // Whatever the window, the picture stays inside it.
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, c.outW);
        EXPECT_LE(r.y + r.h, c.outH);
    }
}

struct PointCase {
    const char* what;
    Rect picture;
    int srcW, srcH, ox, oy;
    bool inside;
    int sx, sy;
};

const PointCase kPoints[] = {
    {"top left corner", {200, 0, 800, 600}, 640, 350, 200, 0, true, 0, 0},
    {"bottom right corner", {200, 0, 800, 600}, 640, 350, 999, 599, true, 639, 349},
    {"centre", {200, 0, 800, 600}, 640, 350, 600, 300, true, 320, 175},
    {"left bar", {200, 0, 800, 600}, 640, 350, 199, 300, false, -1, 175},
    {"right bar", {200, 0, 800, 600}, 640, 350, 1000, 300, false, 640, 175},
    {"far in the left bar", {200, 0, 800, 600}, 640, 350, 0, 300, false, -160, 175},
    {"above the picture", {0, 65, 640, 350}, 640, 350, 10, 64, false, 10, -1},
    {"below the picture", {0, 65, 640, 350}, 640, 350, 10, 415, false, 10, 350},
    {"twice the size: halves", {0, 0, 1280, 960}, 640, 480, 1279, 958, true, 639, 479},
    {"twice the size: odd pixel", {0, 0, 1280, 960}, 640, 480, 3, 5, true, 1, 2},
    {"shrunk to half", {0, 0, 320, 240}, 640, 480, 1, 1, true, 3, 3},
};

TEST(SdlLayout, OutputPixelToScreenPixel) {
    for (const PointCase& c : kPoints) {
        SCOPED_TRACE(c.what);
        int sx = 0, sy = 0;
        EXPECT_EQ(OutputToScreen(c.picture, c.srcW, c.srcH, c.ox, c.oy, sx, sy), c.inside);
        EXPECT_EQ(sx, c.sx);
        EXPECT_EQ(sy, c.sy);
    }
}

TEST(SdlLayout, EveryScreenPixelIsReachableAndInOrder) {
    // The stretched 350-line mode maps 480 rows onto 350 unevenly: no screen row may be
    // skipped (the pointer could never reach it) and none may come back (jitter).
    const Rect picture = PictureRect(1333, 1000, 640, 350, true, false);
    for (int axis = 0; axis < 2; ++axis) {
        const int span = axis == 0 ? picture.w : picture.h;
        const int src = axis == 0 ? 640 : 350;
        int last = -1;
        for (int o = 0; o < span; ++o) {
            int sx = 0, sy = 0;
            ASSERT_TRUE(OutputToScreen(picture, 640, 350, picture.x + (axis == 0 ? o : 0),
                                       picture.y + (axis == 1 ? o : 0), sx, sy));
            const int s = axis == 0 ? sx : sy;
            ASSERT_TRUE(s == last || s == last + 1) << "axis " << axis << " at " << o;
            last = s;
        }
        EXPECT_EQ(last, src - 1);
    }
}

TEST(SdlLayout, ScaledPictureShowsAtEachPixelWhatAClickThereMapsTo) {
    // Sizes where the sampling points fall exactly on pixel edges (5/4, 12/7) as well as
    // shrinking and whole multiples.
    const int sizes[][4] = {{640, 350, 800, 600},
                            {640, 350, 1333, 1000},
                            {640, 480, 1280, 960},
                            {640, 400, 333, 250},
                            {7, 3, 20, 11}};
    for (const auto& z : sizes) {
        const int sw = z[0], sh = z[1], dw = z[2], dh = z[3];
        SCOPED_TRACE(std::to_string(sw) + "x" + std::to_string(sh) + " to " + std::to_string(dw) + "x" +
                     std::to_string(dh));
        std::vector<uint32_t> src(static_cast<size_t>(sw * sh));
        for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint32_t>(i);
        const int pitch = dw + 3;  // rows padded, as a locked texture may be
        std::vector<uint32_t> dst(static_cast<size_t>(pitch * dh), 0xDEADBEEFu);
        sdlhost::ScaleNearest(src.data(), sw, sh, dst.data(), dw, dh, pitch);
        const Rect picture{0, 0, dw, dh};
        for (int y = 0; y < dh; ++y) {
            for (int x = 0; x < dw; ++x) {
                int sx = 0, sy = 0;
                ASSERT_TRUE(OutputToScreen(picture, sw, sh, x, y, sx, sy));
                ASSERT_EQ(dst[static_cast<size_t>(y * pitch + x)], static_cast<uint32_t>(sy * sw + sx))
                    << x << "," << y;
            }
            for (int x = dw; x < pitch; ++x) ASSERT_EQ(dst[static_cast<size_t>(y * pitch + x)], 0xDEADBEEFu);
        }
    }
}

TEST(SdlLayout, RedrawnPartCoversEveryPixelShowingAChangedScreenPixel) {
    // A pointer moved by a pixel, a changed screen corner, a whole row: whatever changed must
    // be redrawn, or an old pointer stays behind on the window.
    const int sizes[][4] = {
        {640, 350, 800, 600}, {640, 350, 1333, 1000}, {640, 480, 500, 375}, {640, 400, 1280, 800}};
    const Rect changes[] = {
        {300, 100, 17, 16}, {0, 0, 1, 1}, {639, 349, 1, 1}, {0, 200, 640, 1}, {5, 7, 3, 2}};
    for (const auto& z : sizes) {
        const int sw = z[0], sh = z[1], dw = z[2], dh = z[3];
        for (const Rect& c : changes) {
            SCOPED_TRACE(std::to_string(dw) + "x" + std::to_string(dh) + " change at " + std::to_string(c.x) +
                         "," + std::to_string(c.y));
            const Rect part = sdlhost::ChangedOutput(dw, dh, sw, sh, c);
            EXPECT_GE(part.x, 0);
            EXPECT_GE(part.y, 0);
            EXPECT_LE(part.x + part.w, dw);
            EXPECT_LE(part.y + part.h, dh);
            const Rect picture{0, 0, dw, dh};
            for (int y = 0; y < dh; ++y) {
                for (int x = 0; x < dw; ++x) {
                    int sx = 0, sy = 0;
                    OutputToScreen(picture, sw, sh, x, y, sx, sy);
                    const bool shows = sx >= c.x && sx < c.x + c.w && sy >= c.y && sy < c.y + c.h;
                    const bool inside =
                        x >= part.x && x < part.x + part.w && y >= part.y && y < part.y + part.h;
                    if (shows) {
                        ASSERT_TRUE(inside) << x << "," << y;
                    }
                }
            }
            // And it stays small: a few pixels of slack, not the whole picture.
            EXPECT_LE(part.w, c.w * dw / sw + 4);
            EXPECT_LE(part.h, c.h * dh / sh + 4);
        }
    }
    EXPECT_EQ(sdlhost::ChangedOutput(800, 600, 640, 350, Rect{}).w, 0);
}

TEST(SdlLayout, PartialScaleTouchesOnlyItsPart) {
    std::vector<uint32_t> src(64 * 35);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint32_t>(i);
    std::vector<uint32_t> whole(80 * 60), part(80 * 60, 0xDEADBEEFu);
    sdlhost::ScaleNearest(src.data(), 64, 35, whole.data(), 80, 60, 80);
    const Rect r{10, 20, 30, 15};
    sdlhost::ScaleNearestPart(src.data(), 64, 35, part.data(), 80, 60, 80, r);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            const uint32_t got = part[static_cast<size_t>(y * 80 + x)];
            ASSERT_EQ(got, inside ? whole[static_cast<size_t>(y * 80 + x)] : 0xDEADBEEFu) << x << "," << y;
        }
    }
    // A part reaching past the edges is clipped, not written beyond them.
    std::vector<uint32_t> small(20 * 10, 0);
    sdlhost::ScaleNearestPart(src.data(), 64, 35, small.data(), 20, 10, 20, Rect{-5, -5, 100, 100});
    for (uint32_t v : small) ASSERT_LT(v, src.size());
}

// The ink (white = 1) along one output row or column, between output pixels from and to.
double Ink(const std::vector<uint32_t>& out, int dw, bool alongRow, int line, int from, int to) {
    double sum = 0;
    for (int i = from; i < to; ++i) {
        const size_t at = alongRow
                              ? static_cast<size_t>(line) * static_cast<size_t>(dw) + static_cast<size_t>(i)
                              : static_cast<size_t>(i) * static_cast<size_t>(dw) + static_cast<size_t>(line);
        sum += (out[at] & 0xFFu) / 255.0;
    }
    return sum;
}

TEST(SdlLayout, SharpScalingShowsEveryScreenPixelTheSameSize) {
    // A white line one screen pixel wide on black, at each place along the screen: how much
    // ink it leaves in the window is its width there. Nearest sampling at a factor like 1.77
    // draws it one or two pixels wide; sharp scaling draws every line nearly alike.
    struct Case {
        int srcW, srcH, dstW, dstH;
    };
    const Case cases[] = {
        {640, 350, 1133, 850}, {640, 350, 1333, 1000}, {640, 480, 1000, 750}, {640, 400, 900, 675}};
    for (const Case& c : cases) {
        for (bool alongRow : {true, false}) {
            const int src = alongRow ? c.srcW : c.srcH, dst = alongRow ? c.dstW : c.dstH;
            SCOPED_TRACE(std::to_string(src) + " to " + std::to_string(dst));
            double sharpMin = 1e9, sharpMax = 0, nearestMin = 1e9, nearestMax = 0;
            for (int at = 40; at < src - 40; at += 3) {
                std::vector<uint32_t> picture(static_cast<size_t>(c.srcW) * static_cast<size_t>(c.srcH),
                                              0xFF000000u);
                for (int i = 0; i < (alongRow ? c.srcH : c.srcW); ++i) {
                    const int x = alongRow ? at : i, y = alongRow ? i : at;
                    picture[static_cast<size_t>(y) * static_cast<size_t>(c.srcW) + static_cast<size_t>(x)] =
                        0xFFFFFFFFu;
                }
                std::vector<uint32_t> sharp(static_cast<size_t>(c.dstW) * static_cast<size_t>(c.dstH));
                std::vector<uint32_t> nearest(sharp.size());
                const Rect all{0, 0, c.dstW, c.dstH};
                sdlhost::ScaleSharpPart(picture.data(), c.srcW, c.srcH, sharp.data(), c.dstW, c.dstH, c.dstW,
                                        all);
                sdlhost::ScaleNearestPart(picture.data(), c.srcW, c.srcH, nearest.data(), c.dstW, c.dstH,
                                          c.dstW, all);
                const int middle = (alongRow ? c.dstH : c.dstW) / 2;
                const double s = Ink(sharp, c.dstW, alongRow, middle, 0, dst);
                const double n = Ink(nearest, c.dstW, alongRow, middle, 0, dst);
                sharpMin = std::min(sharpMin, s);
                sharpMax = std::max(sharpMax, s);
                nearestMin = std::min(nearestMin, n);
                nearestMax = std::max(nearestMax, n);
            }
            const double width = static_cast<double>(dst) / src;
            // Sampling the softened edge still varies a little (a tenth of a pixel or so).
            EXPECT_LE(sharpMax - sharpMin, 0.3);
            EXPECT_NEAR((sharpMax + sharpMin) / 2, width, 0.1);
            // The fault it mends, where the factor is not whole.
            if (dst % src != 0) {
                EXPECT_GE(nearestMax - nearestMin, 0.99);
            }
        }
    }
}

TEST(SdlLayout, SharpScalingKeepsFlatColoursAndWholeFactorsExact) {
    // Inside a flat area nothing is blended, and at a whole factor sharp is plain nearest.
    std::vector<uint32_t> src(64 * 35);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    for (const auto& [dw, dh] : {std::pair{128, 70}, std::pair{192, 105}, std::pair{64, 35}}) {
        std::vector<uint32_t> sharp(static_cast<size_t>(dw * dh)), nearest(sharp.size());
        sdlhost::ScaleSharpPart(src.data(), 64, 35, sharp.data(), dw, dh, dw, Rect{0, 0, dw, dh});
        sdlhost::ScaleNearest(src.data(), 64, 35, nearest.data(), dw, dh, dw);
        EXPECT_EQ(sharp, nearest) << dw << "x" << dh;
    }
    const std::vector<uint32_t> flat(64 * 35, 0xFF123456u);
    std::vector<uint32_t> out(151 * 97);
    sdlhost::ScaleSharpPart(flat.data(), 64, 35, out.data(), 151, 97, 151, Rect{0, 0, 151, 97});
    for (uint32_t v : out) ASSERT_EQ(v, 0xFF123456u);
}

TEST(SdlLayout, SharpRedrawOfAChangeGrownByOnePixelCoversEverythingItAffects) {
    // The host redraws ChangedOutput of the changed screen pixels grown by one each side: it
    // must hold every window pixel whose blend the change altered, and a redraw of just that
    // part must give the picture a full redraw gives.
    const int sizes[][4] = {
        {640, 350, 1133, 850}, {640, 350, 1333, 1000}, {640, 480, 500, 375}, {64, 35, 150, 97}};
    for (const auto& z : sizes) {
        const int sw = z[0], sh = z[1], dw = z[2], dh = z[3];
        std::vector<uint32_t> before(static_cast<size_t>(sw * sh));
        for (size_t i = 0; i < before.size(); ++i)
            before[i] = 0xFF000000u | static_cast<uint32_t>(i * 40503u);
        for (const Rect& c : {Rect{sw / 2, sh / 3, 5, 4}, Rect{0, 0, 1, 1}, Rect{sw - 1, sh - 1, 1, 1}}) {
            SCOPED_TRACE(std::to_string(dw) + "x" + std::to_string(dh) + " change at " + std::to_string(c.x));
            std::vector<uint32_t> after = before;
            for (int y = c.y; y < c.y + c.h; ++y) {
                for (int x = c.x; x < c.x + c.w; ++x) after[static_cast<size_t>(y * sw + x)] ^= 0x00FFFFFFu;
            }
            std::vector<uint32_t> old(static_cast<size_t>(dw * dh)), full(old.size());
            sdlhost::ScaleSharpPart(before.data(), sw, sh, old.data(), dw, dh, dw, Rect{0, 0, dw, dh});
            sdlhost::ScaleSharpPart(after.data(), sw, sh, full.data(), dw, dh, dw, Rect{0, 0, dw, dh});
            Rect grown{std::max(0, c.x - 1), std::max(0, c.y - 1), 0, 0};
            grown.w = std::min(sw, c.x + c.w + 1) - grown.x;
            grown.h = std::min(sh, c.y + c.h + 1) - grown.y;
            const Rect part = sdlhost::ChangedOutput(dw, dh, sw, sh, grown);
            std::vector<uint32_t> patched = old;
            sdlhost::ScaleSharpPart(after.data(), sw, sh, patched.data(), dw, dh, dw, part);
            ASSERT_EQ(patched, full);
        }
    }
}

TEST(SdlLayout, ProgramSetPointerGoesToAWindowPixelThatMapsBack) {
    // When the program moves the mouse itself the host pointer is put on the middle of that
    // screen pixel; the next report from there must name the same pixel, or it would creep.
    const Rect pictures[] = {
        PictureRect(1600, 1000, 640, 350, true, false), PictureRect(1000, 600, 640, 350, true, false),
        PictureRect(640, 480, 640, 480, true, false), PictureRect(1600, 1000, 640, 480, true, true)};
    for (const Rect& p : pictures) {
        const int srcH = p.h == 960 || p.h == 480 ? 480 : 350;
        for (int sy = 0; sy < srcH; sy += 3) {
            for (int sx = 0; sx < 640; sx += 7) {
                int ox = 0, oy = 0, bx = 0, by = 0;
                sdlhost::ScreenToOutput(p, 640, srcH, sx, sy, ox, oy);
                ASSERT_TRUE(OutputToScreen(p, 640, srcH, ox, oy, bx, by));
                ASSERT_EQ(bx, sx);
                ASSERT_EQ(by, sy);
            }
        }
    }
}

TEST(SdlLayout, EmptyPictureMapsNothing) {
    int sx = 0, sy = 0;
    EXPECT_FALSE(OutputToScreen(Rect{}, 640, 480, 0, 0, sx, sy));
}

}  // namespace
#endif
