// graph_bench.cpp: the graphics library's drawing operations over a whole 640 x 350 screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture/graph.h"
#include "platform/machine.h"
#include "support/test_host.h"

namespace {

// Times the library's bars, lines, text, image copies and flood fills on one emulated EGA screen.
// Each benchmark first calls StartGraphics, which boots the machine on this shared host and enters
// graphics mode, then sets its colours, patterns or buffers before the loop, so that set-up stays
// outside the timing. Where an item count is set, it is pixels or characters, which gives a rate
// that can be compared between operations.
TestHost host;

void StartGraphics() {
    pc::Config config;
    host.SetTimeLimitMs(UINT64_MAX / 1000);  // the clock runs on through every iteration
    pc::Boot(config, host);
    int16_t driver = EGA, mode = EGAHi;
    InitGraph(driver, mode, "");
}

void BM_BarSolid(benchmark::State& state) {
    StartGraphics();
    int colour = 0;
    for (auto _ : state) {
        // Steps through 1 to 15 and then 0 (16 & 15), so each bar differs in colour from the one
        // it covers.
        SetFillStyle(SolidFill, ++colour & 15);
        Bar(0, 0, 639, 349);
    }
    state.SetItemsProcessed(state.iterations() * 640 * 350);
}
BENCHMARK(BM_BarSolid);

void BM_BarPattern(benchmark::State& state) {
    StartGraphics();
    // 0xAA is 10101010 and 0x55 is 01010101, so neighbouring rows are offset by one pixel.
    const FillPatternType checker = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    SetFillPattern(checker, 7);
    // Columns 3 and 636 (79 * 8 + 4) both fall inside a byte, so the left and right edges need
    // masking. Inclusive corners make it 634 by 348 pixels.
    for (auto _ : state) Bar(3, 1, 636, 348);
    state.SetItemsProcessed(state.iterations() * 634 * 348);
}
BENCHMARK(BM_BarPattern);

void BM_LineDiagonal(benchmark::State& state) {
    StartGraphics();
    for (auto _ : state) Line(0, 0, 639, 349);
}
BENCHMARK(BM_LineDiagonal);

void BM_LineHorizontal(benchmark::State& state) {
    StartGraphics();
    for (auto _ : state) Line(0, 175, 639, 175);
}
BENCHMARK(BM_LineHorizontal);

void BM_LineXorRectangle(benchmark::State& state) {
    StartGraphics();
    // Under XOR a second identical outline undoes the first, so passes alternate between drawing
    // and erasing.
    SetWriteMode(XORPut);
    for (auto _ : state) Rectangle(0, 0, 639, 349);
}
BENCHMARK(BM_LineXorRectangle);

// 43 lines of 80 characters: a screenful of text.
void BM_OutTextXYScreen(benchmark::State& state) {
    StartGraphics();
    std::string line;
    for (int i = 0; i < 80; ++i) line += static_cast<char>(33 + i);
    for (auto _ : state)
        for (int y = 0; y < 43; ++y) OutTextXY(0, y * 8, line);
    state.SetItemsProcessed(state.iterations() * 43 * 80);
}
BENCHMARK(BM_OutTextXYScreen);

void BM_OutTextXYUnaligned(benchmark::State& state) {
    StartGraphics();
    const std::string caption = "Sho[w] the completed puzzle ";
    // Centred on 321, the 28 characters at 8 pixels each start at 321 - 112 = 209, one pixel past
    // a byte boundary.
    SetTextJustify(CenterText, TopText);
    for (auto _ : state) OutTextXY(321, 100, caption);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(caption.size()));
}
BENCHMARK(BM_OutTextXYUnaligned);

std::vector<uint8_t> FullScreenImage() {
    std::vector<uint8_t> buffer(ImageBytes(0, 0, 639, 349));
    GetImage(0, 0, 639, 349, buffer.data());
    return buffer;
}

void BM_GetImageFullScreen(benchmark::State& state) {
    StartGraphics();
    // At 4 bits a pixel the screen alone takes 112,000 bytes, more than a 16-bit size can hold.
    std::vector<uint8_t> buffer(ImageBytes(0, 0, 639, 349));
    for (auto _ : state) {
        GetImage(0, 0, 639, 349, buffer.data());
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_GetImageFullScreen);

void BM_PutImageFullScreen(benchmark::State& state) {
    StartGraphics();
    const std::vector<uint8_t> buffer = FullScreenImage();
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) PutImage(0, 0, buffer.data(), mode);
}
BENCHMARK(BM_PutImageFullScreen)->Arg(CopyPut)->Arg(XORPut)->Arg(NotPut);

// A window-sized block at an odd column: every byte is shifted and masked.
void BM_PutImageUnaligned(benchmark::State& state) {
    StartGraphics();
    std::vector<uint8_t> buffer(ImageSize(0, 0, 299, 99));
    GetImage(0, 0, 299, 99, buffer.data());
    // Column 171 is 21 bytes and 3 pixels, while the block was taken from column 0.
    for (auto _ : state) PutImage(171, 120, buffer.data(), CopyPut);
}
BENCHMARK(BM_PutImageUnaligned);

void BM_FloodFillFullScreen(benchmark::State& state) {
    StartGraphics();
    int colour = 0;
    for (auto _ : state) {
        // Gives 1 to 14: never the border colour 15, which would stop the next fill, and never the
        // same colour twice running.
        SetFillStyle(SolidFill, ++colour % 14 + 1);
        FloodFill(320, 175, 15);
    }
}
BENCHMARK(BM_FloodFillFullScreen);

// The filled triangle of an icon button: the common small fill.
void BM_FloodFillGlyph(benchmark::State& state) {
    StartGraphics();
    SetColor(8);
    // The outline runs (104,104), (108,112), (100,112) and back, which leaves the seed (104,106)
    // inside it.
    MoveTo(104, 104);
    LineRel(4, 8);
    LineRel(-8, 0);
    LineRel(4, -8);
    SetFillStyle(SolidFill, 7);  // not the border colour, so every pass fills the inside again
    for (auto _ : state) FloodFill(104, 106, 8);
}
BENCHMARK(BM_FloodFillGlyph);

}  // namespace
