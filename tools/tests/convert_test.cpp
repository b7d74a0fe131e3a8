// convert_test.cpp: jigsaw16-convert as a player runs it, and the palette and dithering inside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "convert.h"
#include "pcxwrite.h"
#include "test_files.h"

namespace art {
namespace {

namespace fs = std::filesystem;

class ConverterTest : public ScratchFolderTest {
protected:
    struct Run {
        int status;
        std::string out, err;
    };
    Run Convert(const std::string& args) {
        const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        // A converter that waits for ever fails the test instead of stopping it.
        const std::string command = std::string("cd '") + dir_.string() + "' && timeout 20 '" + CONVERT_EXE +
                                    "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        const auto text = [](const fs::path& p) {
            const auto b = ReadAll(p);
            return std::string(b.begin(), b.end());
        };
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text(out), text(err)};
    }
    IndexedImage Output(const std::string& name) {
        IndexedImage image;
        std::string error;
        EXPECT_TRUE(DecodePcx(ReadAll(dir_ / name), image, error)) << error;
        return image;
    }
    void WritePng(const std::string& name, const ColourImage& image) {
        std::vector<uint8_t> bytes(image.rgb.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(std::clamp(std::lround(image.rgb[i]), 0L, 255L));
        ASSERT_TRUE(stbi_write_png((dir_ / name).string().c_str(), image.width, image.height, 3, bytes.data(),
                                   image.width * 3));
    }
};

// A photo-like scene at 4:3: a plain sky of a colour between grid colours, a shaded sun, noisy
// hills with smooth gradients, as a camera would give them.
ColourImage PhotoLikeScene(int w, int h) {
    ColourImage image(w, h);
    uint32_t seed = 12345;
    auto noise = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) & 0xFF) / 255.0f - 0.5f;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* p = image.at(x, y);
            const float fx = static_cast<float>(x) / static_cast<float>(w),
                        fy = static_cast<float>(y) / static_cast<float>(h);
            const float hill = 0.55f + 0.08f * std::sin(fx * 9.0f) + 0.05f * std::sin(fx * 23.0f + 1.0f);
            const float sx = fx - 0.75f, sy = (fy - 0.2f) * 0.75f;
            if (fy > hill) {
                const float shade = (fy - hill) * 2;
                p[0] = 40 + 120 * shade + 30 * noise();
                p[1] = 120 + 60 * std::sin(fx * 31) - 50 * shade + 30 * noise();
                p[2] = 30 + 40 * shade + 20 * noise();
            } else if (sx * sx + sy * sy < 0.01f) {
                const float r = std::sqrt(sx * sx + sy * sy) * 10;
                p[0] = 255, p[1] = 230 - 60 * r, p[2] = 120 - 100 * r;
            } else {
                p[0] = 110, p[1] = 150, p[2] = 225;  // plain sky
            }
        }
    return image;
}

