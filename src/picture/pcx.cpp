// pcx.cpp: 16-colour PCX pictures decoded into the display planes, page copies, the plane probe.
#include "picture/pcx.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "dosutil/dosutil.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/machine.h"

using picture::g;

namespace {

constexpr uint16_t kSeqIndex = 0x3C4, kSeqData = 0x3C5;
constexpr uint16_t kGcIndex = 0x3CE, kGcData = 0x3CF;
constexpr uint8_t kMapMask = 2, kReadMapSelect = 4;
constexpr int kLineBytes = 80;
constexpr int kMaxLines = 480;
constexpr uint16_t kReadBufferSize = 32768;
constexpr int kHeaderSize = 128;

void SetMapMask(uint8_t mask) {
    pc::Out(kSeqIndex, kMapMask);
    pc::Out(kSeqData, mask);
}

void SetReadMap(uint8_t plane) {
    pc::Out(kGcIndex, kReadMapSelect);
    pc::Out(kGcData, plane);
}

int16_t Word(const uint8_t* header, int offset) {
    return static_cast<int16_t>(header[offset] | (header[offset + 1] << 8));
}

// The whole picture as decoded, before it goes to the display: the picture in play stays
// on the screen until the new one has proved whole. A load's own, on the heap (150 KB).
struct Staging {
    std::array<std::array<uint8_t, kLineBytes * kMaxLines>, 4> planes;
    std::array<std::array<uint8_t, kMaxLines>, 4> width;  // bytes decoded into each line
};

// The file's encoded data, read in chunks through the heap buffer.
class ChunkReader {
public:
    ChunkReader(pc::FileHandle h, uint32_t remaining, uint8_t* buffer)
        : handle_(h), remaining_(remaining), buffer_(buffer), pos_(buffer), end_(buffer) {}

    // False when the data has ended (or cannot be read).
    bool Next(uint8_t& b) {
        if (pos_ == end_ && !Refill()) return false;
        b = *pos_++;
        return true;
    }

private:
    bool Refill() {
        if (remaining_ == 0) return false;
        uint16_t want = static_cast<uint16_t>(std::min<uint32_t>(kReadBufferSize, remaining_));
        uint16_t done = 0;
        if (pc::DosRead(handle_, buffer_, want, done) != pc::kDosOk || done == 0) return false;
        remaining_ -= done;
        pos_ = buffer_;
        end_ = buffer_ + done;
        return true;
    }

