// web_screen.cpp: palette and pointer into RGBA pixels, and the text screen as lines.
#include "backends/web/web_screen.h"

#include <vector>

#include "backends/common/compose.h"

namespace webhost {
namespace {

constexpr int kCols = 80;
constexpr int kRows = 25;

uint32_t Rgba(uint32_t rgb) {
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // Alpha is fixed at 255, so the pixel is opaque: 0xAA5500 becomes 0xFF0055AA, which lies in
    // memory as AA 55 00 FF.
    return 0xFF000000u | b << 16 | g << 8 | r;  // little-endian: R first in memory
}

}  // namespace

void ComposeRgba(const pc::Frame& f, uint32_t* out) {
    uint32_t colour[16];
    for (int i = 0; i < 16; ++i) colour[i] = Rgba(f.rgb[i]);
    pc::ComposeFrame(f, colour, out);
}

std::string TextScreen(const std::string& written) {
    std::vector<std::string> lines(1);
    int col = 0;
    auto newLine = [&] {
        lines.emplace_back();
        col = 0;
        if (lines.size() > kRows) lines.erase(lines.begin());
    };
    auto put = [&](char c) {
        std::string& line = lines.back();
        // Blanks fill the line only as far as col needs; after a carriage return or backspace col
        // is inside the line, and the character overwrites what stood there.
        if (static_cast<int>(line.size()) <= col) line.resize(static_cast<size_t>(col) + 1, ' ');
        line[static_cast<size_t>(col)] = c;
        // Wraps as soon as column 80 is filled, so a newline right after 80 characters leaves an
        // empty line.
        if (++col >= kCols) newLine();
    };
    for (char ch : written) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            newLine();
        } else if (c == '\r') {
            col = 0;
        } else if (c == '\b') {
            if (col > 0) --col;
        } else if (c == '\t') {
            // A tab at column 8 writes blanks up to 16; one at 77 fills three columns, and the
            // wrap to column 0 ends the loop.
            do put(' ');
            while (col % 8 != 0);
        } else if (c >= 32 && c < 127) {
            put(ch);
        } else if (c >= 128) {
            put('?');
        }
    }
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line;
        if (i + 1 < lines.size()) text += '\n';
    }
    return text;
}

}  // namespace webhost