TEST_F(ConverterTest, BadInputsGetOneClearLineAndNoFile) {
    // Fixtures: an empty file, text, a picture of one pixel, a bitmap header that claims
    // 20000 x 20000 pixels, a PNG cut short after its header; a pipe no one writes to, an endless
    // device, and a PNG header of 100000 x 100000 pixels at the start of a 1.5 GB (sparse) file,
    // which must be judged by its header, not read whole.
    std::ofstream(dir_ / "empty.png");
    std::ofstream(dir_ / "words.png") << "this is not a picture at all\n";
    ColourImage one(1, 1);
    WritePng("one.png", one);
    {
        uint8_t bmp[54] = {'B', 'M', 54, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
        const uint32_t side = 20000;
        std::memcpy(bmp + 18, &side, 4);
        std::memcpy(bmp + 22, &side, 4);
        bmp[26] = 1, bmp[28] = 24;
        std::ofstream(dir_ / "huge.bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp), sizeof bmp);
    }
    WritePng("whole.png", PhotoLikeScene(64, 48));
    std::vector<uint8_t> cut = ReadAll(dir_ / "whole.png");
    cut.resize(60);
    std::ofstream(dir_ / "cut.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));

    ASSERT_EQ(mkfifo((dir_ / "pipe.png").c_str(), 0600), 0);
    {
        const uint8_t png[] = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1A, '\n', 0,    0, 0,
                               13,   'I',  'H', 'D', 'R',  0,    1,    0x86, 0xA0, 0, 1,
                               0x86, 0xA0, 8,   2,   0,    0,    0,    0,    0,    0, 0};
        std::ofstream(dir_ / "vast.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png), sizeof png);
        fs::resize_file(dir_ / "vast.png", 1536ull << 20);
        // The same judgement from the headers of the other kinds.
        const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0x30, 0x75, 0xF7, 0, 0};
        std::ofstream(dir_ / "vast.gif", std::ios::binary)
            .write(reinterpret_cast<const char*>(gif), sizeof gif);
        const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16,   'J',  'F',  'I',  'F',
                                0,    1,    1,    0,    0, 1,    0,    1,    0,    0,
                                0xFF, 0xC0, 0,    0x11, 8, 0x75, 0x30, 0x1F, 0x40, 3};
        std::ofstream(dir_ / "vast.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg), sizeof jpeg);
    }

    struct Case {
        const char* input;
        const char* says;
    };
    const Case cases[] = {{"pipe.png", "not a file"},
                          {"/dev/zero", "not a file"},
                          {"vast.png", "100000 x 100000 pixels, too large"},
                          {"vast.gif", "65535 x 30000 pixels, too large"},
                          {"vast.jpg", "8000 x 30000 pixels, too large"},
                          {"missing.png", "cannot open"},
                          {"empty.png", "empty"},
                          {"words.png", "not a PNG, JPEG, BMP or GIF"},
                          {"one.png", "too small"},
                          {"huge.bmp", "20000 x 20000"},
                          {"cut.png", "cannot be decoded"},
                          {".", "not a file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::ofstream(dir_ / "OUT.PCX") << "an older picture";
        const Run run = Convert(std::string(c.input) + " OUT.PCX");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.input), std::string::npos) << run.err;
        EXPECT_EQ(ReadAll(dir_ / "OUT.PCX"), (std::vector<uint8_t>{'a', 'n', ' ', 'o', 'l', 'd', 'e', 'r',
                                                                   ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}));
    }
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_)) left.insert(e.path().filename().string());
    for (const std::string& name : left) EXPECT_EQ(name.find(".part"), std::string::npos) << name;
}

// A GIF by hand (stb writes none): a global table of 256 colours and LZW codes of a constant 9
// bits, kept so by a clear code before the table could grow past 511 entries.
std::vector<uint8_t> MakeGif(int w, int h, const std::vector<uint8_t>& indices,
                             const std::vector<Rgb>& colours) {
    std::vector<uint8_t> g = {
        'G', 'I', 'F', '8', '9', 'a', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0xF7, 0, 0};
    for (int i = 0; i < 256; ++i) {
        const Rgb c = i < static_cast<int>(colours.size()) ? colours[static_cast<size_t>(i)] : Rgb{};
        g.insert(g.end(), {c.r, c.g, c.b});
    }
    g.insert(g.end(), {0x2C, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0, 8});
    std::vector<uint8_t> bits;
    uint32_t acc = 0;
    int n = 0;
    auto put = [&](int code) {
        acc |= static_cast<uint32_t>(code) << n;
        for (n += 9; n >= 8; n -= 8, acc >>= 8) bits.push_back(static_cast<uint8_t>(acc));
    };
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % 250 == 0) put(256);
        put(indices[i]);
    }
    put(257);
    if (n > 0) bits.push_back(static_cast<uint8_t>(acc));
    for (size_t i = 0; i < bits.size(); i += 255) {
        const size_t len = std::min<size_t>(255, bits.size() - i);
        g.push_back(static_cast<uint8_t>(len));
        g.insert(g.end(), bits.begin() + static_cast<long>(i), bits.begin() + static_cast<long>(i + len));
    }
    g.insert(g.end(), {0, 0x3B});
    return g;
}

