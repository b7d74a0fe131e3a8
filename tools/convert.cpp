// convert.cpp: loading, fitting, palette choice and dithering for the picture converter.
#include "convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "pieces.h"

#define STBI_NO_PSD
#define STBI_NO_HDR
#define STBI_NO_PIC
#define STBI_NO_PNM
#define STBI_NO_TGA
#define STBI_MAX_DIMENSIONS 30000
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace art {

// ---------------------------------------------------------------- loading

namespace {

// A file larger than this holds no picture the converter takes: even 25 million pixels of 16-bit
// RGBA, uncompressed, stay well below it.
constexpr off_t kMaxFileBytes = 512LL << 20;
// Enough of the start of a file for its header to say the picture's size (a JPEG's may follow
// its camera data).
constexpr size_t kHeaderBytes = 1 << 20;

// Appends from `fd` until `bytes` holds `upTo` bytes or the file ends; false on a read error.
bool ReadUpTo(int fd, std::vector<unsigned char>& bytes, size_t upTo, bool& atEnd) {
    atEnd = false;
    while (bytes.size() < upTo) {
        const size_t had = bytes.size();
        bytes.resize(std::min(upTo, had + (64 << 10)));
        const ssize_t got = read(fd, bytes.data() + had, bytes.size() - had);
        if (got < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        bytes.resize(had + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0) return false;
        if (got == 0) {
            atEnd = true;
            break;
        }
    }
    return true;
}

// The size the header of a PNG, GIF, BMP or JPEG file declares, read from its first bytes alone
// (the image library refuses to say it for a size it would not decode). False when the header
// is not one of these or does not say.
bool DeclaredSize(const std::vector<unsigned char>& b, long long& w, long long& h) {
    const auto be16 = [&](size_t i) { return (b[i] << 8) | b[i + 1]; };
    const auto le16 = [&](size_t i) { return b[i] | (b[i + 1] << 8); };
    const auto be32 = [&](size_t i) { return (static_cast<long long>(be16(i)) << 16) | be16(i + 2); };
    const auto le32 = [&](size_t i) {
        return static_cast<int32_t>(static_cast<uint32_t>(le16(i)) |
                                    (static_cast<uint32_t>(le16(i + 2)) << 16));
    };
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 24 && std::memcmp(b.data(), png, 8) == 0 && std::memcmp(&b[12], "IHDR", 4) == 0) {
        w = be32(16), h = be32(20);
        return true;
    }
    if (b.size() >= 10 &&
        (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0)) {
        w = le16(6), h = le16(8);
        return true;
    }
    if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
        if (le32(14) == 12) {
            w = le16(18), h = le16(20);
        } else {
            w = std::llabs(le32(18)), h = std::llabs(le32(22));
        }
        return true;
    }
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
    // JPEG: segments up to the frame header, which gives the size.
    for (size_t i = 2; i + 3 < b.size();) {
        if (b[i] != 0xFF) return false;
        const unsigned char marker = b[i + 1];
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 8 >= b.size()) return false;
            h = be16(i + 5), w = be16(i + 7);
            return true;
        }
        i += 2 + static_cast<size_t>(be16(i + 2));
    }
    return false;
}

bool TooLarge(const std::string& path, long long w, long long h, std::string& error) {
    if (w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels) return false;
    error = path + ": the picture is " + std::to_string(w) + " x " + std::to_string(h) +
            " pixels, too large (at most " + std::to_string(kMaxSide) + " a side and 25 million in all)";
    return true;
}

// Closes the descriptor on every way out.
struct FileCloser {
    int fd;
    ~FileCloser() { close(fd); }
};

}  // namespace

bool LoadPicture(const std::string& path, ColourImage& image, std::string& error) {
    // Looked at before it is read: a pipe would wait for a writer (opening without waiting),
    // a device like /dev/zero would never end.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    const FileCloser closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + ": not a file";
        return false;
    }
    if (st.st_size == 0) {
        error = path + ": the file is empty";
        return false;
    }
    // The header's size is checked before the rest is read.
    std::vector<unsigned char> bytes;
    bool atEnd = false;
    bool readOk = ReadUpTo(fd, bytes, kHeaderBytes, atEnd);
    long long declaredW = 0, declaredH = 0;
    if (readOk && DeclaredSize(bytes, declaredW, declaredH) && TooLarge(path, declaredW, declaredH, error))
        return false;
    if (st.st_size > kMaxFileBytes) {
        error = path + ": the file is too large (" + std::to_string(st.st_size >> 20) + " MB, at most " +
                std::to_string(kMaxFileBytes >> 20) + " MB)";
        return false;
    }
    if (readOk && !atEnd) readOk = ReadUpTo(fd, bytes, static_cast<size_t>(kMaxFileBytes) + 1, atEnd);
    if (!readOk) {
        error = path + ": cannot read the file";
        return false;
    }
    if (bytes.empty()) {
        error = path + ": the file is empty";
        return false;
    }
    if (bytes.size() > static_cast<size_t>(kMaxFileBytes)) {
        error = path + ": the file is too large (more than " + std::to_string(kMaxFileBytes >> 20) + " MB)";
        return false;
    }
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
        const char* why = stbi_failure_reason();
        error = path + ": not a PNG, JPEG, BMP or GIF picture" +
                (why && std::strcmp(why, "unknown image type") ? std::string(" (") + why + ")" : "");
        return false;
    }
    if (w < kMinSide || h < kMinSide) {
        error = path + ": the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels, too small for a puzzle (at least " + std::to_string(kMinSide) + " x " +
                std::to_string(kMinSide) + ")";
        return false;
    }
    if (TooLarge(path, w, h, error)) return false;
    int dw = 0, dh = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &dw, &dh, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = path + ": the picture cannot be decoded (" + (why ? why : "damaged") + ")";
        return false;
    }
    image = ColourImage(dw, dh);
    for (size_t i = 0, n = static_cast<size_t>(dw) * static_cast<size_t>(dh); i < n; ++i) {
        const float alpha = pixels[4 * i + 3] / 255.0f;
        for (size_t c = 0; c < 3; ++c)
            image.rgb[3 * i + c] = pixels[4 * i + c] * alpha + 255.0f * (1 - alpha);
    }
    stbi_image_free(pixels);
    return true;
}

