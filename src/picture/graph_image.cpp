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

inline uint8_t Combine(uint8_t d, uint8_t s, uint8_t m, int mode) {
    switch (mode) {
        case XORPut: return static_cast<uint8_t>(d ^ (s & m));
        case OrPut: return static_cast<uint8_t>(d | (s & m));
        case AndPut: return static_cast<uint8_t>(d & (s | ~m));
        case NotPut: return static_cast<uint8_t>((d & ~m) | (~s & m));
        default: return static_cast<uint8_t>((d & ~m) | (s & m));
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
        const int b1 = static_cast<int>(left >> 3), b2 = static_cast<int>(right >> 3);
        const int shift = x & 7;
        const bool aligned = shift == 0 && mode == CopyPut;
        for (int r = 0; r < h; ++r) {
            const int64_t sy = int64_t{y} + r;
            if (sy < 0) continue;
            if (sy >= g.height) break;
            const uint8_t* lines = in + kHeaderBytes + static_cast<size_t>(r) * kPlanes * bpl;
            for (int k = 0; k < kPlanes; ++k) {
                const uint8_t* src = lines + static_cast<size_t>(k) * bpl;
                uint8_t* row = t.Row(k, static_cast<int>(sy));
                for (int i = b1; i <= b2; ++i) {
                    uint8_t m = 0xFF;
                    if (i == b1) m = static_cast<uint8_t>(m & (0xFF >> (left & 7)));
                    if (i == b2) m = static_cast<uint8_t>(m & (0xFF << (7 - (right & 7))));
                    const int s = i * 8 - x;  // image bit under the byte's leftmost pixel
                    if (aligned && m == 0xFF) {
                        row[i] = src[s >> 3];
                        continue;
                    }
                    row[i] = Combine(row[i], FetchImage(src, bpl, s), m, mode);
                }
            }
        }
    }
    pc::DisplayChanged();
}