TEST_F(ConverterTest, ReadsEveryFormatItNames) {
    // Four quarters of grid colours: every format should give them back exactly, JPEG nearly.
    const std::vector<Rgb> colours = {Ega(3, 0, 0), Ega(0, 2, 0), Ega(0, 0, 3), Ega(3, 3, 1)};
    const int w = 64, h = 48;
    ColourImage image(w, h);
    std::vector<uint8_t> indices;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int k = (x >= w / 2) + 2 * (y >= h / 2);
            indices.push_back(static_cast<uint8_t>(k));
            const Rgb c = colours[static_cast<size_t>(k)];
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
            image.at(x, y)[0] = c.r, image.at(x, y)[1] = c.g, image.at(x, y)[2] = c.b;
        }
    const std::string d = dir_.string() + "/";
    ASSERT_TRUE(stbi_write_png((d + "in.png").c_str(), w, h, 3, rgb.data(), w * 3));
    ASSERT_TRUE(stbi_write_bmp((d + "in.bmp").c_str(), w, h, 3, rgb.data()));
    ASSERT_TRUE(stbi_write_jpg((d + "in.jpg").c_str(), w, h, 3, rgb.data(), 95));
    const std::vector<uint8_t> gif = MakeGif(w, h, indices, colours);
    std::ofstream(dir_ / "in.gif", std::ios::binary)
        .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));

    const ColourImage screen = FitToScreen(image, 480, Fit::Whole);
    for (const char* name : {"in.png", "in.bmp", "in.gif", "in.jpg"}) {
        SCOPED_TRACE(name);
        const Run run = Convert(std::string("--tall --dither none ") + name + " OUT.PCX");
        ASSERT_EQ(run.status, 0) << run.err;
        const IndexedImage out = Output("OUT.PCX");
        // Away from the seams between the quarters, where enlarging blends them.
        double worst = 0;
        for (int y = 0; y < 480; y += 7)
            for (int x = 0; x < 640; x += 7) {
                if (std::abs(x - 320) < 16 || std::abs(y - 240) < 16) continue;
                const Rgb c = AsShown(out.palette[out.at(x, y)]);
                const float* p = screen.at(x, y);
                worst = std::max(worst, static_cast<double>(std::hypot(p[0] - c.r, p[1] - c.g, p[2] - c.b)));
            }
        EXPECT_EQ(worst, 0.0);
    }
}

TEST_F(ConverterTest, WrongUsageExplainsItself) {
    for (const char* args :
         {"", "only-one.png", "--dither sometimes a.png B.PCX", "--fit", "--frobnicate a.png B.PCX"}) {
        const Run run = Convert(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.err.find("usage: jigsaw16-convert"), std::string::npos) << args;
    }
}

// What taking the nearest of all 64 colours for every pixel would cost: no 16 of them do better.
double NearestOfAll64(const ColourImage& image) {
    double sum = 0;
    for (size_t i = 0; i < image.rgb.size(); i += 3) {
        double d2 = 0;
        for (size_t c = 0; c < 3; ++c) {
            const double v = std::clamp(static_cast<double>(image.rgb[i + c]), 0.0, 255.0);
            d2 += (v - std::round(v / 85) * 85) * (v - std::round(v / 85) * 85);
        }
        sum += std::sqrt(d2);
    }
    return sum / (static_cast<double>(image.width) * image.height);
}

