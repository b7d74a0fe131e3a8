// pcxwrite.h: 16-colour pictures and their four-plane, run-length coded PCX form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One of the 64 colours the game can show: each channel 0..3, stored as 0, 85, 170 or 255.
constexpr Rgb Ega(int r, int g, int b) {
    return Rgb{static_cast<uint8_t>(r * 85), static_cast<uint8_t>(g * 85), static_cast<uint8_t>(b * 85)};
}

// What the game's loader makes of an 8-bit palette entry: it keeps the top two bits of each
// channel, so the colour on screen is the grid colour those bits select.
constexpr Rgb AsShown(Rgb c) {
    return Ega(c.r >> 6, c.g >> 6, c.b >> 6);
}

// A picture of colour numbers 0..15 with its palette.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height, row by row from the top
    std::array<Rgb, 16> palette{};

    IndexedImage() = default;
    IndexedImage(int w, int h)
        : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0) {}
    uint8_t& at(int x, int y) {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    uint8_t at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Bytes of one plane of one line: a whole number of bytes, rounded up to an even count.
int PcxBytesPerLine(int width);

// The whole file: a 128-byte header, then for each line the runs of plane 0, 1, 2 and 3.
// Runs never cross the end of a plane's line, and every byte of C0h or more is coded as a run.
std::vector<uint8_t> EncodePcx(const IndexedImage& image);

// Reads such a file the way the game's loader does (header checks, run bytes above C0h, the line
// count from Ymin and Ymax), into a picture of Xmax + 1 columns. On failure returns false and sets
// error to one line.
bool DecodePcx(const std::vector<uint8_t>& file, IndexedImage& image, std::string& error);

// Writes `bytes` to `path` and closes it; on failure removes what was written and sets error to
// the system's reason.
bool WriteFileWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Writes the file through a temporary file in the same folder and renames it into place, so a
// failure never leaves half a picture under the wanted name. On failure returns false and sets
// error to one line saying what went wrong.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace art
