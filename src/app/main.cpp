// main.cpp: the host's entry point: host options, the back end, the machine, the program.
#include "game/main.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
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
// Needs both the build switch and the header. Without this macro, main compiles no window branch
// and every run is headless.
#define JIGSAW_DESKTOP_HOST 1
#endif

#ifndef JIGSAW_VERSION
#define JIGSAW_VERSION "0.0"
#endif

namespace {

// The /proc link names the real executable, however the program was called. If it cannot be read,
// the answer is the current directory.
std::string ExecutableDir() {
    char buf[PATH_MAX];
    // readlink does not add a terminating zero, so one byte is held back for the one written
    // below.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = '\0';
    std::string path(buf);
    const size_t slash = path.rfind('/');
    // An executable directly under the root has its slash at position 0, where a plain substr
    // would give an empty folder name.
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

bool HasHelpFiles(const std::string& dir) {
    // File names are case-sensitive here, so both spellings are tried.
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
    // With no help files found anywhere, the executable's folder is still returned, so the result
    // is never empty.
    return exe;
}

std::string CurrentDir() {
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf)) return buf;
    return ".";
}

// The host options; the exit code when they end the run before it starts (a malformed option,
// --help, --version), nothing when the program is to run.
std::optional<int> ReadOptions(int argc, char** argv, HostOptions& opt) {
    std::vector<std::string> args(argv + 1, argv + argc);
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
    return std::nullopt;
}

// The machine the options ask for, started in the current folder.
pc::Config MachineSetUp(const HostOptions& opt) {
    pc::Config config = MachineConfig(opt);
    config.currentDir = CurrentDir();
    config.programDir = ProgramDir();
    if (!opt.programDir.empty())
        config.programDir = opt.programDir[0] == '/' ? opt.programDir : CurrentDir() + "/" + opt.programDir;
    return config;
}

// The window, unless the run is headless or none could be opened (said on standard error).
std::unique_ptr<pc::Host> MakeDesktopHost(const HostOptions& opt) {
    if (opt.headless) return nullptr;
#ifdef JIGSAW_DESKTOP_HOST
    SdlOptions sdl;
    sdl.fullscreen = opt.fullscreen;
    sdl.integerScale = opt.scale == Scaling::Integer;
    sdl.smooth = opt.scale == Scaling::Sharp;
    sdl.aspect = opt.aspect;
    std::unique_ptr<pc::Host> host = MakeSdlHost(sdl);
    if (!host) std::fprintf(stderr, "jigsaw16: no window could be opened; running headless\n");
    return host;
#else
    std::fprintf(stderr, "jigsaw16: built without the desktop back end; running headless\n");
    return nullptr;
#endif
}

// The test-run back end with the options' script and capture folder; nothing when the script
// cannot be read or has a line it does not know (said on standard error).
std::unique_ptr<headless::HeadlessHost> MakeHeadlessHost(const HostOptions& opt) {
    auto h = std::make_unique<headless::HeadlessHost>();
    if (!opt.script.empty()) {
        std::ifstream in(opt.script, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "jigsaw16: cannot read script %s\n", opt.script.c_str());
            return nullptr;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!h->LoadScript(text.str(), error)) {
            std::fprintf(stderr, "jigsaw16: %s\n", error.c_str());
            return nullptr;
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
    return h;
}

// The program's exit code once it ended: a headless run that ran out of script or time ends
// with the host's code instead; a script the program never waited for is said.
int EndOfRun(int code, pc::Host& host, const headless::HeadlessHost* headlessHost) {
    if (headlessHost && headlessHost->EndCode() != 0) code = headlessHost->EndCode();
    if (headlessHost && headlessHost->EndCode() == 0 && headlessHost->StepsLeft() > 0)
        std::fprintf(stderr, "jigsaw16: the program ended with %zu script steps left\n",
                     headlessHost->StepsLeft());
    host.ProgramEnded(code);
    std::fflush(stdout);
    return code & 0xFF;
}

// Boots the machine on the host and runs the game, or the demo, to its end.
int Run(const HostOptions& opt, const pc::Config& config, pc::Host& host,
        const headless::HeadlessHost* headlessHost) {
    pc::Boot(config, host);
    if (opt.diskSpace >= 0) pc::SetDiskSpaceForTests(opt.diskSpace);
    game::State game;  // the game gives back what it holds of the machine before the exit chain
    const int code = pc::RunProgram([&] { opt.demo ? DemoMain() : GameMain(game); });
    return EndOfRun(code, host, headlessHost);
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions opt;
    if (const std::optional<int> code = ReadOptions(argc, argv, opt)) return *code;
    pc::Config config = MachineSetUp(opt);
    if (!opt.script.empty()) opt.headless = true;  // a script is only ever played headless

    // Before any window shows: a stop signal from then on is a close request, never a sudden end.
    hostsignals::CatchCloseSignals();
    std::unique_ptr<pc::Host> host = MakeDesktopHost(opt);
    headless::HeadlessHost* headlessHost = nullptr;
    if (!host) {
        std::unique_ptr<headless::HeadlessHost> h = MakeHeadlessHost(opt);
        if (!h) return 2;
        headlessHost = h.get();
        host = std::move(h);
        // A test run starts at noon unless told otherwise, so its clock-seeded shuffles repeat.
        if (opt.timeOfDayMs < 0) config.startTimeOfDayMs = 12LL * 3600 * 1000;
    }
    return Run(opt, config, *host, headlessHost);
}