TEST_F(ConverterTest, PhotoComesOutCloseInEveryModeWithItsPlainSkyFlat) {
    const ColourImage scene = PhotoLikeScene(800, 600);
    WritePng("scene.png", scene);
    const ColourImage screen = FitToScreen(scene, 350, Fit::Whole);
    const double bound = NearestOfAll64(screen);
    double undithered = 0;
    for (const char* mode : {"none", "ordered", "diffusion"}) {
        SCOPED_TRACE(mode);
        const Run run = Convert(std::string("--dither ") + mode + " scene.png SCENE.PCX");
        ASSERT_EQ(run.status, 0) << run.err;
        const IndexedImage out = Output("SCENE.PCX");
        ASSERT_EQ(out.width, 640);
        ASSERT_EQ(out.height, 350);
        for (const Rgb& c : out.palette) EXPECT_EQ(c, AsShown(c));
        // Without dithering the 16 colours come near the best the 64 allow; dithering costs a little
        // per pixel and must pay it back at arm's length.
        const double perPixel = MeanDistance(screen, out), seen = MeanDistanceSeen(screen, out);
        if (std::string(mode) == "none") {
            EXPECT_LT(perPixel, bound * 1.1) << bound;
            undithered = seen;
        } else {
            EXPECT_LT(perPixel, bound * 1.35) << bound;
            EXPECT_LT(seen, undithered * 0.75);
        }
        // The sky, above the hills and away from the sun, is one colour.
        std::set<int> sky;
        for (int y = 5; y < 150; ++y)
            for (int x = 5; x < 380; ++x) sky.insert(out.at(x, y));
        EXPECT_EQ(sky.size(), 1u);
    }
}

TEST_F(ConverterTest, CirclesStayRoundOnBothScreens) {
    ColourImage disc(600, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x) {
            const bool inside = (x - 300) * (x - 300) + (y - 300) * (y - 300) < 250 * 250;
            float* p = disc.at(x, y);
            p[0] = p[1] = inside ? 0.0f : 255.0f;
            p[2] = 255.0f;  // a blue disc on white, apart from the black bars
        }
    WritePng("disc.png", disc);
    for (const auto& [option, lines] : {std::pair{"", 350}, std::pair{"--tall ", 480}}) {
        ASSERT_EQ(Convert(std::string(option) + "disc.png DISC.PCX").status, 0);
        const IndexedImage out = Output("DISC.PCX");
        ASSERT_EQ(out.height, lines);
        const uint8_t dark = out.at(320, lines / 2);
        int left = 640, right = -1, top = lines, bottom = -1;
        for (int y = 0; y < lines; ++y)
            for (int x = 0; x < 640; ++x)
                if (out.at(x, y) == dark)
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                    bottom = std::max(bottom, y);
        const double width = right - left + 1,
                     height = (bottom - top + 1) * 480.0 / lines;  // in square units
        EXPECT_NEAR(height / width, 1.0, 0.02) << option;
        EXPECT_NEAR(width, 400, 4) << option;  // 500 of 600 rows, on a screen 480 units tall
    }
}

TEST(Palette, PictureMadeOfGridColoursGetsExactlyThemBack) {
    // Sixteen stripes, each one of the 64 colours, in unequal widths.
    const int pick[16] = {0, 63, 5, 10, 17, 22, 27, 32, 37, 42, 47, 52, 57, 60, 3, 12};
    ColourImage image(640, 100);
    std::set<std::tuple<int, int, int>> wanted;
    for (int x = 0; x < 640; ++x) {
        const int k = pick[std::min(15, x * x / 25600)];
        const Rgb c = Ega(k >> 4, (k >> 2) & 3, k & 3);
        wanted.insert({c.r, c.g, c.b});
        for (int y = 0; y < 100; ++y)
            image.at(x, y)[0] = c.r, image.at(x, y)[1] = c.g, image.at(x, y)[2] = c.b;
    }
    const auto palette = ChoosePalette(image);
    std::set<std::tuple<int, int, int>> got;
    for (const Rgb& c : palette) got.insert({c.r, c.g, c.b});
    EXPECT_EQ(got, wanted);
    for (Dither d : {Dither::None, Dither::Ordered, Dither::Diffusion})
        EXPECT_EQ(MeanDistance(image, MapToPalette(image, palette, d)), 0.0);
}