    pc::FileHandle handle_;
    uint32_t remaining_;
    uint8_t* buffer_;
    const uint8_t* pos_;
    const uint8_t* end_;
};

// Opens a picture as LoadPicture names it; false when it cannot be had (error 2).
bool OpenPicture(const std::string& name, pc::FileHandle& h, uint32_t& size) {
    std::string s = TrimRight(name.size() > 79 ? name.substr(0, 79) : name);
    if (s.empty()) return false;
    if (CountChar(s, '.') == 0) s += ".PCX";
    if (CountChar(s, '.') != 1) return false;
    // Read only: pictures are never written, and read-only pictures load like any other.
    if (pc::DosOpen(s, pc::OpenMode::Read, h) != pc::kDosOk) return false;
    if (pc::DosFileSize(h, size) != pc::kDosOk) {
        pc::DosClose(h);
        return false;
    }
    return true;
}

bool ReadHeader(pc::FileHandle h, uint8_t* header) {
    uint16_t done = 0;
    return pc::DosRead(h, header, kHeaderSize, done) == pc::kDosOk && done == kHeaderSize;
}

bool HeaderAccepted(const uint8_t* header) {
    uint8_t version = header[1];
    return header[0] == 10 && (version == 0 || version == 2 || version == 3 || version == 5) &&
           header[2] == 1 && header[3] == 1 && header[65] == 4;
}

// Decodes `lines` lines of `bytesPerLine` bytes a plane; false when the data ends first.
// Lines past the staging area and bytes past 80 in a line are read but dropped.
bool DecodeLines(ChunkReader& in, int lines, int bytesPerLine, int keptLines, Staging& staging) {
    for (int y = 0; y < lines; ++y) {
        for (int k = 0; k < 4; ++k) {
            bool kept = y < keptLines;
            uint8_t* line =
                kept ? &staging.planes[static_cast<size_t>(k)][static_cast<size_t>(y) * kLineBytes] : nullptr;
            int written = 0;
            while (written < bytesPerLine) {
                uint8_t b;
                if (!in.Next(b)) return false;
                int count = 1;
                uint8_t value = b;
                if (b > 0xC0) {
                    count = b & 0x3F;
                    if (!in.Next(value)) return false;
                }
                // A run is written whole even past the line's end, but never past the page's width.
                if (kept && written < kLineBytes) {
                    if (count == 1) {
                        line[written] = value;
                    } else {
                        int n = std::min(count, kLineBytes - written);
                        std::memset(line + written, value, static_cast<size_t>(n));
                    }
                }
                written += count;
            }
            if (kept)
                staging.width[static_cast<size_t>(k)][static_cast<size_t>(y)] =
                    static_cast<uint8_t>(std::min(written, kLineBytes));
        }
    }
    return true;
}

void EnterModeFor(int16_t yMax) {
    int16_t wantedDriver = yMax <= 349 ? EGA : VGA;
    int16_t wantedMode = yMax <= 349 ? 1 : 2;
    g.GraphDriver = wantedDriver;
    g.GraphMode = wantedMode;
    uint8_t bios = BiosVideoMode();
    bool textMode = bios == 1 || bios == 2 || bios == 3 || bios == 7;
    if (textMode || GetGraphMode() != wantedMode) InitGraphics();
}

}  // namespace

void StartDisplayPlanes() {}

void StartPictureLoader() {
    g.PictureTarget = 0;
    g.PictureLoaded = false;
    g.PictureError = 0;
    g.PicturePalette = PaletteRecord{};
    g.PicturePalette.count = 16;
}

uint8_t PcxColourToEga(uint8_t red, uint8_t green, uint8_t blue) {
    static constexpr uint8_t kRed[4] = {0x00, 0x20, 0x04, 0x24};
    static constexpr uint8_t kGreen[4] = {0x00, 0x10, 0x02, 0x12};
    static constexpr uint8_t kBlue[4] = {0x00, 0x08, 0x01, 0x09};
    return static_cast<uint8_t>(kRed[red >> 6] | kGreen[green >> 6] | kBlue[blue >> 6]);
}

void LoadPicture(const std::string& name) {
    g.PictureLoaded = false;
    uint8_t mask = ProbePlaneMask(g.PictureTarget);

    pc::FileHandle h = -1;
    uint32_t size = 0;
    if (!OpenPicture(name, h, size)) {
        g.PictureError = PictureNotOpened;
        return;
    }
    uint8_t header[kHeaderSize];
    if (!ReadHeader(h, header) || !HeaderAccepted(header)) {
        pc::DosClose(h);
        g.PictureError = PictureHeaderRefused;
        return;
    }

    int16_t yMin = Word(header, 6);
    int16_t yMax = Word(header, 10);
    int bytesPerLine = Word(header, 66);
    int lines = std::abs(static_cast<int>(yMax) - static_cast<int>(yMin)) + 1;
    // Lines that fit both the page of the mode this picture asks for and the 64 KiB plane.
    int pageLines = yMax <= 349 ? 350 : 480;
    int planeLines = (static_cast<int>(pc::kPlaneSize) - g.PictureTarget) / kLineBytes;
    int keptLines = std::min({lines, pageLines, planeLines});

    // Left uncleared (new without braces): the copy below reads only bytes this load decoded.
    const std::unique_ptr<Staging> staging(new Staging);
    bool whole = true;
    int decodedLines = 0;
    if (pc::HeapBlock buffer(kReadBufferSize); buffer) {
        ChunkReader reader(h, size - kHeaderSize, buffer.As<uint8_t>());
        whole = DecodeLines(reader, lines, bytesPerLine, keptLines, *staging);
        decodedLines = keptLines;
    }
    pc::DosClose(h);
    if (!whole) {
        // The data ended early: refused like a bad header, with nothing drawn.
        g.PictureError = PictureHeaderRefused;
        return;
    }

    if (yMax > 349 && g.DetectedDriver != VGA) {
        // Only a VGA has the 480-line mode; asking for it anyway would end the program.
        g.PictureError = PictureNeedsVga;
        return;
    }
    g.PictureLoaded = true;
    EnterModeFor(yMax);

    g.PicturePalette.count = 16;
    for (int i = 0; i < 16; ++i) {
        const uint8_t* rgb = header + 16 + 3 * i;
        uint8_t colour = PcxColourToEga(rgb[0], rgb[1], rgb[2]);
        g.PicturePalette.colors[i] = static_cast<int8_t>(colour);
        SetPaletteRegister(static_cast<uint8_t>(i), colour);
    }

    for (int k = 0; k < 4; ++k) {
        uint8_t* plane = pc::Plane(k);
        for (int y = 0; y < decodedLines; ++y) {
            size_t n = staging->width[static_cast<size_t>(k)][static_cast<size_t>(y)];
            std::memcpy(plane + g.PictureTarget + y * kLineBytes,
                        &staging->planes[static_cast<size_t>(k)][static_cast<size_t>(y) * kLineBytes], n);
        }
    }
    pc::DisplayChanged();
    SetMapMask(mask);
    SetReadMap(0);
}

