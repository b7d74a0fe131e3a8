// load_bench.cpp: how long a picture takes to decode, and to become a level-5 puzzle, against an
// outside PCX decoder run on the same file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/puzzle.h"
#include "game/state.h"
#include "picture/graph.h"
#include "picture/pcx.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "support/picture_graphics.h"
#include "support/test_host.h"
#include "toolkit/objects.h"

namespace {

namespace fs = std::filesystem;

TestHost host;
fs::path folder;
const char* kPicture = "FRACTAL.PCX";  // 640 x 480, 16 colours, the most detailed sample

void Boot() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    folder = fs::temp_directory_path() / ("jigsaw-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::copy_file(fs::path(JIGSAW_SOURCE_DIR) / "pictures" / kPicture, folder / kPicture,
                  fs::copy_options::overwrite_existing);
    pc::Config config;
    config.currentDir = folder.string();
    config.programDir = folder.string();
    host.SetTimeLimitMs(UINT64_MAX / 1000);  // the clock runs on through every iteration
    pc::Boot(config, host);
    modeltest::EnterPictureGraphics();
    SetColourScheme(picture::g.GraphDriver);
}

void BM_DecodePicture(benchmark::State& state) {
    Boot();
    for (auto _ : state) {
        LoadPicture(kPicture);
        if (!picture::g.PictureLoaded) state.SkipWithError("picture refused");
    }
}
BENCHMARK(BM_DecodePicture)->Unit(benchmark::kMicrosecond);

// Decode, cut into 256 pieces, checksums and class table: a load without its dialogs.
void BM_LoadPuzzleLevel5(benchmark::State& state) {
    Boot();
    game::State game;  // its pieces go back to the machine, booted once, when it goes
    GetPalette(game.screen.DialogPalette);
    for (auto _ : state) {
        LoadPicture(kPicture);
        GetPicturePalette(game.screen.PuzzlePalette);
        if (!BuildPuzzle(game, 5, TiledMode, nullptr)) state.SkipWithError("no memory for the pieces");
    }
    state.counters["pieces"] = game.puzzle.PieceCount;
}
BENCHMARK(BM_LoadPuzzleLevel5)->Unit(benchmark::kMicrosecond);

// netpbm's decoder on the same file, as a whole process (what a user of it would wait for).
void BM_Pcxtoppm(benchmark::State& state) {
    Boot();
    std::string command = "pcxtoppm '" + (folder / kPicture).string() + "' > /dev/null 2>&1";
    if (std::system("command -v pcxtoppm > /dev/null 2>&1") != 0) {
        state.SkipWithError("pcxtoppm is not installed");
        return;
    }
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("pcxtoppm failed");
}
BENCHMARK(BM_Pcxtoppm)->Unit(benchmark::kMicrosecond);

}  // namespace