TEST(Palette, ChosenOnTheGridNotRoundedAfterwards) {
    // Two large areas whose best free colours round to the same grid colour; a rounded free palette
    // would waste a slot, a grid choice keeps them apart where the grid allows.
    ColourImage image(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            float* p = image.at(x, y);
            const float v = x < 50 ? 120.0f : 135.0f;  // both round to 170 or 85 depending on the side
            p[0] = p[1] = p[2] = v;
        }
    const auto palette = ChoosePalette(image);
    std::set<std::tuple<int, int, int>> distinct;
    for (const Rgb& c : palette) distinct.insert({c.r, c.g, c.b});
    EXPECT_EQ(distinct.size(), 16u) << "every slot holds its own colour";
    const IndexedImage out = MapToPalette(image, palette, Dither::None);
    EXPECT_LT(MeanDistance(image, out), 70.0);
}

TEST(Fit, WholePictureKeepsItsShapeBetweenBlackBars) {
    ColourImage wide(1600, 400);  // 4:1
    std::fill(wide.rgb.begin(), wide.rgb.end(), 200.0f);
    const ColourImage screen = FitToScreen(wide, 480, Fit::Whole);
    EXPECT_EQ(screen.width, 640);
    EXPECT_EQ(screen.height, 480);
    EXPECT_EQ(screen.at(320, 10)[0], 0.0f);
    EXPECT_NEAR(screen.at(320, 240)[0], 200.0f, 0.01);
    int rows = 0;
    for (int y = 0; y < 480; ++y) rows += screen.at(320, y)[0] > 100;
    EXPECT_EQ(rows, 160);
    const ColourImage fill = FitToScreen(wide, 350, Fit::Fill);
    for (int y = 0; y < 350; ++y) EXPECT_NEAR(fill.at(0, y)[1], 200.0f, 0.01) << y;
}

// A small picture from a colour rule, with camera noise of the given amplitude laid over it.
template <typename Rule>
ColourImage Painted(int w, int h, float noise, Rule rule) {
    ColourImage image(w, h);
    uint32_t seed = 424242;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            rule(x, y, image.at(x, y));
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1664525u + 1013904223u;
                image.at(x, y)[c] += noise * (static_cast<float>((seed >> 8) & 0xFF) / 127.5f - 1.0f);
            }
        }
    return image;
}

void Set(float* p, float r, float g, float b) {
    p[0] = r, p[1] = g, p[2] = b;
}

// Mean colour distance between a picture and its indexed form over blocks of the given side,
// where dithering dots merge into the colour they stand for.
double BlockError(const ColourImage& image, const IndexedImage& out, int block) {
    double sum = 0;
    int blocks = 0;
    for (int by = 0; by + block <= out.height; by += block)
        for (int bx = 0; bx + block <= out.width; bx += block) {
            double in[3] = {}, shown[3] = {};
            for (int y = by; y < by + block; ++y)
                for (int x = bx; x < bx + block; ++x) {
                    const Rgb k = out.palette[out.at(x, y)];
                    const int kc[3] = {k.r, k.g, k.b};
                    for (int ch = 0; ch < 3; ++ch) in[ch] += image.at(x, y)[ch], shown[ch] += kc[ch];
                }
            sum += std::hypot(in[0] - shown[0], in[1] - shown[1], in[2] - shown[2]) / (block * block);
            ++blocks;
        }
    return sum / blocks;
}