// ---------------------------------------------------------------- fitting

namespace {

// One axis of a separable resampling: for each output position, source positions and weights.
struct Tap {
    int index;
    float weight;
};

// Shrinking averages the source span each output pixel covers; enlarging interpolates linearly.
std::vector<std::vector<Tap>> AxisTaps(int sourceSize, double start, double span, int outSize) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(outSize));
    const double scale = span / outSize;  // source pixels per output pixel
    for (int o = 0; o < outSize; ++o) {
        auto& t = taps[static_cast<size_t>(o)];
        if (scale > 1) {
            const double a = start + o * scale, b = a + scale;
            double total = 0;
            for (int s = static_cast<int>(std::floor(a)); s < static_cast<int>(std::ceil(b)); ++s) {
                const double cover = std::min(b, s + 1.0) - std::max(a, static_cast<double>(s));
                if (cover <= 0) continue;
                t.push_back({std::clamp(s, 0, sourceSize - 1), static_cast<float>(cover)});
                total += cover;
            }
            for (Tap& tap : t) tap.weight = static_cast<float>(tap.weight / total);
        } else {
            const double centre = start + (o + 0.5) * scale - 0.5;
            const int s0 = static_cast<int>(std::floor(centre));
            const float f = static_cast<float>(centre - s0);
            t.push_back({std::clamp(s0, 0, sourceSize - 1), 1 - f});
            t.push_back({std::clamp(s0 + 1, 0, sourceSize - 1), f});
        }
    }
    return taps;
}

ColourImage Resample(const ColourImage& in, double x0, double y0, double w, double h, int outW, int outH) {
    const auto xt = AxisTaps(in.width, x0, w, outW);
    const auto yt = AxisTaps(in.height, y0, h, outH);
    ColourImage rows(outW, in.height);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < outW; ++x) {
            float* out = rows.at(x, y);
            for (const Tap& t : xt[static_cast<size_t>(x)]) {
                const float* p = in.at(t.index, y);
                for (int c = 0; c < 3; ++c) out[c] += p[c] * t.weight;
            }
        }
    ColourImage result(outW, outH);
    for (int y = 0; y < outH; ++y)
        for (const Tap& t : yt[static_cast<size_t>(y)])
            for (int x = 0; x < outW; ++x) {
                const float* p = rows.at(x, t.index);
                float* out = result.at(x, y);
                for (int c = 0; c < 3; ++c) out[c] += p[c] * t.weight;
            }
    return result;
}

}  // namespace

ColourImage FitToScreen(const ColourImage& picture, int lines, Fit fit) {
    const int width = 640;
    // Shape of the screen in square units: 640 x 480 whatever the number of lines.
    const double pixelHeight = 480.0 / lines;
    const double pictureAspect = static_cast<double>(picture.width) / picture.height,
                 screenAspect = 640.0 / 480.0;
    if (fit == Fit::Stretch) return Resample(picture, 0, 0, picture.width, picture.height, width, lines);
    if (fit == Fit::Fill) {
        // Cut the picture to the screen's shape, centred.
        double w = picture.width, h = picture.height, x0 = 0, y0 = 0;
        if (pictureAspect > screenAspect)
            w = h * screenAspect, x0 = (picture.width - w) / 2;
        else
            h = w / screenAspect, y0 = (picture.height - h) / 2;
        return Resample(picture, x0, y0, w, h, width, lines);
    }
    // The whole picture: as wide as the screen or as tall, with bars on the other sides.
    int outW = width, outH = lines;
    if (pictureAspect > screenAspect)
        outH = std::max(1, static_cast<int>(std::lround(640.0 / pictureAspect / pixelHeight)));
    else
        outW = std::max(1, static_cast<int>(std::lround(480.0 * pictureAspect)));
    const ColourImage inner = Resample(picture, 0, 0, picture.width, picture.height, outW, outH);
    ColourImage screen(width, lines);
    const int left = (width - outW) / 2, top = (lines - outH) / 2;
    for (int y = 0; y < outH; ++y)
        std::copy(inner.at(0, y), inner.at(0, y) + 3 * outW, screen.at(left, top + y));
    return screen;
}

// ---------------------------------------------------------------- the palette

