// photo_check.cpp: makes a photo-like test picture, and checks what the game showed of its converted form.
//   photo_check scene OUT.png                 writes an 800 x 600 photo-like scene
//   photo_check check IN.png PICTURE.PCX SHOT.png LINES REPORTED [SUNSET_LIMIT]
// REPORTED is the per-pixel colour error the converter printed for PICTURE.PCX; SUNSET_LIMIT, when
// given, bounds the colour error over blocks of the sunset's gradient. Prints the figures and one
// line per failed check; exits 1 when a check fails.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "convert.h"
#include "pcxwrite.h"

namespace {

// The scene, in the proportions of a camera picture: a plain sky of a colour between the screen's
// colours (it must stay one flat colour, so its pieces look alike), a sunset band of smooth
// gradients, a red roof, a shaded sun, and grass and a lake with camera noise.
constexpr int kWidth = 800, kHeight = 600;

struct Area {
    const char* name;
    int x0, y0, x1, y1;  // in the scene, inclusive-exclusive
};
constexpr Area kSky{"sky", 20, 10, 420, 130};        // left of the sun, above the sunset band
constexpr Area kSunset{"sunset", 0, 160, 800, 270};  // the gradient, below the sky, above every hill

void SceneColour(int x, int y, uint32_t& seed, float rgb[3]) {
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) & 0xFF) / 255.0f - 0.5f;
    };
    const float fx = static_cast<float>(x) / kWidth, fy = static_cast<float>(y) / kHeight;
    const float sunX = fx - 0.78f, sunY = fy - 0.16f;
    const float horizon = 0.5f + 0.04f * std::sin(fx * 11.0f);
    if (sunX * sunX + sunY * sunY < 0.006f) {
        const float r = std::sqrt(sunX * sunX + sunY * sunY) / std::sqrt(0.006f);
        rgb[0] = 255, rgb[1] = 240 - 70 * r, rgb[2] = 140 - 110 * r;
    } else if (fy < 0.25f) {
        rgb[0] = 105, rgb[1] = 148, rgb[2] = 222;  // plain sky
    } else if (fy < horizon) {
        const float t = (fy - 0.25f) / (horizon - 0.25f);  // blue to orange towards the horizon
        rgb[0] = 105 + 140 * t, rgb[1] = 148 - 20 * t + 30 * std::sin(fx * 6.0f), rgb[2] = 222 - 170 * t;
    } else if (fx > 0.12f && fx < 0.36f && fy < horizon + 0.12f) {
        const bool roof = fy < horizon + 0.05f;  // a house: red roof, pale wall
        rgb[0] = roof ? 200 + 20 * noise() : 225, rgb[1] = roof ? 40 + 15 * noise() : 210,
        rgb[2] = roof ? 35 : 180;
    } else if (fx > 0.55f && fy > 0.68f && fy < 0.9f) {
        const float shade = (fy - 0.68f) / 0.22f;  // a lake, darker towards the shore
        rgb[0] = 30 + 20 * noise(), rgb[1] = 90 - 40 * shade + 20 * noise(),
        rgb[2] = 170 - 60 * shade + 25 * noise();
    } else {
        const float shade = (fy - horizon) * 2.0f;  // grass in the light and the shade
        rgb[0] = 60 + 90 * shade + 40 * noise();
        rgb[1] = 150 + 50 * std::sin(fx * 37.0f) - 70 * shade + 40 * noise();
        rgb[2] = 40 + 30 * shade + 25 * noise();
    }
}

int WriteScene(const char* path) {
    std::vector<uint8_t> bytes(static_cast<size_t>(kWidth) * kHeight * 3);
    uint32_t seed = 2718281u;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            float rgb[3];
            SceneColour(x, y, seed, rgb);
            for (int c = 0; c < 3; ++c)
                bytes[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 3 +
                      static_cast<size_t>(c)] =
                    static_cast<uint8_t>(std::clamp(std::lround(rgb[c]), 0L, 255L));
        }
    if (!stbi_write_png(path, kWidth, kHeight, 3, bytes.data(), kWidth * 3)) {
        std::fprintf(stderr, "photo_check: cannot write %s\n", path);
        return 2;
    }
    return 0;
}

std::vector<uint8_t> ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The palette of an indexed PNG: its PLTE chunk, as the game wrote the screen's colours.
std::vector<art::Rgb> PngPalette(const std::vector<uint8_t>& png) {
    std::vector<art::Rgb> palette;
    size_t pos = 8;
    while (pos + 8 <= png.size()) {
        const uint32_t n = (uint32_t{png[pos]} << 24) | (uint32_t{png[pos + 1]} << 16) |
                           (uint32_t{png[pos + 2]} << 8) | png[pos + 3];
        if (pos + 12 + n > png.size()) break;
        if (std::memcmp(&png[pos + 4], "PLTE", 4) == 0)
            for (uint32_t i = 0; i + 2 < n; i += 3)
                palette.push_back({png[pos + 8 + i], png[pos + 9 + i], png[pos + 10 + i]});
        pos += 12 + n;
    }
    return palette;
}

