// graph_draw.cpp: pixels, lines, rectangles, bars, flood fill and text on the active page.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "picture/font8x8.h"
#include "picture/graph.h"
#include "picture/graph_internal.h"
#include "platform/machine.h"

using graphlib::g;
using graphlib::kBytesPerLine;
using graphlib::kPlanes;
using graphlib::kScreenWidth;
using graphlib::Target;

namespace {

constexpr int kMaxLines = 480;
__extension__ typedef __int128 Wide;

bool ColourBit(int colour, int k) {
    return ((colour >> k) & 1) != 0;
}

// Masks of the pixels from `bit` to the byte's end, and from its start to `bit`.
uint8_t MaskFrom(int bit) {
    return static_cast<uint8_t>(0xFF >> bit);
}
uint8_t MaskTo(int bit) {
    return static_cast<uint8_t>(0xFF << (7 - bit));
}

void Plot(const Target& t, int x, int y, int colour, bool xorMode) {
    if (!graphlib::OnScreen(x, y)) return;
    const uint32_t ofs = static_cast<uint32_t>(y) * kBytesPerLine + static_cast<uint32_t>(x >> 3);
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    for (int k = 0; k < kPlanes; ++k) {
        uint8_t& b = t.plane[k][ofs];
        if (xorMode) {
            if (ColourBit(colour, k)) b = static_cast<uint8_t>(b ^ bit);
        } else {
            b = ColourBit(colour, k) ? static_cast<uint8_t>(b | bit) : static_cast<uint8_t>(b & ~bit);
        }
    }
}

// Applies `fill` (per plane, one byte repeated) under the mask bits of byte i of line y.
inline void Apply(const Target& t, int y, int i, uint8_t mask, const uint8_t fill[kPlanes], bool xorMode) {
    for (int k = 0; k < kPlanes; ++k) {
        uint8_t& b = t.Row(k, y)[i];
        if (xorMode)
            b = static_cast<uint8_t>(b ^ (fill[k] & mask));
        else
            b = static_cast<uint8_t>((b & ~mask) | (fill[k] & mask));
    }
}

// Pixels x1..x2 of line y (x1 <= x2), clipped; fill[k] gives plane k's bits, aligned to the screen.
void Span(const Target& t, int y, int x1, int x2, const uint8_t fill[kPlanes], bool xorMode) {
    if (y < 0 || y >= g.height) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, kScreenWidth - 1);
    if (x1 > x2) return;
    const int b1 = x1 >> 3, b2 = x2 >> 3;
    if (b1 == b2) {
        Apply(t, y, b1, static_cast<uint8_t>(MaskFrom(x1 & 7) & MaskTo(x2 & 7)), fill, xorMode);
        return;
    }
    Apply(t, y, b1, MaskFrom(x1 & 7), fill, xorMode);
    if (b2 - b1 > 1) {
        for (int k = 0; k < kPlanes; ++k) {
            uint8_t* row = t.Row(k, y);
            if (xorMode) {
                for (int i = b1 + 1; i < b2; ++i) row[i] = static_cast<uint8_t>(row[i] ^ fill[k]);
            } else {
                std::memset(row + b1 + 1, fill[k], static_cast<size_t>(b2 - b1 - 1));
            }
        }
    }
    Apply(t, y, b2, MaskTo(x2 & 7), fill, xorMode);
}

void SolidBits(int colour, uint8_t fill[kPlanes]) {
    for (int k = 0; k < kPlanes; ++k) fill[k] = ColourBit(colour, k) ? 0xFF : 0x00;
}