namespace {

constexpr int kGrid = 64;

Rgb GridColour(int i) {
    return Ega(i >> 4, (i >> 2) & 3, i & 3);
}

// Relative luminance of a colour as a screen shows it, 0 to 1, and the contrast of two colours,
// 1 to 21 (the measures of the web's accessibility guidelines).
double Luminance(Rgb c) {
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double Contrast(Rgb a, Rgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Colour 0 at most this light: black, the darkest blues, reds and purples.
constexpr double kDarkest = 0.03;
// Colour 15 against colour 0: the pointer's fill against its outline.
constexpr double kPointerContrast = 7.0;

float Distance2(const float* p, Rgb c) {
    const float dr = p[0] - c.r, dg = p[1] - c.g, db = p[2] - c.b;
    return dr * dr + dg * dg + db * db;
}

// Colours of the picture gathered in boxes of 4 x 4 x 4 levels: mean colour and pixel count.
struct Bin {
    float rgb[3];
    float count;
};

std::vector<Bin> Histogram(const ColourImage& image) {
    std::vector<double> sums(64 * 64 * 64 * 4, 0.0);
    for (size_t i = 0, n = image.rgb.size() / 3; i < n; ++i) {
        const float* p = &image.rgb[3 * i];
        const int r = std::clamp(static_cast<int>(p[0]), 0, 255) >> 2,
                  g = std::clamp(static_cast<int>(p[1]), 0, 255) >> 2,
                  b = std::clamp(static_cast<int>(p[2]), 0, 255) >> 2;
        double* s = &sums[static_cast<size_t>(((r << 12) | (g << 6) | b) * 4)];
        s[0] += p[0], s[1] += p[1], s[2] += p[2], s[3] += 1;
    }
    std::vector<Bin> bins;
    for (size_t i = 0; i < sums.size(); i += 4)
        if (sums[i + 3] > 0)
            bins.push_back(
                {{static_cast<float>(sums[i] / sums[i + 3]), static_cast<float>(sums[i + 1] / sums[i + 3]),
                  static_cast<float>(sums[i + 2] / sums[i + 3])},
                 static_cast<float>(sums[i + 3])});
    return bins;
}

// Weighted squared distance from a bin to the nearest mix of grid colour k with the bin's nearest
// chosen colour: how well dithering between the two could make it.
float MixCost(const Bin& bin, const std::vector<int>& chosen, const std::vector<float>& cost, size_t b,
              int k) {
    int nearest = chosen.front();
    for (int c : chosen)
        if (cost[b * kGrid + static_cast<size_t>(c)] < cost[b * kGrid + static_cast<size_t>(nearest)])
            nearest = c;
    const Rgb a = GridColour(nearest), z = GridColour(k);
    const float d[3] = {static_cast<float>(z.r - a.r), static_cast<float>(z.g - a.g),
                        static_cast<float>(z.b - a.b)};
    const float v[3] = {bin.rgb[0] - a.r, bin.rgb[1] - a.g, bin.rgb[2] - a.b};
    const float t = std::clamp(
        (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 0.0f, 1.0f);
    float off = 0;
    for (int c = 0; c < 3; ++c) off += (v[c] - t * d[c]) * (v[c] - t * d[c]);
    return bin.count * off;
}

}  // namespace

std::array<Rgb, 16> ChoosePalette(const ColourImage& image) {
    const std::vector<Bin> bins = Histogram(image);
    // cost[b][k]: weighted squared distance from bin b to grid colour k.
    std::vector<float> cost(bins.size() * kGrid);
    for (size_t b = 0; b < bins.size(); ++b)
        for (int k = 0; k < kGrid; ++k)
            cost[b * kGrid + static_cast<size_t>(k)] = bins[b].count * Distance2(bins[b].rgb, GridColour(k));

    // Greedy start: add the colour that lowers the total error most, sixteen times.
    std::vector<int> chosen;
    std::vector<float> best(bins.size(), std::numeric_limits<float>::max());
    std::vector<float> mix;  // per bin: weighted squared distance to the nearest mix of two chosen colours
    for (int step = 0; step < 16; ++step) {
        int pick = -1;
        double pickTotal = std::numeric_limits<double>::max(), current = 0;
        for (size_t b = 0; b < bins.size(); ++b) current += best[b];
        for (int k = 0; k < kGrid; ++k) {
            if (std::find(chosen.begin(), chosen.end(), k) != chosen.end()) continue;
            double total = 0;
            for (size_t b = 0; b < bins.size(); ++b)
                total += std::min(best[b], cost[b * kGrid + static_cast<size_t>(k)]);
            if (total < pickTotal) pickTotal = total, pick = k;
        }
        if (step > 0 && pickTotal >= current * (1 - 1e-9)) {
            // No colour left is nearest to any of the picture's: a picture of few colours, or a smooth
            // one. Rather than the first unused colours of the grid, take the one that best makes the
            // picture's colours as a mix with their nearest chosen colour, which dithering can use.
            if (mix.empty()) mix = best;
            double mixTotal = std::numeric_limits<double>::max();
            for (int k = 0; k < kGrid; ++k) {
                if (std::find(chosen.begin(), chosen.end(), k) != chosen.end()) continue;
                double total = 0;
                for (size_t b = 0; b < bins.size(); ++b)
                    total += std::min(mix[b], MixCost(bins[b], chosen, cost, b, k));
                if (total < mixTotal) mixTotal = total, pick = k;
            }
            for (size_t b = 0; b < bins.size(); ++b)
                mix[b] = std::min(mix[b], MixCost(bins[b], chosen, cost, b, pick));
        }
        chosen.push_back(pick);
        for (size_t b = 0; b < bins.size(); ++b)
            best[b] = std::min(best[b], cost[b * kGrid + static_cast<size_t>(pick)]);
    }

    // Then swap single colours while that helps: for each bin keep its nearest and second nearest.
    for (int pass = 0; pass < 8; ++pass) {
        std::vector<float> first(bins.size()), second(bins.size());
        std::vector<int> owner(bins.size());
        for (size_t b = 0; b < bins.size(); ++b) {
            first[b] = second[b] = std::numeric_limits<float>::max();
            for (int s = 0; s < 16; ++s) {
                const float c = cost[b * kGrid + static_cast<size_t>(chosen[static_cast<size_t>(s)])];
                if (c < first[b])
                    second[b] = first[b], first[b] = c, owner[b] = s;
                else if (c < second[b])
                    second[b] = c;
            }
        }
        double current = 0;
        for (size_t b = 0; b < bins.size(); ++b) current += first[b];
        double bestTotal = current;
        int bestSlot = -1, bestColour = -1;
        for (int s = 0; s < 16; ++s)
            for (int k = 0; k < kGrid; ++k) {
                if (std::find(chosen.begin(), chosen.end(), k) != chosen.end()) continue;
                double total = 0;
                for (size_t b = 0; b < bins.size(); ++b)
                    total += std::min(owner[b] == s ? second[b] : first[b],
                                      cost[b * kGrid + static_cast<size_t>(k)]);
                if (total < bestTotal - 1e-6 * current) bestTotal = total, bestSlot = s, bestColour = k;
            }
        if (bestSlot < 0) break;
        chosen[static_cast<size_t>(bestSlot)] = bestColour;
    }

    // Darkest first: the game clears the Drag 'n click board to colour 0, and its pointer is
    // colour 15 outlined in colour 0.
    auto sortByLightness = [&] {
        std::sort(chosen.begin(), chosen.end(), [](int a, int b) {
            const double la = Luminance(GridColour(a)), lb = Luminance(GridColour(b));
            return la != lb ? la < lb : a < b;
        });
    };
    sortByLightness();
    // A picture without a dark colour or a light one gets black or white in place of the colour
    // it misses least, so the board is dark and the pointer stands out on any part of the picture.
    auto putIn = [&](int colour, size_t keep) {
        if (std::find(chosen.begin(), chosen.end(), colour) != chosen.end()) return;
        double bestTotal = std::numeric_limits<double>::max();
        size_t bestSlot = 0;
        for (size_t s = 0; s < 16; ++s) {
            if (s == keep) continue;
            std::vector<int> trial = chosen;
            trial[s] = colour;
            double total = 0;
            for (size_t b = 0; b < bins.size(); ++b) {
                float nearest = std::numeric_limits<float>::max();
                for (int c : trial) nearest = std::min(nearest, cost[b * kGrid + static_cast<size_t>(c)]);
                total += nearest;
            }
            if (total < bestTotal) bestTotal = total, bestSlot = s;
        }
        chosen[bestSlot] = colour;
        sortByLightness();
    };
    constexpr int kBlack = 0, kWhite = kGrid - 1;
    if (Luminance(GridColour(chosen.front())) > kDarkest) putIn(kBlack, 16);
    if (Contrast(GridColour(chosen.back()), GridColour(chosen.front())) < kPointerContrast) putIn(kWhite, 0);
    std::array<Rgb, 16> palette{};
    for (size_t i = 0; i < 16; ++i) palette[i] = GridColour(chosen[i]);
    return palette;
}

// ---------------------------------------------------------------- mapping the pixels

namespace {

int Nearest(const float* p, const std::array<Rgb, 16>& palette) {
    int best = 0;
    float bestD = std::numeric_limits<float>::max();
    for (int i = 0; i < 16; ++i) {
        const float d = Distance2(p, palette[static_cast<size_t>(i)]);
        if (d < bestD) bestD = d, best = i;
    }
    return best;
}

// Plain areas. A pixel is plain when it lies in some 33 x 33 square of the picture over which each
// channel is a plane that tilts by at most two levels from side to side, give or take faint noise,
// and the pixel itself keeps near that plane. Plain pixels take the palette colour nearest to the
// plane's value at them, so noise cannot speckle a plain sky. A gradient, however small each step
// of it, tilts its squares by more and is dithered (judged by the range of a 5 x 5 neighbourhood,
// slow gradients passed for plain and came out in wide bands). The squares are large so that a
// photo enlarged from a small one does not turn into patches where a few of its pixels agree.
constexpr int kPlainRadius = 16;
constexpr float kPlainTilt = 2.0f;      // levels from one side of the square to the other
constexpr float kPlainNoise = 3.0f;     // root mean square levels off the plane
constexpr float kPlainOutlier = 10.0f;  // a pixel further off than this is a detail, not noise
// Noise that is flat to the eye is fine grain. Blotches many pixels wide are not, though each
// square of them fits a plane closely: a small photo enlarged to the screen comes out that way,
// its noise smoothed into soft lumps. So the square's inner part, smoothed over 9 x 9 pixels
// (which leaves blotches and takes fine grain away), must keep close to a plane as well.
constexpr int kBlotchRadius = 4;
constexpr float kPlainBlotches = 0.3f;            // root mean square levels off the plane, smoothed
constexpr size_t kSmallestPlainPatch = 128 * 70;  // pixels: a piece of the coarsest level

// Least-squares planes over every (2r+1)-square wholly inside the picture, from summed-area
// tables; `plane` holds per centre and channel the mean and the slopes along x and y.
struct Planes {
    int r = 0;
    std::vector<float> plane;  // (centre, channel) -> mean, slope x, slope y
    std::vector<float> score;  // per centre: summed noise variance, or infinity when not plain
};

Planes FitPlanes(const ColourImage& image, int r, float maxNoise) {
    const int w = image.width, h = image.height;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h), sw = static_cast<size_t>(w) + 1;
    Planes p;
    p.r = r;
    p.plane.assign(n * 9, 0.0f);
    p.score.assign(n, std::numeric_limits<float>::infinity());
    std::vector<uint8_t> plain(n, 0);  // only centres of whole squares can be plain
    const double count = static_cast<double>(2 * r + 1) * (2 * r + 1);
    const double moment = count * r * (r + 1) / 3.0;  // sum of u * u over the square, u = x - centre
    std::vector<double> s(sw * (static_cast<size_t>(h) + 1)), s2(s.size()), sx(s.size()), sy(s.size());
    std::vector<double> variance(n, 0.0);
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < h; ++y) {
            double r1 = 0, r2 = 0, rx = 0, ry = 0;
            for (int x = 0; x < w; ++x) {
                const double v = image.at(x, y)[c];
                r1 += v, r2 += v * v, rx += x * v, ry += y * v;
                const size_t i = (static_cast<size_t>(y) + 1) * sw + static_cast<size_t>(x) + 1, up = i - sw;
                s[i] = s[up] + r1, s2[i] = s2[up] + r2, sx[i] = sx[up] + rx, sy[i] = sy[up] + ry;
            }
        }
        for (int cy = r; cy < h - r; ++cy)
            for (int cx = r; cx < w - r; ++cx) {
                const size_t a = static_cast<size_t>(cy - r) * sw + static_cast<size_t>(cx - r),
                             b = a + static_cast<size_t>(2 * r + 1),
                             d = a + static_cast<size_t>(2 * r + 1) * sw,
                             e = d + static_cast<size_t>(2 * r + 1);
                auto box = [&](const std::vector<double>& t) { return t[e] - t[b] - t[d] + t[a]; };
                const double sum = box(s), su = box(sx) - cx * sum, sv = box(sy) - cy * sum;
                const double mean = sum / count, slopeX = su / moment, slopeY = sv / moment;
                const double noise =
                    std::max(0.0, (box(s2) - sum * mean - slopeX * su - slopeY * sv) / count);
                const size_t i = static_cast<size_t>(cy) * static_cast<size_t>(w) + static_cast<size_t>(cx);
                float* q = &p.plane[i * 9 + static_cast<size_t>(c) * 3];
                q[0] = static_cast<float>(mean), q[1] = static_cast<float>(slopeX),
                q[2] = static_cast<float>(slopeY);
                variance[i] += noise;
                if (c == 0) plain[i] = 1;
                if ((std::abs(slopeX) + std::abs(slopeY)) * 2 * r > kPlainTilt || noise > maxNoise * maxNoise)
                    plain[i] = 0;
            }
    }
    for (size_t i = 0; i < n; ++i)
        if (plain[i]) p.score[i] = static_cast<float>(variance[i]);
    return p;
}

// The mean over a (2r+1)-square around each pixel, the square cut at the picture's edges.
ColourImage BoxMean(const ColourImage& image, int r) {
    const int w = image.width, h = image.height;
    auto pass = [r](const ColourImage& in, bool across) {
        ColourImage out(in.width, in.height);
        const int n = across ? in.width : in.height, lines = across ? in.height : in.width;
        for (int line = 0; line < lines; ++line)
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int i) -> const float& {
                    return across ? in.at(i, line)[c] : in.at(line, i)[c];
                };
                double sum = 0;
                int count = 0;
                for (int i = 0; i < std::min(r, n); ++i) sum += at(i), ++count;
                for (int i = 0; i < n; ++i) {
                    if (i + r < n) sum += at(i + r), ++count;
                    if (i - r - 1 >= 0) sum -= at(i - r - 1), --count;
                    (across ? out.at(i, line) : out.at(line, i))[c] = static_cast<float>(sum / count);
                }
            }
        return out;
    };
    (void)w, (void)h;
    return pass(pass(image, true), false);
}

