// pcxwrite.cpp: encodes 16-colour pictures as four-plane PCX files and writes them safely.
#include "pcxwrite.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace art {

namespace {

// Stores the low byte first, as PCX header words need: 319 (13Fh) becomes 3Fh, 01h. The caller
// must have sized `out` to hold at + 1, and bits above the low 16 are dropped.
void PutWord(std::vector<uint8_t>& out, size_t at, int value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// One plane's line: runs of up to 63 equal bytes; a single byte below C0h stands for itself.
void EncodeLine(const std::vector<uint8_t>& line, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < line.size()) {
        const uint8_t value = line[i];
        size_t run = 1;
        while (i + run < line.size() && line[i + run] == value && run < 63) ++run;
        // The count sits in the low six bits, hence the limit of 63: 70 zero bytes become FFh 00h,
        // C7h 00h. A lone C5h must be written as C1h C5h, or a reader would take it for a run
        // count.
        if (run > 1 || value >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
        out.push_back(value);
        i += run;
    }
}

}  // namespace

// Width 321 needs 41 bytes and gets 42; width 320 needs exactly 40 and stays there.
int PcxBytesPerLine(int width) {
    const int bytes = (width + 7) / 8;
    return bytes + (bytes & 1);
}

std::vector<uint8_t> EncodePcx(const IndexedImage& image) {
    // The casts come before the multiplication so that large sizes don't overflow int. The match
    // with pixels.size() keeps every later at(x, y) in range, and the upper limit lets both sizes
    // fit a header word.
    if (image.width < 1 || image.height < 1 || image.width > 0xFFFF || image.height > 0xFFFF ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        throw std::invalid_argument("picture has no valid size");
    std::vector<uint8_t> out(128, 0);
    out[0] = 10;  // maker
    out[1] = 5;   // version with a palette
    out[2] = 1;   // run-length coding
    out[3] = 1;   // one bit per pixel in each plane
    PutWord(out, 4, 0);
    PutWord(out, 6, 0);
    // The header holds the last column and row, not the counts: 320 x 200 is stored as 319 and
    // 199.
    PutWord(out, 8, image.width - 1);
    PutWord(out, 10, image.height - 1);
    PutWord(out, 12, image.width);  // resolution: the screen's own
    PutWord(out, 14, image.height);
    for (size_t i = 0; i < 16; ++i) {
        out[16 + 3 * i] = image.palette[i].r;
        out[17 + 3 * i] = image.palette[i].g;
        out[18 + 3 * i] = image.palette[i].b;
    }
    out[65] = 4;  // planes
    const int bytesPerLine = PcxBytesPerLine(image.width);
    PutWord(out, 66, bytesPerLine);
    PutWord(out, 68, 1);  // colour palette

    std::vector<uint8_t> line(static_cast<size_t>(bytesPerLine));
    for (int y = 0; y < image.height; ++y) {
        for (int plane = 0; plane < 4; ++plane) {
            // Bits are only ORed in below, so the previous plane must be cleared first. This also
            // leaves the padding after the last pixel zero.
            std::fill(line.begin(), line.end(), 0);
            // The leftmost pixel takes the highest bit. Colour 5 (0101b) at x = 10 sets bit 20h of
            // byte 1 in planes 0 and 2 only.
            for (int x = 0; x < image.width; ++x)
                if ((image.at(x, y) >> plane) & 1)
                    line[static_cast<size_t>(x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
            EncodeLine(line, out);
        }
    }
    return out;
}

bool DecodePcx(const std::vector<uint8_t>& file, IndexedImage& image, std::string& error) {
    if (file.size() < 128) {
        error = "shorter than a PCX header";
        return false;
    }
    const uint8_t version = file[1];
    if (file[0] != 10 || (version != 0 && version != 2 && version != 3 && version != 5) || file[2] != 1 ||
        file[3] != 1 || file[65] != 4) {
        error = "not a 16-colour four-plane PCX picture";
        return false;
    }
    // Words are read as signed, so FFFFh becomes -1 and is caught by the checks for values below
    // 1.
    auto word = [&](size_t at) { return static_cast<int16_t>(file[at] | (file[at + 1] << 8)); };
    const int bytesPerLine = word(66);
    const int xMax = word(8), yMin = word(6), yMax = word(10);
    // The absolute difference accepts the two rows in either order: 0 and 199, or 199 and 0, both
    // give 200 lines.
    const int lines = std::abs(yMax - yMin) + 1;
    // Capping the width at the bits a line holds keeps x >> 3 below bytesPerLine when the pixels
    // are picked out.
    const int width = std::min(xMax + 1, bytesPerLine * 8);
    if (bytesPerLine < 1 || width < 1) {
        error = "no pixels in a line";
        return false;
    }
    // Must come before the picture is allocated, since these sizes are taken straight from the
    // file.
    if (width > 4096 || lines > 4096) {
        error = "claims " + std::to_string(width) + " x " + std::to_string(lines) +
                " pixels, far more than a screen";
        return false;
    }
    // The planes are ORed into the pixels, so they must start at zero. From here on the caller's
    // picture is replaced, even if the data later proves too short.
    image = IndexedImage(width, lines);
    for (int i = 0; i < 16; ++i)
        image.palette[static_cast<size_t>(i)] =
            Rgb{file[16 + 3 * static_cast<size_t>(i)], file[17 + 3 * static_cast<size_t>(i)],
                file[18 + 3 * static_cast<size_t>(i)]};
    size_t at = 128;
    // The 64 spare bytes take the overshoot: a run starting on the line's last byte ends at most
    // 62 bytes past it.
    std::vector<uint8_t> line(static_cast<size_t>(bytesPerLine) + 64);
    for (int y = 0; y < lines; ++y)
        for (int plane = 0; plane < 4; ++plane) {
            int filled = 0;
            while (filled < bytesPerLine) {
                if (at >= file.size()) {
                    error = "the data ends before the last line";
                    return false;
                }
                uint8_t b = file[at++];
                int count = 1;
                // C0h itself counts as a plain byte, so a run is never zero long and each pass
                // fills at least one byte.
                if (b > 0xC0) {
                    count = b & 0x3F;
                    if (at >= file.size()) {
                        error = "the data ends before the last line";
                        return false;
                    }
                    b = file[at++];
                }
                // A run may reach past the line's end, as in the game; the excess is dropped.
                for (int i = 0; i < count && filled < static_cast<int>(line.size()); ++i)
                    line[static_cast<size_t>(filled++)] = b;
            }
            for (int x = 0; x < width; ++x)
                if (line[static_cast<size_t>(x >> 3)] & (0x80 >> (x & 7)))
                    image.at(x, y) |= static_cast<uint8_t>(1 << plane);
        }
    return true;
}

bool WriteFileWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Kept at once because the flush, close and remove that follow may change errno.
    int savedErrno = errno;
    if (std::fflush(f) != 0) ok = false, savedErrno = errno;
    // Closes even after a failed write or flush, so the handle is never leaked; buffered data may
    // only fail to reach the disk at these two steps.
    if (std::fclose(f) != 0) ok = false, savedErrno = errno;
    if (!ok) {
        std::remove(path.c_str());
        error = std::strerror(savedErrno);
    }
    return ok;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // The process number keeps two processes writing the same path from sharing a temporary file.
    const std::string temp = path + ".part" + std::to_string(static_cast<long>(getpid()));
    bool ok = WriteFileWhole(temp, bytes, error);
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        std::remove(temp.c_str());
        ok = false;
    }
    if (!ok) error = "cannot write " + path + ": " + error;
    return ok;
}

}  // namespace art
