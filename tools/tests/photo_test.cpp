// photo_test.cpp: photo-like pictures through the converter, judged as a player sees them: flat
// regions rendered one way, colours keeping their hue, pieces that look alike counting as alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "convert.h"
#include "pcxwrite.h"
#include "pieces.h"

// Declarations only: convert_test.cpp holds the implementation.
#include <stb_image_write.h>

namespace art {
namespace {

// Which region of a test picture a pixel belongs to: -1 for one that varies, otherwise the number
// of a region painted in one flat colour (with camera noise on it).
using Regions = std::vector<int>;

struct Picture {
    const char* name;
    ColourImage image;
    Regions regions;
};

// Paints w x h pixels from a rule giving colour and region; camera noise of 3 levels on top.
Picture Paint(const char* name, int w, int h, const std::function<int(float, float, float*)>& rule) {
    Picture p{name, ColourImage(w, h), Regions(static_cast<size_t>(w) * static_cast<size_t>(h))};
    uint32_t seed = 2024;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* px = p.image.at(x, y);
            p.regions[static_cast<size_t>(y * w + x)] =
                rule(static_cast<float>(x) / static_cast<float>(w),
                     static_cast<float>(y) / static_cast<float>(h), px);
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1664525u + 1013904223u;
                px[c] = std::clamp(px[c] + 3.0f * (static_cast<float>((seed >> 8) & 0xFF) / 127.5f - 1.0f),
                                   0.0f, 255.0f);
            }
        }
    return p;
}

void Mix(float* p, const float a[3], const float b[3], float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) p[c] = a[c] + (b[c] - a[c]) * t;
}

// A sky from deep orange to pale yellow over a dark-green field and a lighter green hill.
Picture Fields(int lines) {
    return Paint("fields under an orange sky", 640, lines, [](float x, float y, float* p) {
        static constexpr float kHigh[3] = {214, 96, 40}, kLow[3] = {250, 200, 120};
        const float hill = 0.62f - 0.2f * std::exp(-(x - 0.3f) * (x - 0.3f) * 18);
        if (y < 0.5f && y < hill) {
            Mix(p, kHigh, kLow, y / 0.5f);
            return -1;
        }
        if (y < hill) {
            p[0] = 96, p[1] = 168, p[2] = 64;  // the hill
            return 1;
        }
        p[0] = 38, p[1] = 84, p[2] = 36;  // the field
        return 0;
    });
}

// A face-like soft blob of skin tones on a soft grey-blue background, both gradients.
Picture Portrait(int lines) {
    return Paint("a soft portrait", 640, lines, [](float x, float y, float* p) {
        static constexpr float kSkin[3] = {226, 172, 140}, kShade[3] = {150, 96, 80},
                               kBack[3] = {120, 136, 160}, kBackLow[3] = {70, 80, 100};
        const float dx = (x - 0.5f) / 0.22f, dy = (y - 0.45f) / 0.38f, d = std::sqrt(dx * dx + dy * dy);
        if (d < 1) {
            Mix(p, kSkin, kShade, d * d + 0.4f * (x - 0.4f));
            return -1;
        }
        Mix(p, kBack, kBackLow, y);
        return -1;
    });
}

// A sunset: the sky from violet to orange, the sun, a calm dark sea below the horizon.
Picture Sunset(int lines) {
    return Paint("a sunset over the sea", 640, lines, [](float x, float y, float* p) {
        static constexpr float kTop[3] = {70, 50, 120}, kMid[3] = {230, 110, 60}, kSun[3] = {255, 230, 150},
                               kSea[3] = {30, 30, 60};
        if (y > 0.7f) {
            for (int c = 0; c < 3; ++c) p[c] = kSea[c];
            return 0;
        }
        const float sx = (x - 0.6f) * 1.333f, sy = y - 0.6f;
        if (sx * sx + sy * sy < 0.006f) {
            for (int c = 0; c < 3; ++c) p[c] = kSun[c];
            return 1;
        }
        Mix(p, kTop, kMid, y / 0.7f);
        return -1;
    });
}

std::vector<Picture> Pictures() {
    std::vector<Picture> all;
    for (int lines : {350, 480}) {
        all.push_back(Fields(lines));
        all.push_back(Portrait(lines));
        all.push_back(Sunset(lines));
    }
    return all;
}

