// fuzz_game.cpp: the whole game under random play: an input is a script of player actions,
// played through the real program in a fresh folder, with what must hold on disk checked after.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/headless_host.h"
#include "fuzz_targets.h"
#include "game/main.h"
#include "game/savefile.h"
#include "game/state.h"
#include "platform/heap.h"
#include "platform/machine.h"

namespace fuzz {

namespace {

namespace gfs = std::filesystem;

// Heap budgets in KiB, chosen by three bits of the header: the default, less, and some far
// too small for the game, whose start must refuse cleanly.
constexpr std::array<uint32_t, 8> kHeapKb = {560, 420, 320, 240, 160, 96, 40, 8};
// Steps of a script beyond this are dropped, and a sleep is at most ten virtual minutes.
constexpr size_t kMaxSteps = 400;
constexpr long kMaxSleepMs = 600000;
// The run ends (host code 126) after this much virtual time, whatever the script says.
constexpr uint64_t kTimeCapMs = 45ULL * 60 * 1000;

// The exit codes the program can give: Quit, the adapter refusal and fatal stops, the
// allocation report, the text-file and number run-time errors, the kit's Ctrl+Break; and the
// host's own ends, the script run out and the time cap.
constexpr std::array<int, 8> kExitCodes = {0, 1, 2, 104, 106, 255, 125, 126};

std::string ReadWhole(const gfs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fuzz game: cannot read %s\n", p.c_str());
        std::abort();
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWhole(const gfs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) std::abort();
}

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz game: expectation broken: %s\n", what);
        std::abort();
    }
}

bool Consistent(const std::string& bytes) {
    if (bytes.size() != kSavedPuzzleSize) return false;
    SavedPuzzleBytes b;
    std::copy(bytes.begin(), bytes.end(), b.begin());
    SavedPuzzleRecord r;
    DecodeSavedPuzzle(b, r);
    return SavedPuzzleConsistent(r, 1) || SavedPuzzleConsistent(r, 2);
}

// The files every run starts with: a 350-line picture with a save that fits it, a 480-line
// one with a save that does not (a level past the last).
struct StartFiles {
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    std::string programDir;
};

const StartFiles& Files() {
    static const StartFiles* files = [] {
        auto* f = new StartFiles;
        const gfs::path src = JIGSAW_SOURCE_DIR;
        const std::string valleySave = ReadWhole(src / "tests/e2e/play-resume-yes/files/VALLEY.PZF");
        Require(Consistent(valleySave), "the sample save is consistent");
        SavedPuzzleBytes b;
        std::copy(valleySave.begin(), valleySave.end(), b.begin());
        SavedPuzzleRecord r;
        DecodeSavedPuzzle(b, r);
        r.level = 9;
        EncodeSavedPuzzle(r, b);
        const std::string badSave(b.begin(), b.end());
        Require(!Consistent(badSave), "the broken save is inconsistent");
        f->files = {{"VALLEY.PCX", ReadWhole(src / "pictures/VALLEY.PCX")},
                    {"VALLEY.PZF", valleySave},
                    {"ISLAND.PCX", ReadWhole(src / "pictures/ISLAND.PCX")},
                    {"ISLAND.PZF", badSave}};
        f->programDir = (src / "data").string();
        return f;
    }();
    return *files;
}

