// web_main.cpp: the page's entry point: the folders, the host options from the page's address, the program.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/options.h"
#include "backends/web/web_files.h"
#include "backends/web/web_host.h"
#include "game/main.h"
#include "game/state.h"
#include "platform/machine.h"

namespace {

// Where the page's files lie in the in-browser file system (web/shell.js mounts the first).
constexpr char kFolder[] = "/puzzles";   // the current directory: pictures and saves, kept in IndexedDB
constexpr char kProgram[] = "/program";  // title screens and help files, from the page's files
constexpr char kSamples[] = "/samples";  // the sample pictures, from the page's files

std::string lastError;

// The game this page runs: made with the page, so the page may ask it about the puzzle before
// the program starts, while it runs and after it has ended.
game::State running;

}  // namespace

extern "C" {

// Called by the page to bring in a picture from the computer; "" on success, else why not.
EMSCRIPTEN_KEEPALIVE const char* web_import_picture(const char* source, const char* target, int lines) {
    // Runs while the program waits: nothing may be thrown out of here into the page.
    try {
        lastError = webhost::ConvertPicture(source, target, lines);
    } catch (const std::bad_alloc&) {
        lastError = "the picture is too large for the memory the page has";
    } catch (...) {
        lastError = "the picture could not be converted";
    }
    return lastError.c_str();
}

// Asked by the page before it is closed or reloaded: has the puzzle changed since it was last
// saved or loaded? The same question the Quit command asks before "Save this puzzle?".
EMSCRIPTEN_KEEPALIVE int web_puzzle_unsaved() {
    return running.puzzle.Saved ? 0 : 1;
}

// Asked by the page's touch gestures: 1 while a window's outline is carried (a lifted finger
// puts it down), 2 while Tiled play waits for a click (a finger drawn from piece to piece
// exchanges them).
EMSCRIPTEN_KEEPALIVE int web_touch_state() {
    const GestureState state = CurrentGestureState(running);
    return (state.windowCarried ? 1 : 0) | (state.tiledWaiting ? 2 : 0);
}

}  // extern "C"

int main(int argc, char** argv) {
    // Host options come from the page's address (?args=...), as on a command line.
    std::vector<std::string> args(argv + 1, argv + argc);
    HostOptions opt;
    std::string error;
    if (!ParseHostOptions(args, opt, error)) {
        std::fprintf(stderr, "jigsaw16: %s\n", error.c_str());
        opt = HostOptions{};
    }
    webhost::AddMissingSamples(kSamples, kFolder);

    pc::Config config = MachineConfig(opt);  // the time of day: the browser's unless given
    config.currentDir = kFolder;
    config.programDir = kProgram;

    std::unique_ptr<pc::Host> host = webhost::MakeWebHost();
    if (!host) {
        std::fprintf(stderr, "jigsaw16: the page has no canvas to show the screen on\n");
        return 1;
    }
    pc::Boot(config, *host);
    const int code = pc::RunProgram([] { GameMain(running); });
    host->ProgramEnded(code);
    return code & 0xFF;
}