// The distance of two sRGB colours in CIELAB.
double LabDistance(const float one[3], Rgb other) {
    const Lab a = ToLab(one[0], one[1], one[2]), b = ToLab(other.r, other.g, other.b);
    return std::sqrt((a.l - b.l) * (a.l - b.l) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
}
// A large plain area whose palette colour is further than this from its own (a grey-blue sea
// that would come out navy) takes a fixed pattern of palette colours instead.
constexpr double kFlatColourShift = 15.0;

// The pattern for such an area: a tile of 8 columns by 5 lines on the 350-line screen, 6 lines
// otherwise, the periods that divide every level's piece width and height, so that pieces wholly
// inside the area are still alike. Error diffusion on the tile laid round as a ring, a few times
// over, so its colours mix to the area's colour.
std::vector<uint8_t> PatternTile(const float value[3], const std::array<Rgb, 16>& palette, int lines) {
    constexpr int kPatternWidth = 8;
    const int tileLines = lines == 350 ? 5 : 6;
    std::vector<uint8_t> tile(static_cast<size_t>(kPatternWidth * tileLines), 0);
    std::vector<float> err(tile.size() * 3, 0.0f);
    for (int pass = 0; pass < 6; ++pass)
        for (int y = 0; y < tileLines; ++y)
            for (int i = 0; i < kPatternWidth; ++i) {
                const int x = (y & 1) ? kPatternWidth - 1 - i : i, ahead = (y & 1) ? -1 : 1;
                const size_t at = static_cast<size_t>(y * kPatternWidth + x);
                float q[3];
                for (size_t c = 0; c < 3; ++c) q[c] = value[c] + err[at * 3 + c], err[at * 3 + c] = 0;
                const int k = Nearest(q, palette);
                tile[at] = static_cast<uint8_t>(k);
                const Rgb chosen = palette[static_cast<size_t>(k)];
                const float e[3] = {q[0] - chosen.r, q[1] - chosen.g, q[2] - chosen.b};
                auto spread = [&](int dx, int dy, float weight) {
                    const int tx = (x + dx + kPatternWidth) % kPatternWidth, ty = (y + dy) % tileLines;
                    const size_t to = static_cast<size_t>(ty * kPatternWidth + tx);
                    for (size_t c = 0; c < 3; ++c) err[to * 3 + c] += e[c] * weight;
                };
                spread(ahead, 0, 7.0f / 16), spread(-ahead, 1, 3.0f / 16), spread(0, 1, 5.0f / 16),
                    spread(ahead, 1, 1.0f / 16);
            }
    return tile;
}

// For each pixel the palette colour it takes without dithering, or kNotPlain. Besides plain
// pixels, a smooth pixel already close to a palette colour takes it: dithering would only
// sprinkle stray dots over it.
// kPatterned + k: the pixel is in a large plain area of palette colour k drawn in tiles[k].
constexpr uint8_t kNotPlain = 0xFF, kPatterned = 16;

std::vector<uint8_t> PlainColours(const ColourImage& image, const std::array<Rgb, 16>& palette,
                                  std::array<std::vector<uint8_t>, 16>& tiles) {
    constexpr float kSmoothRange = 16.0f, kCloseEnough = 14.0f;
    const int w = image.width, h = image.height;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<uint8_t> colour(n, kNotPlain);
    auto index = [w](int x, int y) {
        return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
    };

    // Whether the picture, smoothed over 5 x 5, keeps level across 9 pixels each way: flat, give or
    // take noise, and no gradient.
    const ColourImage mean5 = BoxMean(image, 2);
    auto level = [&](int x, int y) {
        if (x < 4 || y < 4 || x >= w - 4 || y >= h - 4) return true;
        for (int c = 0; c < 3; ++c)
            if (std::abs(mean5.at(x + 4, y)[c] - mean5.at(x - 4, y)[c]) > 2 ||
                std::abs(mean5.at(x, y + 4)[c] - mean5.at(x, y - 4)[c]) > 2)
                return false;
        return true;
    };

    const int r = std::min(kPlainRadius, (std::min(w, h) - 1) / 2);
    if (r >= 2) {
        std::vector<uint8_t> far(n, 0);              // plain, and far from its palette colour
        std::vector<float> plainValue(n * 3, 0.0f);  // the plane's value at each plain pixel
        Planes planes = FitPlanes(image, r, kPlainNoise);
        if (r > kBlotchRadius + 1) {
            const Planes smooth = FitPlanes(BoxMean(image, kBlotchRadius), r - kBlotchRadius, kPlainBlotches);
            for (size_t i = 0; i < n; ++i)
                if (!std::isfinite(smooth.score[i])) planes.score[i] = std::numeric_limits<float>::infinity();
        }
        // The best plain square holding each pixel: the least noisy centre within r across, then down.
        std::vector<float> rowScore(n, std::numeric_limits<float>::infinity());
        std::vector<int> rowCentre(n, -1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int cx = std::max(0, x - r); cx <= std::min(w - 1, x + r); ++cx)
                    if (planes.score[index(cx, y)] < rowScore[index(x, y)])
                        rowScore[index(x, y)] = planes.score[index(cx, y)], rowCentre[index(x, y)] = cx;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float best = std::numeric_limits<float>::infinity();
                int bx = -1, by = -1;
                for (int cy = std::max(0, y - r); cy <= std::min(h - 1, y + r); ++cy)
                    if (rowScore[index(x, cy)] < best)
                        best = rowScore[index(x, cy)], bx = rowCentre[index(x, cy)], by = cy;
                if (bx < 0) continue;
                const float* q = &planes.plane[index(bx, by) * 9];
                const float* p = image.at(x, y);
                float value[3];
                bool near = true;
                for (int c = 0; c < 3; ++c) {
                    value[c] = q[3 * c] + q[3 * c + 1] * static_cast<float>(x - bx) +
                               q[3 * c + 2] * static_cast<float>(y - by);
                    near = near && std::abs(p[c] - value[c]) <= kPlainOutlier;
                }
                if (!near) continue;
                const int k = Nearest(value, palette);
                colour[index(x, y)] = static_cast<uint8_t>(k);
                std::copy_n(value, 3, &plainValue[index(x, y) * 3]);
                far[index(x, y)] =
                    Distance2(value, palette[static_cast<size_t>(k)]) > kCloseEnough * kCloseEnough;
            }
        // A plain area too thin for a whole square (a strip of field behind a hill) is plain all
        // the same when it has the colour of a plain area elsewhere: each of its pixels alone within
        // kPlainOutlier of that area's mean value, smoothed over 5 x 5 within kGrowLevels, and the
        // smoothed picture level across 9 pixels (which a gradient is not). Else its thin parts
        // were dithered and the rest flat, with a seam between.
        {
            constexpr float kGrowLevels = 2.5f;
            double sum[16][4] = {};
            for (size_t i = 0; i < n; ++i)
                if (colour[i] != kNotPlain) {
                    for (size_t c = 0; c < 3; ++c) sum[colour[i]][c] += plainValue[i * 3 + c];
                    sum[colour[i]][3] += 1;
                }
            for (int y = 4; y < h - 4; ++y)
                for (int x = 4; x < w - 4; ++x) {
                    const size_t i = index(x, y);
                    if (colour[i] != kNotPlain || !level(x, y)) continue;
                    const float *p = image.at(x, y), *m = mean5.at(x, y);
                    for (size_t k = 0; k < 16; ++k) {
                        if (sum[k][3] == 0) continue;
                        bool keeps = true;
                        for (size_t c = 0; c < 3; ++c) {
                            const double v = sum[k][c] / sum[k][3];
                            keeps = keeps && std::abs(p[c] - v) <= kPlainOutlier &&
                                    std::abs(m[c] - v) <= kGrowLevels;
                        }
                        if (!keeps) continue;
                        colour[i] = static_cast<uint8_t>(k);
                        const float v[3] = {static_cast<float>(sum[k][0] / sum[k][3]),
                                            static_cast<float>(sum[k][1] / sum[k][3]),
                                            static_cast<float>(sum[k][2] / sum[k][3])};
                        far[i] = Distance2(v, palette[k]) > kCloseEnough * kCloseEnough;
                        std::copy_n(v, 3, &plainValue[i * 3]);
                        break;
                    }
                }
            // Up to the area's edge, where smoothing mixes in the next area: a few pixels on, each
            // alone within kPlainOutlier.
            std::vector<size_t> front;
            for (size_t i = 0; i < n; ++i)
                if (colour[i] != kNotPlain) front.push_back(i);
            for (int step = 0; step < 6; ++step) {
                std::vector<size_t> next;
                for (const size_t from : front) {
                    const int x = static_cast<int>(from % static_cast<size_t>(w)),
                              y = static_cast<int>(from / static_cast<size_t>(w));
                    const int around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                    for (const auto& q : around) {
                        if (q[0] < 0 || q[1] < 0 || q[0] >= w || q[1] >= h) continue;
                        const size_t j = index(q[0], q[1]);
                        if (colour[j] != kNotPlain) continue;
                        const float *p = image.at(q[0], q[1]), *v = &plainValue[from * 3];
                        bool keeps = true;
                        for (size_t c = 0; c < 3; ++c)
                            keeps = keeps && std::abs(p[c] - v[c]) <= kPlainOutlier;
                        if (!keeps) continue;
                        colour[j] = colour[from], far[j] = far[from];
                        std::copy_n(v, 3, &plainValue[j * 3]);
                        next.push_back(j);
                    }
                }
                front.swap(next);
            }
        }
        // A plain colour far from its palette colour is drawn one way over the whole picture: flat
        // where all of it together covers at least a level-1 piece, dithered otherwise (too little of
        // it to give pieces that look alike, and flat it would stand out as a block of another
        // colour). Judged patch by patch, a field cut in two by a hill came out dithered on one side
        // and flat on the other.
        size_t total[16] = {};
        double mean[16][3] = {};
        for (size_t i = 0; i < n; ++i)
            if (far[i]) {
                ++total[colour[i]];
                for (size_t c = 0; c < 3; ++c) mean[colour[i]][c] += plainValue[i * 3 + c];
            }
        bool patterned[16] = {};
        for (size_t k = 0; k < 16; ++k) {
            if (total[k] < kSmallestPlainPatch) continue;
            float v[3];
            for (size_t c = 0; c < 3; ++c)
                v[c] = static_cast<float>(mean[k][c] / static_cast<double>(total[k]));
            if (LabDistance(v, AsShown(palette[k])) <= kFlatColourShift) continue;
            patterned[k] = true;
            tiles[k] = PatternTile(v, palette, h);
        }
        for (size_t i = 0; i < n; ++i)
            if (far[i] && total[colour[i]] < kSmallestPlainPatch)
                colour[i] = kNotPlain;
            else if (far[i] && patterned[colour[i]])
                colour[i] = static_cast<uint8_t>(kPatterned + colour[i]);
    }

    // The rest: smooth over 3 x 3 (every channel within kSmoothRange) and close to a palette colour.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (colour[index(x, y)] != kNotPlain) continue;
            float range = 0;
            for (int c = 0; c < 3; ++c) {
                float mn = 1e9f, mx = -1e9f;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const float v =
                            image.at(std::clamp(x + dx, 0, w - 1), std::clamp(y + dy, 0, h - 1))[c];
                        mn = std::min(mn, v), mx = std::max(mx, v);
                    }
                range = std::max(range, mx - mn);
            }
            // Not in a gradient, either: there it came out as a flat band across the dithering.
            if (range > kSmoothRange || !level(x, y)) continue;
            const float* p = image.at(x, y);
            const int k = Nearest(p, palette);
            if (Distance2(p, palette[static_cast<size_t>(k)]) < kCloseEnough * kCloseEnough)
                colour[index(x, y)] = static_cast<uint8_t>(k);
        }
    return colour;
}
}  // namespace