TEST(Plain, PlainAreasTakeOneColourUpToTheirEdgesInEveryMode) {
    // The sky colour lies between the grid's colours, so a dithered pixel anywhere shows up as
    // another colour; camera noise of 3.5 levels either way must not count as detail.
    const auto sky = [](int, int, float* p) { Set(p, 110, 150, 225); };
    const auto halves = [](int x, int, float* p) { x < 100 ? Set(p, 110, 150, 225) : Set(p, 200, 120, 60); };
    const auto dot = [](int x, int y, float* p) {
        std::abs(x - 120) <= 1 && std::abs(y - 90) <= 1 ? Set(p, 20, 20, 20) : Set(p, 110, 150, 225);
    };
    struct Case {
        const char* name;
        ColourImage image;
        int edge;  // columns from here on are a second plain area
        bool dot;  // a 3 x 3 dark dot at (120, 90) that must stay visible
    };
    const Case cases[] = {
        {"a clear sky", Painted(240, 180, 0, sky), 240, false},
        {"a sky with camera noise", Painted(240, 180, 3.5f, sky), 240, false},
        {"two noisy areas meeting at a sharp edge", Painted(240, 180, 3.5f, halves), 100, false},
        {"a sky with a small dark dot in it", Painted(240, 180, 0, dot), 240, true},
    };
    for (const Case& c : cases)
        for (Dither d : {Dither::None, Dither::Ordered, Dither::Diffusion}) {
            SCOPED_TRACE(std::string(c.name) + ", dithering " + std::to_string(static_cast<int>(d)));
            const IndexedImage out = MapToPalette(c.image, ChoosePalette(c.image), d);
            std::set<int> left, right;
            for (int y = 0; y < out.height; ++y)
                for (int x = 0; x < out.width; ++x) {
                    const bool inDot = c.dot && std::abs(x - 120) <= 1 && std::abs(y - 90) <= 1;
                    if (!inDot) (x < c.edge ? left : right).insert(out.at(x, y));
                }
            EXPECT_EQ(left.size(), 1u);
            if (c.edge < out.width) {
                // The second area's colour is far from any palette colour: it takes one colour or a
                // pattern repeating with a period that divides every piece size, so that its
                // pieces still match.
                bool repeats = true;
                for (int y = 6; y < out.height; ++y)
                    for (int x = c.edge + 8; x < out.width; ++x)
                        repeats =
                            repeats && out.at(x, y) == out.at(x - 8, y) && out.at(x, y) == out.at(x, y - 6);
                EXPECT_TRUE(repeats);
                EXPECT_EQ(right.count(*left.begin()), 0u);
            }
            // The nearest palette colour to the area's own colour, not one the noise pushed it to.
            const Rgb shown = out.palette[static_cast<size_t>(*left.begin())];
            double best = 1e9;
            for (const Rgb& k : out.palette)
                best = std::min(best, std::hypot(110.0 - k.r, 150.0 - k.g, 225.0 - k.b));
            EXPECT_EQ(std::hypot(110.0 - shown.r, 150.0 - shown.g, 225.0 - shown.b), best);
            if (c.dot) {  // dithered or not, it stays dark on the whole
                int sum = 0;
                for (int y = 89; y <= 91; ++y)
                    for (int x = 119; x <= 121; ++x)
                        sum += out.palette[out.at(x, y)].r + out.palette[out.at(x, y)].g +
                               out.palette[out.at(x, y)].b;
                EXPECT_LT(sum / 9, 150) << "the dot is lost in the sky";
            }
        }
}