// The line from (x1, y1) to (x2, y2), stepping along the longer axis from the first end.
// Only the steps whose major coordinate lies on the screen are walked, so a line of any length
// costs at most one screen's width or height, and its pixels are those of the unclipped line.
void DrawLine(const Target& t, int x1, int y1, int x2, int y2, int colour, bool xorMode) {
    if (y1 == y2) {
        uint8_t fill[kPlanes];
        SolidBits(colour, fill);
        Span(t, y1, std::min(x1, x2), std::max(x1, x2), fill, xorMode);
        return;
    }
    const int64_t dx = x2 >= x1 ? int64_t{x2} - x1 : int64_t{x1} - x2;
    const int64_t dy = y2 >= y1 ? int64_t{y2} - y1 : int64_t{y1} - y2;
    const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const int64_t start = xMajor ? x1 : y1;
    const int sMajor = xMajor ? sx : sy;
    const int64_t limit = xMajor ? kScreenWidth - 1 : g.height - 1;
    // Steps i = 0..major with start + sMajor * i inside 0..limit.
    int64_t iFirst, iLast;
    if (sMajor > 0) {
        iFirst = std::max<int64_t>(0, -start);
        iLast = std::min<int64_t>(major, limit - start);
    } else {
        iFirst = std::max<int64_t>(0, start - limit);
        iLast = std::min<int64_t>(major, start);
    }
    if (iFirst > iLast) return;
    // Error term after iFirst steps: e0 - i * minor + k * major, with k minor steps taken.
    // Products of two 33-bit values need more than 64 bits.
    const int64_t e0 = major / 2;
    const Wide owed = static_cast<Wide>(iFirst) * minor - e0;
    int64_t k = owed > 0 ? static_cast<int64_t>((owed + major - 1) / major) : 0;
    int64_t err = static_cast<int64_t>(e0 - static_cast<Wide>(iFirst) * minor + static_cast<Wide>(k) * major);
    const int64_t base = xMajor ? y1 : x1;
    const int sMinor = xMajor ? sy : sx;
    for (int64_t i = iFirst; i <= iLast; ++i) {
        if (i > iFirst) {
            err -= minor;
            if (err < 0) {
                err += major;
                ++k;
            }
        }
        const int64_t a = start + sMajor * i;
        const int64_t b = base + sMinor * k;
        if (b < 0 || b >= kScreenWidth) continue;  // off-screen (covers both axes' limits)
        const int px = static_cast<int>(xMajor ? a : b), py = static_cast<int>(xMajor ? b : a);
        Plot(t, px, py, colour, xorMode);
    }
}

void FillRows(uint8_t rows[8]) {
    switch (g.fillStyle) {
        case EmptyFill:
            std::memset(rows, 0x00, 8);
            break;
        case UserFill:
            std::memcpy(rows, g.userPattern, 8);
            break;
        default:
            std::memset(rows, 0xFF, 8);
            break;
    }
}

// Plane bits of one pattern row: fill colour under 1 bits, colour 0 under 0 bits.
void PatternBits(uint8_t patternRow, int colour, uint8_t fill[kPlanes]) {
    for (int k = 0; k < kPlanes; ++k) fill[k] = ColourBit(colour, k) ? patternRow : 0x00;
}

}  // namespace

void PutPixel(int x, int y, int colour) {
    if (!graphlib::Ready()) return;
    Plot(graphlib::ActiveTarget(), x, y, colour & 15, false);
    pc::DisplayChanged();
}

int GetPixel(int x, int y) {
    if (!graphlib::Ready() || !graphlib::OnScreen(x, y)) return 0;
    const Target t = graphlib::ActiveTarget();
    const uint32_t ofs = static_cast<uint32_t>(y) * kBytesPerLine + static_cast<uint32_t>(x >> 3);
    const int shift = 7 - (x & 7);
    int colour = 0;
    for (int k = 0; k < kPlanes; ++k) colour |= ((t.plane[k][ofs] >> shift) & 1) << k;
    return colour;
}

void ClearDevice() {
    g.cpX = 0;
    g.cpY = 0;
    if (!graphlib::Ready()) return;
    const Target t = graphlib::ActiveTarget();
    for (int k = 0; k < kPlanes; ++k)
        std::memset(t.plane[k], 0, static_cast<size_t>(g.height) * kBytesPerLine);
    pc::DisplayChanged();
}