// The colour the screen shows for an 8-bit PCX palette entry: the loader keeps the top two bits
// of each channel and the display turns each 0..3 into 0, 85, 170 or 255.
art::Rgb OnScreen(art::Rgb c) {
    return {static_cast<uint8_t>((c.r >> 6) * 85), static_cast<uint8_t>((c.g >> 6) * 85),
            static_cast<uint8_t>((c.b >> 6) * 85)};
}

double Distance(const float* a, const float* b) {
    double d2 = 0;
    for (int c = 0; c < 3; ++c) d2 += (static_cast<double>(a[c]) - b[c]) * (static_cast<double>(a[c]) - b[c]);
    return std::sqrt(d2);
}

// The distance between the average colours of two pictures' kBlock x kBlock blocks at (bx, by).
constexpr int kBlock = 16;
double BlockDistance(const art::ColourImage& p, const art::ColourImage& q, int bx, int by) {
    float a[3] = {}, b[3] = {};
    for (int y = by; y < by + kBlock; ++y)
        for (int x = bx; x < bx + kBlock; ++x)
            for (int c = 0; c < 3; ++c)
                a[c] += p.at(x, y)[c] / (kBlock * kBlock), b[c] += q.at(x, y)[c] / (kBlock * kBlock);
    return Distance(a, b);
}

int failures = 0;
void Fail(const std::string& line) {
    std::printf("FAIL %s\n", line.c_str());
    ++failures;
}