void GetPictureSize(const std::string& name, int16_t& xMax, int16_t& yMax) {
    xMax = 0;
    yMax = 0;
    std::string s = UpperCase(name.size() > 12 ? name.substr(0, 12) : name);
    if (s.find(".PCX") == std::string::npos) {
        s += ".PCX";
        if (s.size() > 12) s.resize(12);
    }
    pc::FileHandle h = -1;
    if (pc::DosOpen(s, pc::OpenMode::Read, h) != pc::kDosOk) return;
    uint8_t header[kHeaderSize];
    if (ReadHeader(h, header)) {
        xMax = Word(header, 8);
        yMax = Word(header, 10);
    }
    pc::DosClose(h);
}

void SelectPicturePage(int page) {
    g.PictureTarget = page == 1 ? kPage1Offset : 0;
}

void GetPicturePalette(PaletteRecord& palette) {
    palette = g.PicturePalette;
}

uint8_t ProbePlaneMask(uint16_t pageStart) {
    // Each plane's byte is kept aside and put back plane by plane, so the probe leaves no mark
    // even when several planes are enabled and hold different bytes.
    uint8_t saved[4];
    for (int k = 0; k < 4; ++k) saved[k] = pc::Plane(k)[pageStart];
    uint8_t mask = 0;
    for (int k = 0; k < 4; ++k) {
        SetReadMap(static_cast<uint8_t>(k));
        uint8_t before = pc::VgaRead(pageStart);
        pc::VgaWrite(pageStart, static_cast<uint8_t>(~before));
        if (pc::VgaRead(pageStart) != before) mask = static_cast<uint8_t>(mask | (1u << k));
        for (int j = 0; j < 4; ++j) pc::Plane(j)[pageStart] = saved[j];
    }
    pc::DisplayChanged();
    return mask;
}

void CopyPage(int from, int to) {
    if (from < 0 || from > 1 || to < 0 || to > 1) return;
    uint8_t mask = ProbePlaneMask(0);
    uint16_t src = from == 1 ? kPage1Offset : 0;
    uint16_t dst = to == 1 ? kPage1Offset : 0;
    for (int k = 0; k < 4; ++k) {
        SetReadMap(static_cast<uint8_t>(k));
        SetMapMask(static_cast<uint8_t>(1u << k));
        bool wasEnabled = pc::InterruptsEnabled();
        pc::Cli();
        uint8_t* plane = pc::Plane(k);
        std::memmove(plane + dst, plane + src, kPageBytes350);
        if (wasEnabled) pc::Sti();
    }
    pc::DisplayChanged();
    SetMapMask(mask);
}