void Line(int x1, int y1, int x2, int y2) {
    if (!graphlib::Ready()) return;
    DrawLine(graphlib::ActiveTarget(), x1, y1, x2, y2, g.colour, g.writeMode == XORPut);
    pc::DisplayChanged();
}

void LineRel(int dx, int dy) {
    const int x1 = g.cpX, y1 = g.cpY;
    MoveRel(dx, dy);
    Line(x1, y1, g.cpX, g.cpY);
}

void Rectangle(int x1, int y1, int x2, int y2) {
    if (!graphlib::Ready()) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const Target t = graphlib::ActiveTarget();
    const bool xorMode = g.writeMode == XORPut;
    // Every outline pixel is drawn once, so an XOR rectangle is closed at its corners too.
    uint8_t fill[kPlanes];
    SolidBits(g.colour, fill);
    Span(t, y1, x1, x2, fill, xorMode);
    if (y2 != y1) Span(t, y2, x1, x2, fill, xorMode);
    const int64_t top = std::max<int64_t>(int64_t{y1} + 1, 0);
    const int64_t bottom = std::min<int64_t>(int64_t{y2} - 1, g.height - 1);
    for (int y = static_cast<int>(top); y <= bottom; ++y) {
        Plot(t, x1, y, g.colour, xorMode);
        if (x2 != x1) Plot(t, x2, y, g.colour, xorMode);
    }
    pc::DisplayChanged();
}

void Bar(int x1, int y1, int x2, int y2) {
    if (!graphlib::Ready()) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const Target t = graphlib::ActiveTarget();
    uint8_t rows[8];
    FillRows(rows);
    const int top = std::max(y1, 0), bottom = std::min(y2, g.height - 1);
    for (int y = top; y <= bottom; ++y) {
        uint8_t fill[kPlanes];
        PatternBits(rows[y & 7], g.fillColour, fill);  // the pattern is aligned to the screen
        Span(t, y, x1, x2, fill, false);
    }
    pc::DisplayChanged();
}

// ---------------------------------------------------------------- flood fill

namespace {

using LineBits = uint8_t[kBytesPerLine];

struct SeedSpan {
    int16_t y, xl, xr;
};
constexpr int kStackSize = 4096;

// One fill's search: what it has found, its stack of spans still to look around, and which
// lines it has looked at. About 100 KB, so a fill keeps it on the heap, not the call stack.
class FillSearch {
public:
    FillSearch(const Target& t, int border) : target_(t), border_(border & 15) {}

    // Finds the region through (x, y); false when (x, y) is the border colour: nothing to fill.
    bool Search(int x, int y) {
        if (!Free(x, y)) return false;
        TakeSpan(x, y);
        Drain();
        while (overflowed_) {
            overflowed_ = false;
            if (!Sweep()) break;
        }
        return true;
    }

    // The region's pixels of line `row`, byte by byte; null for a line the search never reached.
    const uint8_t* Marked(int row) const { return rowReady_[row] ? visited_[row] : nullptr; }

private:
    static bool Test(const LineBits& bits, int x) { return (bits[x >> 3] & (0x80 >> (x & 7))) != 0; }
    static void Set(LineBits& bits, int x) {
        bits[x >> 3] = static_cast<uint8_t>(bits[x >> 3] | (0x80 >> (x & 7)));
    }