// The largest CIELAB hue difference between the picture and what the game shows, each averaged
// over a block the size of a level-1 piece (dithered dots merge at that size).
double WorstHueShift(const ColourImage& image, const IndexedImage& out) {
    const int pw = out.width / 5, ph = out.height / 5;
    double worst = 0;
    for (int by = 0; by + ph <= out.height; by += ph)
        for (int bx = 0; bx + pw <= out.width; bx += pw) {
            double in[3] = {}, shown[3] = {};
            for (int y = by; y < by + ph; ++y)
                for (int x = bx; x < bx + pw; ++x) {
                    const Rgb k = AsShown(out.palette[out.at(x, y) & 15]);
                    const int kc[3] = {k.r, k.g, k.b};
                    for (int c = 0; c < 3; ++c) in[c] += image.at(x, y)[c], shown[c] += kc[c];
                }
            const double n = static_cast<double>(pw) * ph;
            const Lab a = ToLab(in[0] / n, in[1] / n, in[2] / n),
                      b = ToLab(shown[0] / n, shown[1] / n, shown[2] / n);
            const double de2 =
                (a.l - b.l) * (a.l - b.l) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b);
            const double dc = std::hypot(a.a, a.b) - std::hypot(b.a, b.b);
            worst = std::max(worst, std::sqrt(std::max(0.0, de2 - (a.l - b.l) * (a.l - b.l) - dc * dc)));
        }
    return worst;
}

// For each flat region, the share of its pixels drawn flat (their 3 x 3 neighbourhood inside the
// region all one colour), in each of eight bands from left to right; the largest difference
// between two bands of one region. A seam where the method changes shows as a large difference.
double WorstSeam(const Picture& p, const IndexedImage& out) {
    double worst = 0;
    for (int region = 0; region < 4; ++region) {
        int flat[8] = {}, all[8] = {};
        for (int y = 1; y + 1 < out.height; ++y)
            for (int x = 1; x + 1 < out.width; ++x) {
                auto in = [&](int u, int v) {
                    return p.regions[static_cast<size_t>(v * out.width + u)] == region;
                };
                bool inside = true, same = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        inside = inside && in(x + dx, y + dy);
                        same = same && out.at(x + dx, y + dy) == out.at(x, y);
                    }
                if (!inside) continue;
                ++all[x * 8 / out.width];
                flat[x * 8 / out.width] += same;
            }
        double lo = 1, hi = 0;
        for (int band = 0; band < 8; ++band) {
            if (all[band] < 200) continue;  // too little of the region in this band to judge
            const double share = static_cast<double>(flat[band]) / all[band];
            lo = std::min(lo, share), hi = std::max(hi, share);
        }
        worst = std::max(worst, hi - lo);
    }
    return worst;
}

TEST(Photos, FlatRegionsAreRenderedOneWayAndColoursKeepTheirHue) {
    for (const Picture& p : Pictures()) {
        const IndexedImage out = MapToPalette(p.image, ChoosePalette(p.image), Dither::Diffusion);
        const double seam = WorstSeam(p, out), hue = WorstHueShift(p.image, out);
        EXPECT_LT(seam, 0.3) << p.name << ", " << out.height << " lines: a flat region drawn two ways";
        EXPECT_LT(hue, 8.0) << p.name << ", " << out.height << " lines: a colour changes its hue";
    }
}

// Pairs of pieces, at any level, that differ in fewer than kClearlyApart shown pixels without
// matching: a board with two of them swapped looks finished and is not.
int NearPairs(const IndexedImage& out, std::string& first) {
    int pairs = 0;
    for (int level = 0; level < 5; ++level) {
        const Cut cut(out, GridsFor(out.height)[static_cast<size_t>(level)]);
        for (int k = 0; k < cut.Pieces(); ++k)
            for (int m = k + 1; m < cut.Pieces(); ++m)
                if (cut.LookAlike(k, m) && pairs++ == 0)
                    first = "level " + std::to_string(level + 1) + ", pieces " + std::to_string(k + 1) +
                            " and " + std::to_string(m + 1);
    }
    return pairs;
}

TEST(Photos, PiecesThatLookAlikeCountAsAlike) {
    for (const Picture& p : Pictures()) {
        const IndexedImage out = MapToPalette(p.image, ChoosePalette(p.image), Dither::Diffusion);
        std::string first;
        EXPECT_EQ(NearPairs(out, first), 0) << p.name << ", " << out.height << " lines, first " << first;
    }
}