TEST(Plain, GradientsAreDitheredNotBandedHoweverGentle) {
    // Each changes by at most 0.6 levels from one pixel to the next, less than a plain area's
    // noise, but by tens of levels over the picture. Taken for plain, each would come out in bands
    // of single colours, off by up to half a grid step between them.
    struct Case {
        const char* name;
        ColourImage image;
    };
    const Case cases[] = {
        {"down",
         Painted(240, 180, 0,
                 [](int, int y, float* p) { Set(p, 90 + 0.39f * y, 100 + 0.36f * y, 165 - 0.3f * y); })},
        {"across",
         Painted(240, 180, 0, [](int x, int, float* p) { Set(p, 88 + 0.33f * x, 140, 90 + 0.3f * x); })},
        {"slanting, with camera noise", Painted(240, 180, 3,
                                                [](int x, int y, float* p) {
                                                    Set(p, 90 + 0.18f * (x + y), 168 - 0.18f * (x + y),
                                                        100 + 0.25f * x);
                                                })},
    };
    // The corners of the grid's cube between 85 and 170, which hold every colour of the gradients
    // (so that dithering can mix each of them), and eight more.
    std::array<Rgb, 16> palette{};
    for (int i = 0; i < 8; ++i)
        palette[static_cast<size_t>(i)] = Ega(1 + (i & 1), 1 + ((i >> 1) & 1), 1 + (i >> 2));
    for (int i = 0; i < 8; ++i)
        palette[static_cast<size_t>(8 + i)] = Ega(3 * (i & 1), 3 * ((i >> 1) & 1), 3 * (i >> 2));
    for (const Case& c : cases)
        for (Dither d : {Dither::Ordered, Dither::Diffusion}) {
            SCOPED_TRACE(std::string(c.name) + ", dithering " + std::to_string(static_cast<int>(d)));
            const IndexedImage out = MapToPalette(c.image, palette, d);
            // Over 12 x 12 blocks the dots must merge into the gradient's colour.
            EXPECT_LT(BlockError(c.image, out, 12), 3.0);
        }
}

TEST(Palette, SmoothPictureOfFewColoursGetsColoursItsDitheringCanMix) {
    // Each of these is nearest to only two or three grid colours; the other slots must go to
    // colours that dithering can mix with those, not to the first unused ones of the grid.
    struct Case {
        const char* name;
        ColourImage image;
    };
    const Case cases[] = {
        {"grey-green to mauve",
         Painted(240, 180, 0, [](int x, int, float* p) { Set(p, 60 + 0.35f * x, 140, 90 + 0.3f * x); })},
        {"red to orange",
         Painted(240, 180, 0, [](int x, int, float* p) { Set(p, 200, 100 + 0.3f * x, 60); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IndexedImage out = MapToPalette(c.image, ChoosePalette(c.image), Dither::Diffusion);
        EXPECT_LT(BlockError(c.image, out, 12), 6.0);
    }
}

// Flat areas only where the photo is flat to the eye. Small photos are enlarged, and
// enlarging smooths their noise away; a blotchy background must still be dithered, not broken
// into flat patches that are not in the photo. A plain sky stays plain.
TEST_F(ConverterTest, FlatPatchesOnlyWhereThePhotoIsFlat) {
    struct Case {
        const char* name;
        ColourImage photo;
        double flatAtLeast, flatAtMost;  // shares of the picture that may come out flat
    };
    // Blotches of a few levels over a slow drift, the way a blurred background comes out of a camera.
    const auto olive = [](int x, int y, float* p) {
        Set(p, 100 + 0.15f * x, 95 + 0.1f * y, 80 + 0.1f * (x - y));
    };
    const auto greyBlue = [](int x, int y, float* p) {
        Set(p, 120 - 0.1f * y, 125 - 0.05f * x, 150 + 0.1f * y);
    };
    const auto sky = [](int, int, float* p) { Set(p, 110, 150, 225); };
    // A corner of it flat, as a photo's compression leaves a dark corner: flat in the photo, but too
    // small to matter for the puzzle, and a block of another colour among the dithering around it.
    ColourImage corner = Painted(80, 60, 3, olive);
    for (int y = 50; y < 60; ++y)
        for (int x = 0; x < 10; ++x) Set(corner.at(x, y), 104, 101, 86);
    const Case cases[] = {
        {"a dark olive background", Painted(80, 60, 3, olive), 0, 1},
        {"a grey-blue wall in soft light", Painted(96, 72, 4, greyBlue), 0, 1},
        {"a small flat corner in a blotchy background", corner, 0, 0.005},
        {"a plain sky", Painted(80, 60, 0.5f, sky), 0.9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WritePng("photo.png", c.photo);
        const Run run = Convert("--fit stretch photo.png PHOTO.PCX");
        ASSERT_EQ(run.status, 0) << run.err;
        const IndexedImage out = Output("PHOTO.PCX");
        ASSERT_EQ(out.height, 350);
        // The photo's own variation around each screen pixel: the largest standard deviation of a
        // channel over the 3 x 3 photo pixels around the one it comes from.
        auto variation = [&](int x, int y) {
            const int px = x * c.photo.width / out.width, py = y * c.photo.height / out.height;
            double most = 0;
            for (int ch = 0; ch < 3; ++ch) {
                double sum = 0, sum2 = 0;
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const double v = c.photo.at(std::clamp(px + dx, 0, c.photo.width - 1),
                                                    std::clamp(py + dy, 0, c.photo.height - 1))[ch];
                        sum += v, sum2 += v * v, ++n;
                    }
                most = std::max(most, std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n))));
            }
            return most;
        };
        // Flat: a pixel whose 9 x 9 neighbourhood is one colour, which dithering never gives.
        auto flat = [&](int x, int y) {
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                    if (out.at(x + dx, y + dy) != out.at(x, y)) return false;
            return true;
        };
        int varied = 0, flatThere = 0, flatAll = 0, all = 0;
        for (int y = 4; y < out.height - 4; ++y)
            for (int x = 4; x < out.width - 4; ++x) {
                const bool f = flat(x, y);
                ++all, flatAll += f;
                if (variation(x, y) > 1.5) ++varied, flatThere += f;
            }
        if (varied > 0) {
            EXPECT_LT(flatThere, varied / 50) << "of " << varied << " pixels where the photo varies";
        }
        EXPECT_GE(flatAll, c.flatAtLeast * all);
        EXPECT_LE(flatAll, c.flatAtMost * all);
    }
}

