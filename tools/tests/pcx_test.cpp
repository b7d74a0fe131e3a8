// pcx_test.cpp: the PCX writer and reader, and the pictures that come with the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "pcxwrite.h"
#include "test_files.h"

namespace art {
namespace {

namespace fs = std::filesystem;

int Word(const std::vector<uint8_t>& f, size_t at) {
    return f[at] | (f[at + 1] << 8);
}

// Walks the coded data the strict way: every run ends inside its plane's line and no byte of
// C0h or more stands for itself. Returns an empty string when the file keeps to that.
std::string StrictLayoutProblem(const std::vector<uint8_t>& f) {
    const int bpl = Word(f, 66), lines = Word(f, 10) - Word(f, 6) + 1;
    size_t at = 128;
    for (int y = 0; y < lines; ++y)
        for (int plane = 0; plane < 4; ++plane) {
            int filled = 0;
            while (filled < bpl) {
                if (at >= f.size()) return "data ends early";
                const uint8_t b = f[at++];
                if (b >= 0xC0) {
                    const int count = b & 0x3F;
                    if (count == 0) return "run of length 0";
                    if (filled + count > bpl) return "run crosses the end of line " + std::to_string(y);
                    ++at;
                    filled += count;
                } else {
                    ++filled;
                }
            }
        }
    return at == f.size() ? "" : "bytes after the last line";
}

struct EncodeCase {
    const char* name;
    int width, height;
    std::function<uint8_t(int, int)> pixel;
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.name;
}

class EncodeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, DecodesBackToTheSamePixelsWithRunsInsideEachLine) {
    const EncodeCase& c = GetParam();
    IndexedImage image(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) image.at(x, y) = c.pixel(x, y);
    for (int i = 0; i < 16; ++i) image.palette[static_cast<size_t>(i)] = Ega(i & 3, (i >> 2) & 3, i >> 3);
    const std::vector<uint8_t> file = EncodePcx(image);

