// main.cpp: the host's entry point: host options, the back end, the machine, the program.
#include "game/main.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "backends/common/close_signals.h"
#include "backends/headless/headless_host.h"
#include "platform/dos.h"
#include "platform/machine.h"

#if defined(JIGSAW_HAVE_SDL) && __has_include("backends/sdl/sdl_host.h")
#include "backends/sdl/sdl_host.h"
#define JIGSAW_DESKTOP_HOST 1
#endif

#ifndef JIGSAW_VERSION
#define JIGSAW_VERSION "0.0"
#endif

namespace {

std::string ExecutableDir() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = '\0';
    std::string path(buf);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

bool HasHelpFiles(const std::string& dir) {
    for (const char* name : {"GENERAL.HLP", "general.hlp"})
        if (access((dir + "/" + name).c_str(), R_OK) == 0) return true;
    return false;
}

// The folder the program was started from: beside the executable in the build tree, the
// installed data folder once installed.
std::string ProgramDir() {
    const std::string exe = ExecutableDir();
    if (HasHelpFiles(exe)) return exe;
    // An installed tree that was moved keeps its data beside bin/ all the same.
    const std::string relocated = exe + "/../share/jigsaw16";
    if (HasHelpFiles(relocated)) return relocated;
#ifdef JIGSAW_DATADIR
    if (HasHelpFiles(JIGSAW_DATADIR)) return JIGSAW_DATADIR;
#endif
    return exe;
}

std::string CurrentDir() {
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf)) return buf;
    return ".";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    HostOptions opt;
    std::string error;
    if (!ParseHostOptions(args, opt, error)) {
        std::fprintf(stderr, "jigsaw16: %s\n%s", error.c_str(), HostUsage().c_str());
        return 2;
    }
    if (opt.help) {
        std::fputs(HostUsage().c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("jigsaw16 %s\n", JIGSAW_VERSION);
        return 0;
    }

    pc::Config config = MachineConfig(opt);
    config.currentDir = CurrentDir();
    config.programDir = ProgramDir();
    if (!opt.programDir.empty())
        config.programDir = opt.programDir[0] == '/' ? opt.programDir : CurrentDir() + "/" + opt.programDir;

    if (!opt.script.empty()) opt.headless = true;  // a script is only ever played headless

    // Before any window shows: a stop signal from then on is a close request, never a sudden end.
    hostsignals::CatchCloseSignals();
    std::unique_ptr<pc::Host> host;
    headless::HeadlessHost* headlessHost = nullptr;
#ifdef JIGSAW_DESKTOP_HOST
    if (!opt.headless) {
        SdlOptions sdl;
        sdl.fullscreen = opt.fullscreen;
        sdl.integerScale = opt.scale == Scaling::Integer;
        sdl.smooth = opt.scale == Scaling::Sharp;
        sdl.aspect = opt.aspect;
        host = MakeSdlHost(sdl);
        if (!host) std::fprintf(stderr, "jigsaw16: no window could be opened; running headless\n");
    }
#else
    if (!opt.headless)
        std::fprintf(stderr, "jigsaw16: built without the desktop back end; running headless\n");
#endif
    if (!host) {
        auto h = std::make_unique<headless::HeadlessHost>();
        headlessHost = h.get();
        if (!opt.script.empty()) {
            std::ifstream in(opt.script, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "jigsaw16: cannot read script %s\n", opt.script.c_str());
                return 2;
            }
            std::stringstream text;
            text << in.rdbuf();
            if (!h->LoadScript(text.str(), error)) {
                std::fprintf(stderr, "jigsaw16: %s\n", error.c_str());
                return 2;
            }
        } else {
            std::string none;
            h->LoadScript("", none);  // no input: the run ends when the program first waits
        }
        if (!opt.capture.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(opt.capture, ec);
        }
        h->SetCaptureDir(opt.capture.empty() ? "." : opt.capture);
        host = std::move(h);
        // A test run starts at noon unless told otherwise, so its clock-seeded shuffles repeat.
        if (opt.timeOfDayMs < 0) config.startTimeOfDayMs = 12LL * 3600 * 1000;
    }

    pc::Boot(config, *host);
    if (opt.diskSpace >= 0) pc::SetDiskSpaceForTests(opt.diskSpace);
    game::State game;  // the game gives back what it holds of the machine before the exit chain
    int code = pc::RunProgram([&] { opt.demo ? DemoMain() : GameMain(game); });
    if (headlessHost && headlessHost->EndCode() != 0) code = headlessHost->EndCode();
    if (headlessHost && headlessHost->EndCode() == 0 && headlessHost->StepsLeft() > 0)
        std::fprintf(stderr, "jigsaw16: the program ended with %zu script steps left\n",
                     headlessHost->StepsLeft());
    host->ProgramEnded(code);
    std::fflush(stdout);
    return code & 0xFF;
}