// The game clears the Drag 'n click board to colour 0 and draws its pointer in colour 15
// outlined in colour 0: whatever the photo, 0 is dark (black when the palette has black) and 15
// light enough to stand out against it.
TEST(Palette, ColourZeroIsDarkAndFifteenStandsOutAgainstIt) {
    auto luminance = [](Rgb c) {
        auto linear = [](int v) { return std::pow((v / 255.0 + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    struct Case {
        const char* name;
        ColourImage image;
    };
    const Case cases[] = {
        {"a rose on olive, no black in it", Painted(240, 180, 3,
                                                    [](int x, int y, float* p) {
                                                        const float dx = static_cast<float>(x - 120),
                                                                    dy = static_cast<float>(y - 90);
                                                        if (dx * dx + dy * dy < 3000)
                                                            Set(p, 230, 60 + 0.2f * x, 70);
                                                        else
                                                            Set(p, 95 + 0.2f * x, 90 + 0.1f * y, 40);
                                                    })},
        {"pastels, nothing dark",
         Painted(240, 180, 2, [](int x, int y, float* p) { Set(p, 170 + 0.3f * x, 200 - 0.2f * y, 220); })},
        {"a night scene, nothing light",
         Painted(240, 180, 2,
                 [](int x, int y, float* p) { Set(p, 10 + 0.1f * x, 20 + 0.1f * y, 60 + 0.2f * x); })},
        {"a photo with black in it", Painted(240, 180, 0,
                                             [](int x, int, float* p) {
                                                 if (x < 60)
                                                     Set(p, 0, 0, 0);
                                                 else
                                                     Set(p, 60 + 0.6f * x, 120, 90);
                                             })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::array<Rgb, 16> palette = ChoosePalette(c.image);
        for (const Rgb& k : palette)
            EXPECT_LE(luminance(palette[0]), luminance(k)) << "colour 0 is the darkest";
        EXPECT_LE(luminance(palette[0]), 0.03) << "colour 0 is dark";
        const double contrast = (luminance(palette[15]) + 0.05) / (luminance(palette[0]) + 0.05);
        EXPECT_GE(contrast, 7.0) << "colour 15 against colour 0";
        if (std::find(palette.begin(), palette.end(), Rgb{0, 0, 0}) != palette.end()) {
            EXPECT_EQ(palette[0], (Rgb{0, 0, 0}));
        }
    }
}

}  // namespace
}  // namespace art