// The least change that makes pieces fair: a speck in a plain sky is wiped, not copied into every
// other piece of sky; a dot large enough to tell its piece apart is left alone.
TEST(Photos, MakingPiecesFairWipesSpecksAndKeepsDetail) {
    struct Case {
        const char* name;
        int side;     // of a square of colour 2 in a sky of colour 1, inside one piece at every level
        int changed;  // pixels the pass changes
    };
    const Case cases[] = {{"a speck of 2 x 2", 2, 4}, {"a dot of 6 x 6", 6, 0}};
    for (const Case& c : cases)
        for (int lines : {350, 480}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(lines) + " lines");
            ColourImage picture(640, lines);
            IndexedImage shown(640, lines);
            shown.palette[1] = Ega(1, 2, 3), shown.palette[2] = Ega(0, 0, 0);
            for (int y = 0; y < lines; ++y)
                for (int x = 0; x < 640; ++x) {
                    const bool dot = x >= 290 && x < 290 + c.side && y >= 110 && y < 110 + c.side;
                    const Rgb colour = shown.palette[dot ? 2 : 1];
                    picture.at(x, y)[0] = colour.r, picture.at(x, y)[1] = colour.g,
                                  picture.at(x, y)[2] = colour.b;
                    shown.at(x, y) = dot ? 2 : 1;
                }
            EXPECT_EQ(MakePiecesFair(shown, picture), c.changed);
            const auto twos = std::count(shown.pixels.begin(), shown.pixels.end(), 2);
            EXPECT_EQ(twos, c.changed ? 0 : c.side * c.side);
        }
}

// The same pictures through other 16-colour quantizers, each result shown the way the game shows
// it (palette entries through the loader's top two bits): the converter's error as seen must stay
// below every one of them.
TEST(Photos, SeenErrorStaysBelowOtherQuantizers) {
    const std::string tools[] = {"pngtopnm", "pnmquant", "ppmtopcx", "pngquant"};
    for (const std::string& tool : tools)
        if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << tool << " missing";
    if (std::system("test -x /usr/bin/convert") != 0) GTEST_SKIP() << "ImageMagick missing";
    const std::filesystem::path dir = std::filesystem::path(TOOLS_TEST_TMP) / "photo_quantizers";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    struct Other {
        const char* name;
        const char* command;  // from in.png to out.pcx, in the folder
    };
    const Other others[] = {
        {"netpbm", "pngtopnm in.png | pnmquant 16 | ppmtopcx >out.pcx"},
        {"netpbm -fs", "pngtopnm in.png | pnmquant -fs 16 | ppmtopcx >out.pcx"},
        {"ImageMagick",
         "/usr/bin/convert in.png -dither FloydSteinberg -colors 16 q.png && pngtopnm q.png | ppmtopcx "
         ">out.pcx"},
        {"pngquant", "pngquant --force --output q.png 16 in.png && pngtopnm q.png | ppmtopcx >out.pcx"},
    };
    for (const Picture& p : Pictures()) {
        const int lines = p.image.height;
        std::vector<uint8_t> bytes(p.image.rgb.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(std::lround(p.image.rgb[i]));
        ASSERT_TRUE(stbi_write_png((dir / "in.png").string().c_str(), 640, lines, 3, bytes.data(), 640 * 3));
        const double ours =
            MeanDistanceSeen(p.image, MapToPalette(p.image, ChoosePalette(p.image), Dither::Diffusion));
        std::printf("%s, %d lines: ours %.1f", p.name, lines, ours);
        for (const Other& o : others) {
            const std::string command = "cd '" + dir.string() + "' && (" + o.command + ") 2>/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0) << o.name;
            std::ifstream in(dir / "out.pcx", std::ios::binary);
            const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in),
                                            std::istreambuf_iterator<char>()};
            IndexedImage theirs;
            std::string error;
            ASSERT_TRUE(DecodePcx(file, theirs, error)) << o.name << ": " << error;
            ASSERT_EQ(theirs.height, lines) << o.name;
            const double seen = MeanDistanceSeen(p.image, theirs);
            std::printf(", %s %.1f", o.name, seen);
            EXPECT_LT(ours, seen) << p.name << ", " << lines << " lines, against " << o.name;
        }
        std::printf("\n");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace art