int MakePiecesFair(IndexedImage& out, const ColourImage& picture) {
    int changed = 0;
    auto cost = [&](int x, int y, int colour) {
        const Rgb c = AsShown(out.palette[static_cast<size_t>(colour)]);
        return std::sqrt(static_cast<double>(Distance2(picture.at(x, y), c)));
    };
    for (int round = 0; round < 50; ++round) {
        bool fair = true;
        for (const Grid& g : GridsFor(out.height)) {
            const Cut cut(out, g);
            // How many pieces match each one: a piece with matching ones keeps its pixels, or every
            // one of them would have to follow (a speck copied all over a field).
            std::vector<uint64_t> hash(static_cast<size_t>(cut.Pieces()));
            auto rehash = [&](int k) {
                uint64_t h = uint64_t{1469598103934665603u};
                for (int i = 0; i < cut.Width() * cut.Height(); ++i)
                    h = (h ^ static_cast<uint64_t>(cut.Shown(k, i))) * uint64_t{1099511628211u};
                hash[static_cast<size_t>(k)] = h;
            };
            for (int k = 0; k < cut.Pieces(); ++k) rehash(k);
            std::vector<int> matching(static_cast<size_t>(cut.Pieces()), 0);
            for (int k = 0; k < cut.Pieces(); ++k)
                matching[static_cast<size_t>(k)] =
                    static_cast<int>(std::count(hash.begin(), hash.end(), hash[static_cast<size_t>(k)]));
            for (int k = 0; k < cut.Pieces(); ++k)
                for (int m = k + 1; m < cut.Pieces(); ++m) {
                    // Matching pieces (a plain sky's) need no pixel by pixel look.
                    if (hash[static_cast<size_t>(k)] == hash[static_cast<size_t>(m)]) continue;
                    const std::vector<int> apart = cut.Apart(k, m);
                    if (apart.empty() || static_cast<int>(apart.size()) >= kClearlyApart) continue;
                    fair = false;
                    // Which piece takes the other's pixels: the one with fewer matching pieces, else
                    // the one whose picture that costs less.
                    double toK = 0, toM = 0;
                    for (int i : apart) {
                        const int u = i % cut.Width(), v = i / cut.Width();
                        const int kx = cut.Left(k) + u, ky = cut.Top(k) + v, mx = cut.Left(m) + u,
                                  my = cut.Top(m) + v;
                        toK += cost(kx, ky, out.at(mx, my)) - cost(kx, ky, out.at(kx, ky));
                        toM += cost(mx, my, out.at(kx, ky)) - cost(mx, my, out.at(mx, my));
                    }
                    const int mk = matching[static_cast<size_t>(k)], mm = matching[static_cast<size_t>(m)];
                    if (mk != mm) toK = mk > mm ? 1 : 0, toM = mk > mm ? 0 : 1;
                    for (int i : apart) {
                        const int u = i % cut.Width(), v = i / cut.Width();
                        uint8_t &a = out.at(cut.Left(k) + u, cut.Top(k) + v),
                                &b = out.at(cut.Left(m) + u, cut.Top(m) + v);
                        (toM <= toK ? b : a) = toM <= toK ? a : b;
                        ++changed;
                    }
                    rehash(toM <= toK ? m : k);
                }
        }
        if (fair) break;
    }
    return changed;
}