    // Lines are looked at only when the search reaches them, so a small fill costs little.
    void PrepareRow(int y) {
        // Read into locals once: the byte stores below could otherwise alias the members.
        const uint8_t* planeRow[kPlanes];
        uint8_t flip[kPlanes];  // turns the plane's bits into "same as the border's bit"
        for (int k = 0; k < kPlanes; ++k) {
            planeRow[k] = target_.Row(k, y);
            flip[k] = ColourBit(border_, k) ? 0x00 : 0xFF;
        }
        uint8_t* fillable = fillable_[y];
        for (int i = 0; i < kBytesPerLine; ++i) {
            uint8_t same = 0xFF;
            for (int k = 0; k < kPlanes; ++k) same = static_cast<uint8_t>(same & (planeRow[k][i] ^ flip[k]));
            fillable[i] = static_cast<uint8_t>(~same);
        }
        std::memset(visited_[y], 0, kBytesPerLine);
        rowReady_[y] = true;
    }
    bool Free(int x, int y) {
        if (!rowReady_[y]) PrepareRow(y);
        return Test(fillable_[y], x) && !Test(visited_[y], x);
    }

    // Takes in the whole run of free pixels through (x, y), marks it and stacks it for its
    // neighbours. A full stack drops the span; a later sweep finds its neighbours instead.
    void TakeSpan(int x, int y) {
        int xl = x, xr = x;
        while (xl > 0 && Free(xl - 1, y)) --xl;
        while (xr < kScreenWidth - 1 && Free(xr + 1, y)) ++xr;
        for (int i = xl; i <= xr; ++i) Set(visited_[y], i);
        if (stackTop_ == kStackSize) {
            overflowed_ = true;
            return;
        }
        stack_[stackTop_++] =
            SeedSpan{static_cast<int16_t>(y), static_cast<int16_t>(xl), static_cast<int16_t>(xr)};
    }

    void Drain() {
        while (stackTop_ > 0) {
            const SeedSpan s = stack_[--stackTop_];
            for (int ny : {s.y - 1, s.y + 1}) {
                if (ny < 0 || ny >= g.height) continue;
                for (int x = s.xl; x <= s.xr; ++x)
                    if (Free(x, ny)) TakeSpan(x, ny);
            }
        }
    }

    // After a stack overflow: any free pixel above or below a marked one starts a new span.
    bool Sweep() {
        for (int y = 0; y < g.height; ++y)
            if (!rowReady_[y]) PrepareRow(y);
        bool found = false;
        for (int y = 0; y < g.height; ++y) {
            for (int i = 0; i < kBytesPerLine; ++i) {
                uint8_t near = 0;
                if (y > 0) near = static_cast<uint8_t>(near | visited_[y - 1][i]);
                if (y + 1 < g.height) near = static_cast<uint8_t>(near | visited_[y + 1][i]);
                uint8_t cand = static_cast<uint8_t>(near & fillable_[y][i] & ~visited_[y][i]);
                while (cand != 0) {
                    const int bit = __builtin_clz(static_cast<unsigned>(cand)) - 24;
                    const int x = i * 8 + bit;
                    if (Free(x, y)) {
                        TakeSpan(x, y);
                        Drain();
                        found = true;
                    }
                    cand = static_cast<uint8_t>(cand & ~(0x80 >> bit) & fillable_[y][i] & ~visited_[y][i]);
                }
            }
        }
        return found;
    }

    const Target target_;
    const int border_;
    // A line's bits are set up (and read) only once rowReady_ says so: no need to clear them.
    LineBits fillable_[kMaxLines];  // not the border colour
    LineBits visited_[kMaxLines];   // in the region found so far
    bool rowReady_[kMaxLines] = {};
    SeedSpan stack_[kStackSize];
    int stackTop_ = 0;
    bool overflowed_ = false;
};

}  // namespace

void FloodFill(int x, int y, int border) {
    if (!graphlib::Ready() || !graphlib::OnScreen(x, y)) return;
    const Target t = graphlib::ActiveTarget();
    // The constructor clears only what it must: each line's bits are set up as it is reached.
    const auto search = std::make_unique<FillSearch>(t, border);
    if (!search->Search(x, y)) return;
    // The region is known before anything is painted, so no fill pattern can confuse the search.
    uint8_t rows[8];
    FillRows(rows);
    for (int row = 0; row < g.height; ++row) {
        const uint8_t* marked = search->Marked(row);
        if (marked == nullptr) continue;
        for (int i = 0; i < kBytesPerLine; ++i) {
            const uint8_t m = marked[i];
            if (m == 0) continue;
            uint8_t fill[kPlanes];
            PatternBits(rows[row & 7], g.fillColour, fill);
            Apply(t, row, i, m, fill, false);
        }
    }
    pc::DisplayChanged();
}