    EXPECT_EQ(StrictLayoutProblem(file), "");
    IndexedImage back;
    std::string error;
    ASSERT_TRUE(DecodePcx(file, back, error)) << error;
    EXPECT_EQ(back.width, c.width);
    EXPECT_EQ(back.height, c.height);
    EXPECT_EQ(back.pixels, image.pixels);
    EXPECT_EQ(back.palette, image.palette);
}

// Pixels 0 and 1 of a byte set in every plane give the byte C0h, the value a loader could take
// for a run marker; 7 and 15 give bytes of C0h and more in some planes only.
INSTANTIATE_TEST_SUITE_P(
    Pictures, EncodeTest,
    testing::Values(
        EncodeCase{"blank", 640, 350, [](int, int) { return uint8_t{0}; }},
        EncodeCase{"all_colour_15", 640, 480, [](int, int) { return uint8_t{15}; }},
        EncodeCase{"byte_C0_everywhere", 640, 8, [](int x, int) { return uint8_t((x & 7) < 2 ? 15 : 0); }},
        EncodeCase{"high_bytes_in_some_planes", 640, 8,
                   [](int x, int y) { return uint8_t((x + y) % 3 ? 7 : 9); }},
        EncodeCase{"noise", 640, 40,
                   [](int x, int y) { return uint8_t((x * 7919 + y * 104729 + (x * y) % 13) % 16); }},
        EncodeCase{"stripes_of_every_length", 640, 64,
                   [](int x, int y) { return uint8_t((x / (8 * (y + 1))) & 1 ? 5 : 10); }},
        EncodeCase{"half_width", 320, 200, [](int x, int y) { return uint8_t((x ^ y) & 15); }},
        EncodeCase{"width_not_a_whole_byte", 100, 3, [](int x, int) { return uint8_t(x % 16); }}),
    [](const testing::TestParamInfo<EncodeCase>& param) { return std::string(param.param.name); });

TEST(PcxHeader, CarriesTheFieldsTheGameChecks) {
    for (int lines : {350, 480}) {
        IndexedImage image(640, lines);
        image.palette[3] = Ega(1, 2, 3);
        const std::vector<uint8_t> f = EncodePcx(image);
        EXPECT_EQ(f[0], 10);
        EXPECT_EQ(f[1], 5);
        EXPECT_EQ(f[2], 1);
        EXPECT_EQ(f[3], 1);
        EXPECT_EQ(Word(f, 4), 0);
        EXPECT_EQ(Word(f, 6), 0);
        EXPECT_EQ(Word(f, 8), 639);
        EXPECT_EQ(Word(f, 10), lines - 1);
        EXPECT_EQ(f[65], 4);
        EXPECT_EQ(Word(f, 66), 80);
        EXPECT_EQ(f[16 + 9], 85);
        EXPECT_EQ(f[16 + 10], 170);
        EXPECT_EQ(f[16 + 11], 255);
    }
}

TEST(PcxHeader, RefusesPicturesWithoutASize) {
    EXPECT_THROW(EncodePcx(IndexedImage(0, 10)), std::invalid_argument);
    IndexedImage wrong(8, 8);
    wrong.pixels.pop_back();
    EXPECT_THROW(EncodePcx(wrong), std::invalid_argument);
}

// A one-line, 8-pixel-wide picture (2 bytes a plane line) with the given data after the header.
std::vector<uint8_t> TinyFile(std::vector<uint8_t> data) {
    IndexedImage image(16, 1);
    std::vector<uint8_t> f = EncodePcx(image);
    f.resize(128);
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

TEST(PcxDecode, ReadsLikeTheGamesLoader) {
    IndexedImage image;
    std::string error;
    // C0h alone is one byte of value C0h; C1h starts a run of one.
    ASSERT_TRUE(DecodePcx(TinyFile({0xC0, 0x00, 0xC1, 0xFF, 0x00, 0, 0, 0, 0, 0}), image, error)) << error;
    // Plane 0's first byte C0h sets pixels 0 and 1; plane 1's first byte FFh sets pixels 0 to 7.
    EXPECT_EQ(image.at(0, 0), 3);
    EXPECT_EQ(image.at(1, 0), 3);
    for (int x = 2; x < 8; ++x) EXPECT_EQ(image.at(x, 0), 2) << x;
    for (int x = 8; x < 16; ++x) EXPECT_EQ(image.at(x, 0), 0) << x;
    // A run that reaches past the end of a plane's line is written whole; the next plane starts
    // with the next byte of the file.
    ASSERT_TRUE(DecodePcx(TinyFile({0xC3, 0x80, 0xC2, 0x80, 0xC2, 0x00, 0xC2, 0x80}), image, error)) << error;
    for (int x : {0, 8}) EXPECT_EQ(image.at(x, 0), 0b1011) << x;
}

TEST(PcxDecode, RefusesWhatTheGameRefuses) {
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    const Case cases[] = {
        {"maker", 0, 11}, {"version", 1, 4}, {"encoding", 2, 0}, {"bits per pixel", 3, 8}, {"planes", 65, 1}};
    for (const Case& c : cases) {
        std::vector<uint8_t> f = EncodePcx(IndexedImage(16, 2));
        f[c.offset] = c.value;
        IndexedImage image;
        std::string error;
        EXPECT_FALSE(DecodePcx(f, image, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Sizes no screen has: refused before anything is allocated for them.
    for (const auto& [at, value] : {std::pair{66, 0x7FFF}, std::pair{10, 0x7FFF}, std::pair{66, 0}}) {
        std::vector<uint8_t> f = EncodePcx(IndexedImage(16, 2));
        f[static_cast<size_t>(at)] = static_cast<uint8_t>(value),
        f[static_cast<size_t>(at) + 1] = static_cast<uint8_t>(value >> 8);
        if (at == 66 && value) f[8] = 0xFF, f[9] = 0x7F;  // Xmax as wide as the line
        IndexedImage image;
        std::string error;
        EXPECT_FALSE(DecodePcx(f, image, error)) << at;
    }
    for (size_t length : {size_t{0}, size_t{127}, size_t{130}}) {
        std::vector<uint8_t> f = EncodePcx(IndexedImage(640, 2));
        f.resize(length);
        IndexedImage image;
        std::string error;
        EXPECT_FALSE(DecodePcx(f, image, error)) << length;
    }
}

using WriteFileTest = ScratchFolderTest;

TEST_F(WriteFileTest, ReplacesAnOldFileAndLeavesNothingElse) {
    const fs::path target = dir_ / "PIC.PCX";
    std::ofstream(target) << "old";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target.string(), {1, 2, 3}, error)) << error;
    EXPECT_EQ(ReadAll(target), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(WriteFileTest, FailsWithOneLineAndNoFileWhenTheFolderIsMissing) {
    const fs::path target = dir_ / "nowhere" / "PIC.PCX";
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(target.string(), {1, 2, 3}, error));
    EXPECT_NE(error.find(target.string()), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_FALSE(fs::exists(target));
}

// ---------------------------------------------------------------- the files we ship

std::vector<fs::path> ShippedPictures() {
    std::vector<fs::path> files;
    for (const char* folder : {"data", "pictures"})
        for (const auto& e : fs::directory_iterator(fs::path(JIGSAW_SOURCE_DIR) / folder)) {
            const std::string ext = e.path().extension().string();
            if (ext == ".PCX" || ext == ".CPX") files.push_back(e.path());
        }
    std::sort(files.begin(), files.end());
    return files;
}

// netpbm's reader as a second opinion: P6 output of pcxtoppm, or empty if it could not run.
std::vector<uint8_t> ThroughPcxToPpm(const fs::path& file, int& width, int& height) {
    const std::string command = std::string(PCXTOPPM) + " '" + file.string() + "' 2>/dev/null";
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return {};
    std::vector<uint8_t> out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.insert(out.end(), buf, buf + n);
    if (pclose(p) != 0) return {};
    int maxval = 0, used = 0;
    if (std::sscanf(reinterpret_cast<const char*>(out.data()), "P6 %d %d %d%n", &width, &height, &maxval,
                    &used) != 3 ||
        maxval != 255)
        return {};
    out.erase(out.begin(), out.begin() + used + 1);
    return out;
}

TEST(ShippedPictures, TitleScreensAndEnoughSamplesOfBothHeights) {
    std::map<std::string, int> lines;
    for (const fs::path& p : ShippedPictures()) {
        IndexedImage image;
        std::string error;
        ASSERT_TRUE(DecodePcx(ReadAll(p), image, error)) << p << ": " << error;
        lines[p.filename().string()] = image.height;
    }
    EXPECT_EQ(lines["QUINEL.CPX"], 350);
    EXPECT_EQ(lines["QUIPUZ.CPX"], 350);
    int short_ = 0, tall = 0;
    for (const auto& [name, h] : lines)
        if (name.ends_with(".PCX")) (h == 350 ? short_ : tall) += 1;
    EXPECT_GE(short_, 2);
    EXPECT_GE(tall, 2);
    EXPECT_EQ(short_ + tall + 2, static_cast<int>(lines.size())) << "every picture is 350 or 480 lines";
}

TEST(ShippedPictures, KeepToTheLayoutAndTheColourGridAndReadTheSameInNetpbm) {
    if (std::string(PCXTOPPM).empty()) GTEST_SKIP() << "pcxtoppm (netpbm) is not installed";
    for (const fs::path& p : ShippedPictures()) {
        SCOPED_TRACE(p.filename().string());
        const std::vector<uint8_t> file = ReadAll(p);
        EXPECT_EQ(StrictLayoutProblem(file), "");
        IndexedImage image;
        std::string error;
        ASSERT_TRUE(DecodePcx(file, image, error)) << error;
        EXPECT_EQ(image.width, 640);
        std::set<int> used(image.pixels.begin(), image.pixels.end());
        for (int i : used)
            EXPECT_EQ(image.palette[static_cast<size_t>(i)], AsShown(image.palette[static_cast<size_t>(i)]))
                << "colour " << i;
        EXPECT_GE(used.size(), 8u) << "a picture of few colours";

        int w = 0, h = 0;
        const std::vector<uint8_t> ppm = ThroughPcxToPpm(p, w, h);
        ASSERT_FALSE(ppm.empty()) << "pcxtoppm could not read it";
        ASSERT_EQ(w, image.width);
        ASSERT_EQ(h, image.height);
        ASSERT_EQ(ppm.size(), static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
        int differences = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgb c = image.palette[image.at(x, y)];
                const uint8_t* q =
                    &ppm[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
                differences += c != Rgb{q[0], q[1], q[2]};
            }
        EXPECT_EQ(differences, 0);
    }
}

// Pieces that look exactly alike count as interchangeable in the game; a good sample has some
// (a plain sky, a flat sea) at the finest level but is never mostly made of them.
TEST(ShippedPictures, SamplesHaveLookAlikesButMostlyDistinctPiecesAtEveryLevel) {
    struct Level {
        int cols, rows350, rows480;
    };
    static constexpr Level kLevels[] = {{5, 5, 5}, {8, 7, 8}, {10, 10, 10}, {16, 10, 10}, {16, 14, 16}};
    for (const fs::path& p : ShippedPictures()) {
        if (p.extension() != ".PCX") continue;
        SCOPED_TRACE(p.filename().string());
        IndexedImage image;
        std::string error;
        ASSERT_TRUE(DecodePcx(ReadAll(p), image, error)) << error;
        for (size_t level = 0; level < 5; ++level) {
            const int cols = kLevels[level].cols,
                      rows = image.height == 350 ? kLevels[level].rows350 : kLevels[level].rows480;
            const int pw = 640 / cols, ph = image.height / rows;
            std::set<std::vector<uint8_t>> distinct;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    std::vector<uint8_t> piece;
                    for (int y = r * ph; y < (r + 1) * ph; ++y)
                        piece.insert(piece.end(), image.pixels.begin() + y * 640 + c * pw,
                                     image.pixels.begin() + y * 640 + (c + 1) * pw);
                    distinct.insert(piece);
                }
            const int pieces = cols * rows;
            EXPECT_GE(static_cast<int>(distinct.size()) * 2, pieces) << "level " << level + 1;
            if (level == 4) {
                EXPECT_LT(static_cast<int>(distinct.size()), pieces) << "no look-alikes at level 5";
            }
        }
    }
}

// The game's pointer is colour 15 outlined in colour 0, over every puzzle picture: 15 must be
// light and 0 dark, or the pointer is lost on the picture (contrast as the web's accessibility
// guidelines measure it, at least 7 to 1).
TEST(ShippedPictures, SamplesKeepALightColourFifteenAndADarkColourZeroForThePointer) {
    auto luminance = [](Rgb c) {
        auto linear = [](int v) { return std::pow((v / 255.0 + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    for (const fs::path& p : ShippedPictures()) {
        if (p.extension() != ".PCX") continue;  // the title screens are shown without the pointer
        SCOPED_TRACE(p.filename().string());
        IndexedImage image;
        std::string error;
        ASSERT_TRUE(DecodePcx(ReadAll(p), image, error)) << error;
        const double light = luminance(AsShown(image.palette[15])),
                     dark = luminance(AsShown(image.palette[0]));
        EXPECT_GE((light + 0.05) / (dark + 0.05), 7.0) << "colour 15 against colour 0";
        EXPECT_GT(light, dark);
    }
}

// The second title's "Press a key or click" box lies clear of the lifted puzzle piece.
TEST(ShippedPictures, SecondTitlesPromptLiesClearOfThePiece) {
    IndexedImage image;
    std::string error;
    ASSERT_TRUE(DecodePcx(ReadAll(fs::path(JIGSAW_SOURCE_DIR) / "data" / "QUIPUZ.CPX"), image, error))
        << error;
    // The box is grey, the piece's rim orange; both below the name and the tagline.
    int boxX0 = 640, boxX1 = -1, boxY0 = 350, boxY1 = -1, pieceX0 = 640, pieceX1 = -1, pieceY0 = 350,
        pieceY1 = -1;
    for (int y = 170; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = image.palette[image.at(x, y)];
            if (c == Rgb{170, 170, 170})
                boxX0 = std::min(boxX0, x), boxX1 = std::max(boxX1, x), boxY0 = std::min(boxY0, y),
                boxY1 = std::max(boxY1, y);
            if (c == Rgb{255, 170, 0})
                pieceX0 = std::min(pieceX0, x), pieceX1 = std::max(pieceX1, x),
                pieceY0 = std::min(pieceY0, y), pieceY1 = std::max(pieceY1, y);
        }
    ASSERT_GE(boxX1, 0) << "no prompt box";
    ASSERT_GE(pieceX1, 0) << "no piece";
    constexpr int kMargin = 8;  // the box's shadow, and some air
    const bool apart = pieceX1 + kMargin < boxX0 || boxX1 + kMargin < pieceX0 || pieceY1 + kMargin < boxY0 ||
                       boxY1 + kMargin < pieceY0;
    EXPECT_TRUE(apart) << "box " << boxX0 << "," << boxY0 << " - " << boxX1 << "," << boxY1 << ", piece "
                       << pieceX0 << "," << pieceY0 << " - " << pieceX1 << "," << pieceY1;
}

}  // namespace
}  // namespace art