int Check(const char* inPath, const char* pcxPath, const char* shotPath, int lines, double reported,
          double sunsetLimit) {
    std::string error;
    art::ColourImage input, shot;
    if (!art::LoadPicture(inPath, input, error)) return Fail(error), 1;
    if (!art::LoadPicture(shotPath, shot, error)) return Fail(error), 1;
    art::IndexedImage pcx;
    if (!art::DecodePcx(ReadAll(pcxPath), pcx, error)) return Fail(std::string(pcxPath) + ": " + error), 1;
    if (pcx.width != 640 || pcx.height != lines)
        Fail("the converted picture is " + std::to_string(pcx.width) + " x " + std::to_string(pcx.height));
    if (shot.width != pcx.width || shot.height != pcx.height)
        return Fail("the screenshot is " + std::to_string(shot.width) + " x " + std::to_string(shot.height) +
                    ", the picture " + std::to_string(pcx.width) + " x " + std::to_string(pcx.height)),
               1;

    // The screen shows exactly the converted file: its palette through the loader, every pixel.
    const std::vector<art::Rgb> palette = PngPalette(ReadAll(shotPath));
    if (palette.size() < 16)
        Fail("the screenshot has " + std::to_string(palette.size()) + " palette entries");
    for (size_t i = 0; i < 16 && i < palette.size(); ++i)
        if (!(palette[i] == OnScreen(pcx.palette[i])))
            Fail("palette entry " + std::to_string(i) + " is " + std::to_string(palette[i].r) + "," +
                 std::to_string(palette[i].g) + "," + std::to_string(palette[i].b) +
                 ", the file's shows as " + std::to_string(OnScreen(pcx.palette[i]).r) + "," +
                 std::to_string(OnScreen(pcx.palette[i]).g) + "," +
                 std::to_string(OnScreen(pcx.palette[i]).b));
    long wrong = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const art::Rgb want = OnScreen(pcx.palette[pcx.at(x, y) & 15]);
            const float* got = shot.at(x, y);
            if (got[0] != want.r || got[1] != want.g || got[2] != want.b) {
                if (wrong++ == 0) firstX = x, firstY = y;
            }
        }
    if (wrong)
        Fail(std::to_string(wrong) + " pixels differ from the converted file, the first at (" +
             std::to_string(firstX) + ", " + std::to_string(firstY) + ")");

    // Against the input, fitted to the screen as the converter fits it (the whole picture, its
    // shape kept on the 4:3 screen: for this 4:3 scene the whole screen).
    const art::ColourImage fitted = art::FitToScreen(input, lines, art::Fit::Whole);
    double perPixel = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) perPixel += Distance(fitted.at(x, y), shot.at(x, y));
    const double pixels = static_cast<double>(shot.width) * shot.height;
    perPixel /= pixels;
    // Block averages: over 16 x 16 pixels the dithering dots merge into the colour they stand for,
    // as they do for a player at arm's length.
    double blockSum = 0, blockWorst = 0, sunsetSum = 0, sunsetWorst = 0;
    int blocks = 0, sunsetBlocks = 0;
    for (int by = 0; by + kBlock <= shot.height; by += kBlock)
        for (int bx = 0; bx + kBlock <= shot.width; bx += kBlock) {
            const double d = BlockDistance(fitted, shot, bx, by);
            blockSum += d, blockWorst = std::max(blockWorst, d), ++blocks;
            if (by >= kSunset.y0 * shot.height / kHeight && by + kBlock <= kSunset.y1 * shot.height / kHeight)
                sunsetSum += d, sunsetWorst = std::max(sunsetWorst, d), ++sunsetBlocks;
        }
    const double blockMean = blockSum / blocks, sunsetMean = sunsetSum / sunsetBlocks;
    // Baselines from the input alone: every pixel in the nearest of all 64 screen colours (the
    // best an undithered screen could do), per pixel and over blocks.
    double nearestPixel = 0, nearestBlock = 0;
    {
        art::ColourImage nearest = fitted;
        for (float& v : nearest.rgb) v = std::round(std::clamp(v, 0.0f, 255.0f) / 85.0f) * 85.0f;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) nearestPixel += Distance(fitted.at(x, y), nearest.at(x, y));
        nearestPixel /= pixels;
        for (int by = 0; by + kBlock <= shot.height; by += kBlock)
            for (int bx = 0; bx + kBlock <= shot.width; bx += kBlock)
                nearestBlock += BlockDistance(fitted, nearest, bx, by);
        nearestBlock /= blocks;
    }

    // The plain sky is one colour on the screen, the closest the screen has to it or near that.
    const float scaleY = static_cast<float>(lines) / kHeight, scaleX = 640.0f / kWidth;
    const int sx0 = static_cast<int>(kSky.x0 * scaleX) + 2, sx1 = static_cast<int>(kSky.x1 * scaleX) - 2;
    const int sy0 = static_cast<int>(kSky.y0 * scaleY) + 2, sy1 = static_cast<int>(kSky.y1 * scaleY) - 2;
    const float* skyColour = shot.at(sx0, sy0);
    long skyOther = 0;
    for (int y = sy0; y < sy1; ++y)
        for (int x = sx0; x < sx1; ++x)
            if (Distance(shot.at(x, y), skyColour) != 0) ++skyOther;
    const double skyError = Distance(fitted.at(sx0, sy0), skyColour);
    float skyNearest[3];
    for (int c = 0; c < 3; ++c) skyNearest[c] = std::round(fitted.at(sx0, sy0)[c] / 85.0f) * 85.0f;
    const double skyBest = Distance(fitted.at(sx0, sy0), skyNearest);

    std::printf(
        "%s: %d x %d, mean colour error per pixel %.2f (converter: %.1f, nearest of 64: %.2f), over 16 x 16 "
        "blocks "
        "%.2f (nearest of 64: %.2f, worst %.1f), "
        "sunset %.2f (worst %.1f), sky %s (%.0f,%.0f,%.0f, %.1f from the input, the nearest screen colour "
        "%.1f)\n",
        shotPath, shot.width, shot.height, perPixel, reported, nearestPixel, blockMean, nearestBlock,
        blockWorst, sunsetMean, sunsetWorst, skyOther ? "NOT flat" : "flat", skyColour[0], skyColour[1],
        skyColour[2], skyError, skyBest);
    // What the player sees is what the converter reported: its figure is printed to one decimal.
    if (std::abs(perPixel - reported) > 0.051)
        Fail("the screen's colour error differs from the converter's report");
    // Close to the photo, measured against the best undithered screen of all 64 colours: with only
    // 16 colours and dithering dots each pixel may be a little further off (here 1.2 times), but
    // over blocks the dots must more than pay that back (here 0.5 to 0.6 times). Without dithering,
    // or with a poor choice of colours, the block figure is at or above the baseline.
    if (perPixel > 1.35 * nearestPixel)
        Fail("mean colour error per pixel above 1.35 times the nearest of 64");
    if (blockMean > 0.75 * nearestBlock)
        Fail("mean colour error over blocks above 0.75 times the nearest of 64");
    if (skyOther) Fail("the plain sky has " + std::to_string(skyOther) + " pixels of other colours");
    // The sky's colour lies between the screen's colours; flat, it can come no nearer than the
    // nearest of them.
    if (skyError > 1.2 * skyBest) Fail("the sky's colour is further from the input's than it need be");
    // A smooth gradient is where dithering works best: over blocks it comes out within a few levels
    // (2.2 on the 350-line screen). Taken for a flat area, it turns into bands of single colours
    // up to a grid step apart, and the blocks between them are off by tens.
    if (sunsetLimit > 0 && sunsetMean > sunsetLimit)
        Fail("the sunset's gradient comes out in bands: its blocks are off by " + std::to_string(sunsetMean) +
             " on average");
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "scene") == 0) return WriteScene(argv[2]);
    if ((argc == 7 || argc == 8) && std::strcmp(argv[1], "check") == 0)
        return Check(argv[2], argv[3], argv[4], std::atoi(argv[5]), std::atof(argv[6]),
                     argc == 8 ? std::atof(argv[7]) : 0);
    std::fprintf(stderr,
                 "usage: photo_check scene OUT.png | check IN.png PICTURE.PCX SHOT.png LINES REPORTED "
                 "[SUNSET_LIMIT]\n");
    return 2;
}