// ---------------------------------------------------------------- text

namespace {

// Sets the pixels of `bits` (nbits wide, bit 7 of byte 0 leftmost) at (x, y) to `colour`.
void StampBits(const Target& t, int x, int y, const uint8_t* bits, int nbits, int colour) {
    if (y < 0 || y >= g.height) return;
    const int shift = x & 7;  // x may be negative: & gives the position inside its byte
    const int firstByte = x >> 3;
    const int nbytes = (nbits + 7) / 8;
    uint8_t* rows[kPlanes];
    for (int k = 0; k < kPlanes; ++k) rows[k] = t.Row(k, y);
    for (int j = 0; j <= nbytes; ++j) {
        const int screenByte = firstByte + j;
        if (screenByte < 0) continue;
        if (screenByte >= kBytesPerLine) break;
        const unsigned hi = j > 0 ? bits[j - 1] : 0u;
        const unsigned lo = j < nbytes ? bits[j] : 0u;
        const uint8_t m = static_cast<uint8_t>(((hi << 8 | lo) >> shift) & 0xFF);
        if (m == 0) continue;
        for (int k = 0; k < kPlanes; ++k) {
            uint8_t& b = rows[k][screenByte];
            b = ColourBit(colour, k) ? static_cast<uint8_t>(b | m) : static_cast<uint8_t>(b & ~m);
        }
    }
}

}  // namespace

void OutTextXY(int x, int y, const std::string& s) {
    if (!graphlib::Ready() || s.empty()) return;
    const int n = g.text.charsize;
    // Positions in 64 bits: a text of any length at any place stays on the number line.
    const int64_t w = static_cast<int64_t>(s.size()) * 8 * n, h = 8 * n;
    int64_t left = x, top0 = y;
    if (g.text.horiz == CenterText) left -= w / 2;
    if (g.text.horiz == RightText) left -= w;
    if (g.text.vert == 1) top0 -= h / 2;           // centred vertically
    if (g.text.vert == BottomText) top0 -= h - 1;  // the last row of the text on y
    if (top0 >= g.height || top0 + h <= 0) return;
    const Target t = graphlib::ActiveTarget();
    uint8_t scaled[10];  // one glyph row at size n: 8 * n bits, n <= 10
    for (size_t c = 0; c < s.size(); ++c) {
        const int64_t cx64 = left + static_cast<int64_t>(c) * 8 * n;
        if (cx64 >= kScreenWidth) break;
        if (cx64 + 8 * n <= 0) continue;
        const int cx = static_cast<int>(cx64);
        const auto& glyph = Font8x8[static_cast<uint8_t>(s[c])];
        for (int r = 0; r < 8; ++r) {
            const int top = static_cast<int>(top0) + r * n;
            if (top >= g.height) break;
            const uint8_t& row = glyph[static_cast<size_t>(r)];
            if (top + n <= 0 || row == 0) continue;
            if (n == 1) {  // the common size: the glyph row is the bit string
                StampBits(t, cx, top, &row, 8, g.colour);
                continue;
            }
            std::memset(scaled, 0, sizeof scaled);
            for (int b = 0; b < 8; ++b) {
                if (!(row & (0x80 >> b))) continue;
                for (int i = b * n; i < (b + 1) * n; ++i)
                    scaled[i >> 3] = static_cast<uint8_t>(scaled[i >> 3] | (0x80 >> (i & 7)));
            }
            for (int sr = 0; sr < n; ++sr) StampBits(t, cx, top + sr, scaled, 8 * n, g.colour);
        }
    }
    pc::DisplayChanged();
}
