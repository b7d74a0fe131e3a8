// graph_image.cpp: ImageSize, GetImage and PutImage over the active page.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "picture/graph.h"
#include "picture/graph_internal.h"
#include "platform/machine.h"

using graphlib::g;
using graphlib::kBytesPerLine;
using graphlib::kPlanes;
using graphlib::kScreenWidth;
using graphlib::Target;

// Buffer layout: width - 1 and height - 1 as little-endian words, then for each line the bytes
// of plane 0, 1, 2 and 3 (the block's leftmost pixel in bit 7 of a line's first byte, unused
// bits of the last byte 0), then two spare bytes that GetImage leaves alone.

namespace {

constexpr uint32_t kHeaderBytes = 4;
constexpr uint32_t kSpareBytes = 2;
constexpr uint32_t kMaxImage = 65520;

uint32_t Extent(int a, int b) {
    const int64_t d = int64_t{b} - a;
    return static_cast<uint32_t>((d < 0 ? -d : d) + 1);
}

// 8 pixels of screen line `row` from pixel x on (x may lie off the line: those pixels are 0).
inline uint8_t Fetch(const uint8_t* row, int64_t x) {
    const int64_t i = x >> 3;
    const int shift = static_cast<int>(x & 7);
    const unsigned hi = (i >= 0 && i < kBytesPerLine) ? row[i] : 0u;
    if (shift == 0) return static_cast<uint8_t>(hi);
    const unsigned lo = (i + 1 >= 0 && i + 1 < kBytesPerLine) ? row[i + 1] : 0u;
    return static_cast<uint8_t>(((hi << 8 | lo) >> (8 - shift)) & 0xFF);
}

// 8 bits of an image line from bit s on (bits before 0 or past the line's bytes are 0).
inline uint8_t FetchImage(const uint8_t* line, int bytes, int s) {
    const int i = s >> 3, shift = s & 7;
    const unsigned hi = (i >= 0 && i < bytes) ? line[i] : 0u;
    if (shift == 0) return static_cast<uint8_t>(hi);
    const unsigned lo = (i + 1 >= 0 && i + 1 < bytes) ? line[i + 1] : 0u;
    return static_cast<uint8_t>(((hi << 8 | lo) >> (8 - shift)) & 0xFF);
}

template <int Mode>
inline uint8_t Combine(uint8_t d, uint8_t s, uint8_t m) {
    if constexpr (Mode == XORPut) return static_cast<uint8_t>(d ^ (s & m));
    if constexpr (Mode == OrPut) return static_cast<uint8_t>(d | (s & m));
    if constexpr (Mode == AndPut) return static_cast<uint8_t>(d & (s | ~m));
    if constexpr (Mode == NotPut) return static_cast<uint8_t>((d & ~m) | (~s & m));
    return static_cast<uint8_t>((d & ~m) | (s & m));
}

struct Placement {
    int x;           // screen column of the image's first pixel
    int b1, b2;      // first and last screen byte touched
    uint8_t m1, m2;  // masks of those two bytes
    int bpl;         // image bytes a line a plane
};

// One line of one plane: the edge bytes are masked and fetched with bounds; every byte between
// lies wholly inside the image, so its two source bytes exist.
template <int Mode>
void PutLine(uint8_t* row, const uint8_t* src, const Placement& p) {
    const int shift = p.x & 7;
    auto fetch = [&](int i) { return FetchImage(src, p.bpl, i * 8 - p.x); };
    if (p.b1 == p.b2) {
        row[p.b1] = Combine<Mode>(row[p.b1], fetch(p.b1), static_cast<uint8_t>(p.m1 & p.m2));
        return;
    }
    row[p.b1] = Combine<Mode>(row[p.b1], fetch(p.b1), p.m1);
    const int first = (p.b1 + 1) * 8 - p.x;  // image bit under the first inner byte
    const uint8_t* in = src + (first >> 3);
    uint8_t* out = row + p.b1 + 1;
    const int count = p.b2 - p.b1 - 1;
    if (shift == 0) {
        if constexpr (Mode == CopyPut) {
            std::memcpy(out, in, static_cast<size_t>(count));
        } else {
            for (int i = 0; i < count; ++i) out[i] = Combine<Mode>(out[i], in[i], 0xFF);
        }
    } else {
        const int r = 8 - shift;
        for (int i = 0; i < count; ++i) {
            const uint8_t v = static_cast<uint8_t>((in[i] << r | in[i + 1] >> shift) & 0xFF);
            out[i] = Combine<Mode>(out[i], v, 0xFF);
        }
    }
    row[p.b2] = Combine<Mode>(row[p.b2], fetch(p.b2), p.m2);
}

template <int Mode>
void PutLines(const Target& t, const uint8_t* in, int y, int h, const Placement& p) {
    for (int r = 0; r < h; ++r) {
        const int64_t sy = int64_t{y} + r;
        if (sy < 0) continue;
        if (sy >= g.height) break;
        const uint8_t* lines = in + static_cast<size_t>(r) * kPlanes * static_cast<size_t>(p.bpl);
        for (int k = 0; k < kPlanes; ++k)
            PutLine<Mode>(t.Row(k, static_cast<int>(sy)),
                          lines + static_cast<size_t>(k) * static_cast<size_t>(p.bpl), p);
    }
}

}  // namespace

