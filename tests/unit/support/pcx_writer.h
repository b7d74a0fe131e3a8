// pcx_writer.h: a tiny 16-colour PCX encoder for building test pictures (tests only).
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testpcx {

struct Header {
    uint8_t maker = 10, version = 5, encoding = 1, bitsPerPixel = 1, planes = 4;
    int16_t xMin = 0, yMin = 0, xMax = 639, yMax = 349;
    int16_t bytesPerLine = 80;
    std::array<uint8_t, 48> palette{};  // 16 x (red, green, blue)
};

// A picture of palette indices, width x height, row after row.
struct Picture {
    int width = 640, height = 350;
    std::vector<uint8_t> pixels;
    Picture() = default;
    Picture(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}
    uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
};

inline void PutLE(std::vector<uint8_t>& out, size_t at, int16_t v) {
    out[at] = static_cast<uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

inline std::vector<uint8_t> HeaderBytes(const Header& h) {
    std::vector<uint8_t> out(128, 0);
    out[0] = h.maker;
    out[1] = h.version;
    out[2] = h.encoding;
    out[3] = h.bitsPerPixel;
    PutLE(out, 4, h.xMin);
    PutLE(out, 6, h.yMin);
    PutLE(out, 8, h.xMax);
    PutLE(out, 10, h.yMax);
    for (size_t i = 0; i < 48; ++i) out[16 + i] = h.palette[i];
    out[65] = h.planes;
    PutLE(out, 66, h.bytesPerLine);
    return out;
}

// Run-length encodes one plane line the usual way (runs of up to 63; literal bytes of C0h
// and above get a run of one).
inline void EncodeLine(std::vector<uint8_t>& out, const std::vector<uint8_t>& line) {
    size_t i = 0;
    while (i < line.size()) {
        size_t run = 1;
        while (i + run < line.size() && line[i + run] == line[i] && run < 63) ++run;
        if (run > 1 || line[i] >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
        out.push_back(line[i]);
        i += run;
    }
}

// The plane bytes of one picture row: bit k of each pixel, leftmost pixel in bit 7.
inline std::vector<uint8_t> PlaneLine(const Picture& p, int y, int plane, int bytesPerLine) {
    std::vector<uint8_t> line(static_cast<size_t>(bytesPerLine), 0);
    for (int x = 0; x < p.width && x / 8 < bytesPerLine; ++x)
        if ((p.pixels[static_cast<size_t>(y * p.width + x)] >> plane) & 1)
            line[static_cast<size_t>(x / 8)] =
                static_cast<uint8_t>(line[static_cast<size_t>(x / 8)] | (0x80 >> (x % 8)));
    return line;
}

// A whole file: header (size fields from the picture unless set by the caller), then lines.
inline std::vector<uint8_t> Encode(const Picture& p, Header h) {
    std::vector<uint8_t> out = HeaderBytes(h);
    for (int y = 0; y < p.height; ++y)
        for (int k = 0; k < 4; ++k) EncodeLine(out, PlaneLine(p, y, k, h.bytesPerLine));
    return out;
}

inline Header HeaderFor(const Picture& p) {
    Header h;
    h.xMax = static_cast<int16_t>(p.width - 1);
    h.yMax = static_cast<int16_t>(p.height - 1);
    h.bytesPerLine = static_cast<int16_t>((p.width + 7) / 8);
    return h;
}

inline std::vector<uint8_t> Encode(const Picture& p) {
    return Encode(p, HeaderFor(p));
}

// The standard EGA colours as PCX palette entries (index i shows EGA colour i's nearest).
inline std::array<uint8_t, 48> EgaPalette() {
    static const uint8_t kRgb[16][3] = {
        {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
        {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
        {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
    };
    std::array<uint8_t, 48> p{};
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 3; ++j) p[static_cast<size_t>(i * 3 + j)] = kRgb[i][j];
    return p;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testpcx