IndexedImage MapToPalette(const ColourImage& image, const std::array<Rgb, 16>& palette, Dither dither) {
    IndexedImage out(image.width, image.height);
    out.palette = palette;
    // A picture the size of the game's screen is cut into its pieces: they are made fair.
    const bool onScreen = image.width == 640 && (image.height == 350 || image.height == 480);
    std::array<std::vector<uint8_t>, 16> tiles;
    const std::vector<uint8_t> plain = PlainColours(image, palette, tiles);
    const int tileLines = image.height == 350 ? 5 : 6;
    // The colour a plain pixel takes (its area's pattern unless the picture is not dithered at
    // all), or kNotPlain.
    auto plainColour = [&](int x, int y) {
        const uint8_t v =
            plain[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
        if (v == kNotPlain || v < kPatterned) return v;
        if (dither == Dither::None) return static_cast<uint8_t>(v - kPatterned);
        return tiles[v - kPatterned][static_cast<size_t>(y % tileLines * 8 + x % 8)];
    };

    if (dither == Dither::None || dither == Dither::Ordered) {
        // Ordered: a Bayer 8 x 8 threshold moves each pixel by up to half a grid step before the
        // nearest colour is taken.
        static constexpr int kBayer[8][8] = {
            {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
            {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
            {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
            {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                if (plainColour(x, y) != kNotPlain) {
                    out.at(x, y) = plainColour(x, y);
                    continue;
                }
                const float* p = image.at(x, y);
                float q[3] = {p[0], p[1], p[2]};
                if (dither == Dither::Ordered) {
                    const float offset = (static_cast<float>(kBayer[y & 7][x & 7]) + 0.5f) / 64.0f - 0.5f;
                    for (float& v : q) v += offset * 85.0f;
                }
                out.at(x, y) = static_cast<uint8_t>(Nearest(q, palette));
            }
        if (onScreen) MakePiecesFair(out, image);
        return out;
    }

    // Error diffusion (Floyd and Steinberg, serpentine). Plain pixels take their colour and neither
    // take nor pass on error, so plain areas keep one colour; the error passed on is capped
    // so that a bright speck cannot smear a trail across a dark area.
    const int w = image.width;
    std::vector<float> errNow(static_cast<size_t>(w + 2) * 3, 0.0f),
        errNext(static_cast<size_t>(w + 2) * 3, 0.0f);
    constexpr float kCap = 48.0f;
    for (int y = 0; y < image.height; ++y) {
        const bool leftToRight = (y & 1) == 0;
        std::fill(errNext.begin(), errNext.end(), 0.0f);
        for (int i = 0; i < w; ++i) {
            const int x = leftToRight ? i : w - 1 - i;
            const float* p = image.at(x, y);
            float* e = &errNow[static_cast<size_t>(x + 1) * 3];
            if (plainColour(x, y) != kNotPlain) {
                out.at(x, y) = plainColour(x, y);
                continue;
            }
            float q[3];
            for (int c = 0; c < 3; ++c) q[c] = std::clamp(p[c] + e[c], -kCap / 2, 255 + kCap / 2);
            const int k = Nearest(q, palette);
            out.at(x, y) = static_cast<uint8_t>(k);
            const Rgb chosen = palette[static_cast<size_t>(k)];
            const float err[3] = {std::clamp(q[0] - chosen.r, -kCap, kCap),
                                  std::clamp(q[1] - chosen.g, -kCap, kCap),
                                  std::clamp(q[2] - chosen.b, -kCap, kCap)};
            const int ahead = leftToRight ? 1 : -1;
            auto spread = [&](std::vector<float>& row, int at, float weight) {
                if (at < 0 || at >= w) return;
                float* t = &row[static_cast<size_t>(at + 1) * 3];
                for (int c = 0; c < 3; ++c) t[c] += err[c] * weight;
            };
            spread(errNow, x + ahead, 7.0f / 16);
            spread(errNext, x - ahead, 3.0f / 16);
            spread(errNext, x, 5.0f / 16);
            spread(errNext, x + ahead, 1.0f / 16);
        }
        std::swap(errNow, errNext);
    }
    if (onScreen) MakePiecesFair(out, image);
    return out;
}

double MeanDistance(const ColourImage& picture, const IndexedImage& shown) {
    double sum = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = AsShown(shown.palette[shown.at(x, y) & 15]);
            sum += std::sqrt(static_cast<double>(Distance2(picture.at(x, y), c)));
        }
    return sum / (static_cast<double>(picture.width) * picture.height);
}

ColourImage Shown(const IndexedImage& shown) {
    ColourImage out(shown.width, shown.height);
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const Rgb c = AsShown(shown.palette[shown.at(x, y) & 15]);
            float* p = out.at(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
    return out;
}

namespace {

ColourImage Blur(const ColourImage& in) {
    static constexpr float k5[] = {1, 4, 6, 4, 1}, k3[] = {0, 1, 2, 1, 0};
    const float* ky = in.height <= 400 ? k3 : k5;
    auto pass = [](const ColourImage& src, const float* k, bool horizontal) {
        ColourImage dst(src.width, src.height);
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                float sum[3] = {0, 0, 0}, total = 0;
                for (int d = -2; d <= 2; ++d) {
                    const int sx = horizontal ? x + d : x, sy = horizontal ? y : y + d;
                    if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height || k[d + 2] == 0) continue;
                    const float* p = src.at(sx, sy);
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * k[d + 2];
                    total += k[d + 2];
                }
                float* o = dst.at(x, y);
                for (int c = 0; c < 3; ++c) o[c] = sum[c] / total;
            }
        return dst;
    };
    return pass(pass(in, k5, true), ky, false);
}

}  // namespace

double MeanDistanceSeen(const ColourImage& picture, const IndexedImage& shown) {
    const ColourImage a = Blur(picture), b = Blur(Shown(shown));
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        const double dr = a.rgb[i] - b.rgb[i], dg = a.rgb[i + 1] - b.rgb[i + 1],
                     db = a.rgb[i + 2] - b.rgb[i + 2];
        sum += std::sqrt(dr * dr + dg * dg + db * db);
    }
    return sum / (static_cast<double>(a.width) * a.height);
}

Lab ToLab(double r, double g, double b) {
    auto linear = [](double v) {
        v /= 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double R = linear(r), G = linear(g), B = linear(b);
    const double X = (0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047,
                 Y = 0.2126 * R + 0.7152 * G + 0.0722 * B,
                 Z = (0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

}  // namespace art