// One scratch folder a process; each input gets a fresh folder inside it.
const std::string& GameScratch() {
    static const std::string* dir =
        new std::string(MakeProcessFolder("jigsaw16-game-fuzz"));  // never destroyed
    return *dir;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The input after its header, one script step a line. Lines the script language does not
// know are skipped (so every input plays something); screenshots are dropped (they would write
// files), sleeps are capped.
std::string DecodeScript(const uint8_t* data, size_t size) {
    std::string out;
    size_t steps = 0;
    size_t pos = 0;
    while (pos < size && steps < kMaxSteps) {
        size_t end = pos;
        while (end < size && data[end] != '\n') ++end;
        std::string line(reinterpret_cast<const char*>(data + pos), end - pos);
        pos = end + 1;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        line.erase(0, first);
        if (line.find('\0') != std::string::npos) continue;
        const std::string verb = Lower(line.substr(0, line.find(' ')));
        if (verb == "screenshot") continue;
        if (verb == "sleep") {
            const long ms = std::strtol(line.c_str() + 5, nullptr, 10);
            line = "sleep " + std::to_string(std::clamp(ms, 0L, kMaxSleepMs));
        }
        std::vector<headless::ScriptStep> parsed;
        std::string error;
        if (!headless::ParseScript(line, parsed, error) || parsed.size() != 1) continue;
        out += line;
        out += '\n';
        ++steps;
    }
    return out;
}

}  // namespace

int Game(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t header = data[0];
    const std::string script = DecodeScript(data + 1, size - 1);
    const StartFiles& start = Files();

    const gfs::path dir = gfs::path(GameScratch()) / "run";
    std::error_code ec;
    gfs::remove_all(dir, ec);
    gfs::create_directories(dir);
    for (const auto& [name, bytes] : start.files) WriteWhole(dir / name, bytes);

    pc::Config config;
    config.adapter = (header & 1) ? pc::Adapter::EGA : pc::Adapter::VGA;
    config.mouseDriver = (header & 2) == 0;
    if (header & 4) config.args.push_back("/M");
    if (header & 8) config.args.push_back("/N");
    config.heapBytes = kHeapKb[(header >> 4) & 7] * 1024;
    config.currentDir = dir.string();
    config.programDir = start.programDir;

    // The machine keeps pointing at its host after the run: the host lives until the next input.
    static std::unique_ptr<headless::HeadlessHost> kept;
    kept = std::make_unique<headless::HeadlessHost>();
    headless::HeadlessHost& host = *kept;
    host.SetQuiet(true);
    host.SetCoarseSleeps(true);
    host.SetTimeLimitMs(kTimeCapMs);
    std::string error;
    Require(host.LoadScript(script, error), "the decoded script parses");
    pc::Boot(config, host);
    // As a new process would: a game of its own, made on this machine.
    game::State game;
    int code = -1;
    try {
        code = pc::RunProgram([&] { GameMain(game); });
    } catch (...) {
        Require(false, "no C++ exception leaves the program");
    }
    if (host.EndCode() != 0) code = host.EndCode();
    Require(std::find(kExitCodes.begin(), kExitCodes.end(), code) != kExitCodes.end(),
            "the run ends with an exit code the program can give");
    // At the end, however it came (a Halt inside a dialog, a second close of the window), every
    // heap block is back: the dialogs', the puzzle's and the menu's.
    const uint32_t held = config.heapBytes - pc::MemAvail();
    if (held != 0) std::fprintf(stderr, "fuzz game: exit code %d, %u bytes held\n", code, held);
    Require(held == 0, "every heap block given back");

    // What is left on disk: the pictures as they were, each save the original or a whole
    // consistent record, and nothing else.
    for (const auto& e : gfs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        const auto it = std::find_if(start.files.begin(), start.files.end(),
                                     [&](const auto& f) { return f.first == name; });
        if (it == start.files.end()) {
            std::fprintf(stderr, "fuzz game: left behind: %s\n", name.c_str());
            Require(false, "no other file remains");
        }
        const std::string now = ReadWhole(e.path());
        if (name.ends_with(".PCX"))
            Require(now == it->second, "the pictures are unchanged");
        else
            Require(now == it->second || Consistent(now), "each save is the original or consistent");
    }
    Require(gfs::exists(dir / "VALLEY.PCX") && gfs::exists(dir / "ISLAND.PCX"),
            "the pictures are still there");
    gfs::remove_all(dir, ec);
    return 0;
}

}  // namespace fuzz