uint32_t ImageBytes(int x1, int y1, int x2, int y2) {
    const uint64_t w = Extent(x1, x2), h = Extent(y1, y2);
    const uint64_t bytes = kHeaderBytes + (w + 7) / 8 * kPlanes * h + kSpareBytes;
    return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

uint32_t ImageSize(int x1, int y1, int x2, int y2) {
    const uint32_t bytes = ImageBytes(x1, y1, x2, y2);
    return bytes > kMaxImage ? 0 : bytes;
}

void GetImage(int x1, int y1, int x2, int y2, void* buffer) {
    if (buffer == nullptr) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const uint32_t w = Extent(x1, x2), h = Extent(y1, y2);
    // The header holds 16-bit sizes; a larger block cannot be described, so nothing is taken.
    if (w > 65536 || h > 65536) return;
    auto* out = static_cast<uint8_t*>(buffer);
    out[0] = static_cast<uint8_t>((w - 1) & 0xFF);
    out[1] = static_cast<uint8_t>((w - 1) >> 8);
    out[2] = static_cast<uint8_t>((h - 1) & 0xFF);
    out[3] = static_cast<uint8_t>((h - 1) >> 8);
    const int bpl = static_cast<int>((w + 7) / 8);
    const uint8_t lastMask = static_cast<uint8_t>(0xFF << ((8 - w % 8) % 8));
    uint8_t* p = out + kHeaderBytes;
    const Target t = graphlib::ActiveTarget();
    const int shift = x1 & 7;
    const bool ready = graphlib::Ready();  // outside graphics the block reads as colour 0
    for (uint32_t r = 0; r < h; ++r) {
        const int64_t y = int64_t{y1} + r;
        const bool lineOn = ready && y >= 0 && y < g.height;
        for (int k = 0; k < kPlanes; ++k) {
            if (!lineOn) {
                std::memset(p, 0, static_cast<size_t>(bpl));
            } else {
                const uint8_t* row = t.Row(k, static_cast<int>(y));
                const int first = x1 >> 3;
                if (shift == 0 && first >= 0 && first + bpl <= kBytesPerLine) {
                    std::memcpy(p, row + first, static_cast<size_t>(bpl));
                } else {
                    for (int j = 0; j < bpl; ++j) p[j] = Fetch(row, int64_t{x1} + 8 * j);
                }
                p[bpl - 1] = static_cast<uint8_t>(p[bpl - 1] & lastMask);
            }
            p += bpl;
        }
    }
}

void PutImage(int x, int y, const void* buffer, int mode) {
    if (!graphlib::Ready() || buffer == nullptr) return;
    if (mode < CopyPut || mode > NotPut) mode = CopyPut;
    const auto* in = static_cast<const uint8_t*>(buffer);
    const int w = (in[0] | in[1] << 8) + 1;
    const int h = (in[2] | in[3] << 8) + 1;
    const int bpl = (w + 7) / 8;
    const Target t = graphlib::ActiveTarget();
    // Screen pixels x .. x + w - 1, clipped to the line.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + w - 1, kScreenWidth - 1);
    if (left <= right) {
        Placement p{};
        p.x = x;
        p.b1 = static_cast<int>(left >> 3);
        p.b2 = static_cast<int>(right >> 3);
        p.m1 = static_cast<uint8_t>(0xFF >> (left & 7));
        p.m2 = static_cast<uint8_t>(0xFF << (7 - (right & 7)));
        p.bpl = bpl;
        const uint8_t* pixels = in + kHeaderBytes;
        switch (mode) {
            case XORPut:
                PutLines<XORPut>(t, pixels, y, h, p);
                break;
            case OrPut:
                PutLines<OrPut>(t, pixels, y, h, p);
                break;
            case AndPut:
                PutLines<AndPut>(t, pixels, y, h, p);
                break;
            case NotPut:
                PutLines<NotPut>(t, pixels, y, h, p);
                break;
            default:
                PutLines<CopyPut>(t, pixels, y, h, p);
                break;
        }
    }
    pc::DisplayChanged();
}
