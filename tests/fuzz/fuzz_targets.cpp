// fuzz_targets.cpp: each file reader on a freshly booted machine, fed one input, with the
// promises each reader makes checked afterwards.
#include "fuzz_targets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/dirlist.h"
#include "dialogs/help.h"
#include "dosutil/dosutil.h"
#include "game/puzzle.h"
#include "game/savefile.h"
#include "game/state.h"
#include "picture/graph.h"
#include "picture/grstart.h"
#include "picture/pcx.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "sound/tune.h"
#include "support/test_host.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// The tests' host. Its clock runs on from input to input, so no amount of virtual time ends
// a run: a reader's waits are not a program's end.
TestHost& Host() {
    static TestHost* host = [] {
        auto* h = new TestHost;  // never destroyed: the machine points at it to the end
        h->SetTimeLimitMs(UINT64_MAX / 1000);
        return h;
    }();
    return *host;
}

// One scratch folder a process, emptied before each input.
const std::string& Scratch() {
    // Never destroyed: what runs at the exit may still ask for it.
    static const std::string* dir = [] {
        auto* d = new std::string(MakeProcessFolder("jigsaw16-fuzz"));
        fs::create_directories(*d + "/cwd");
        fs::create_directories(*d + "/prog");
        return d;
    }();
    return *dir;
}

// The machine's current directory (C:\) and its program directory (Z:\).
std::string Cwd() {
    return Scratch() + "/cwd";
}
std::string Prog() {
    return Scratch() + "/prog";
}

void EmptyScratch() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Cwd(), ec)) {
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(e.path(), ec);
    }
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz expectation broken: %s\n", what);
        std::abort();
    }
}

void WriteHostFileRaw(const std::string& path, const uint8_t* data, size_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

void WriteHostFile(const std::string& name, const uint8_t* data, size_t size) {
    WriteHostFileRaw(Cwd() + "/" + name, data, size);
}

// The machine is booted once a process (a boot clears half a megabyte, which would cost more
// than most inputs): each input writes afresh the file its reader opens (the listing target
// empties the folder first), and the heap and the DOS file table must be as they were once the
// reader is done, so nothing carries over unseen.
void BootOnce() {
    // Booted again when another target (the game's, in the replays) booted a machine of its own.
    static bool booted = false;
    if (booted && &pc::CurrentHost() == &Host()) return;
    booted = true;
    pc::Config config;
    config.currentDir = Cwd();
    config.programDir = Prog();
    pc::Boot(config, Host());
    StartDosUtil();
    StartGraphicsStartup();
    RegisterDriver();
    StartPictureLoader();
    StartTune();
    StartDirList();
    pc::ExitProc = nullptr;  // the harness is not the program: no exit chain between inputs
}

// The handle DOS gives the next file opened: a reader that leaves a file open moves it.
pc::FileHandle NextHandle() {
    static const bool made = (WriteHostFileRaw(Prog() + "/PROBE", nullptr, 0), true);
    (void)made;
    pc::FileHandle h = -1;
    if (pc::DosOpen("Z:PROBE", pc::OpenMode::Read, h) != pc::kDosOk) std::abort();
    pc::DosClose(h);
    return h;
}

// RunProgram takes no context: the input goes through these.
const uint8_t* gData = nullptr;
size_t gSize = 0;
int gChoice = 0;

// ---------------------------------------------------------------- PCX

constexpr uint32_t kPlane = pc::kPlaneSize;

// A mark in every byte of every plane, so that a write outside the page is seen.
const uint8_t* Pattern(int k) {
    static const auto planes = [] {
        auto* p = new uint8_t[4][kPlane];
        for (int j = 0; j < 4; ++j)
            for (uint32_t o = 0; o < kPlane; ++o)
                p[j][o] = static_cast<uint8_t>((o * 7 + static_cast<uint32_t>(j) * 61 + (o >> 8)) ^ 0xA5);
        return p;
    }();
    return planes[k];
}

bool PlaneKept(int k, uint32_t from, uint32_t to) {
    return from >= to || std::memcmp(pc::Plane(k) + from, Pattern(k) + from, to - from) == 0;
}

void PcxProgram() {
    const bool tall = gChoice == 2;
    const uint8_t bios = tall ? 0x12 : 0x10;
    if (BiosVideoMode() != bios) {
        picture::g.GraphDriver = tall ? VGA : EGA;
        picture::g.GraphMode = tall ? 2 : 1;
        InitGraphics();
    }
    StartPictureLoader();
    SelectPicturePage(gChoice == 1 ? 1 : 0);
    for (int k = 0; k < 4; ++k) std::memcpy(pc::Plane(k), Pattern(k), kPlane);
    pc::DisplayChanged();
    for (int i = 0; i < 16; ++i) SetPaletteRegister(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3));
    const int16_t modeBefore = picture::g.GraphMode;

    WriteHostFile("PIC.PCX", gData, gSize);
    LoadPicture("PIC");

    if (!picture::g.PictureLoaded) {
        // A refused picture changes nothing at all.
        Check(picture::g.PictureError == PictureHeaderRefused || picture::g.PictureError == PictureNotOpened,
              "error code");
        Check(picture::g.GraphMode == modeBefore, "mode kept after a refusal");
        for (int i = 0; i < 16; ++i) Check(pc::PaletteRegister(i) == i * 3, "palette kept after a refusal");
        for (int k = 0; k < 4; ++k) Check(PlaneKept(k, 0, kPlane), "display kept after a refusal");
        return;
    }
    Check(gSize >= 128, "accepted without a header");
    const int16_t yMax = static_cast<int16_t>(gData[10] | (gData[11] << 8));
    Check(picture::g.GraphMode == (yMax <= 349 ? 1 : 2), "mode follows Ymax");
    if (picture::g.GraphMode != modeBefore) return;  // a mode change clears the display: nothing to compare
    const uint32_t page = yMax <= 349 ? 28000 : 38400;
    const uint32_t from = picture::g.PictureTarget, to = std::min<uint32_t>(kPlane, from + page);
    for (int k = 0; k < 4; ++k)
        Check(PlaneKept(k, 0, from) && PlaneKept(k, to, kPlane), "write outside the picture's page");
}

// ---------------------------------------------------------------- GetPictureSize

void PictureSizeProgram() {
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(gData, 0, std::min<size_t>(gSize, 120)));
    const size_t nameLen = nul ? static_cast<size_t>(nul - gData) : std::min<size_t>(gSize, 120);
    const std::string name(reinterpret_cast<const char*>(gData), nameLen);
    const uint8_t* file = gData + std::min(gSize, nameLen + 1);
    const size_t fileSize = gSize - std::min(gSize, nameLen + 1);
    WriteHostFile("PIC.PCX", file, fileSize);

    int16_t x = 1, y = 1;
    GetPictureSize(name, x, y);  // any name, even one that leads nowhere
    x = 1;
    y = 1;
    GetPictureSize("pic", x, y);
    const bool whole = fileSize >= 128;
    Check(x == (whole ? static_cast<int16_t>(file[8] | (file[9] << 8)) : 0), "Xmax as stored");
    Check(y == (whole ? static_cast<int16_t>(file[10] | (file[11] << 8)) : 0), "Ymax as stored");
}

// ---------------------------------------------------------------- .PZF

void SavedPuzzleProgram() {
    picture::g.GraphMode = static_cast<int16_t>(gChoice + 1);
    WriteHostFile("PIC.PZF", gData, gSize);
    SavedPuzzleRecord record;
    record.level = 77;
    if (!ReadSavedPuzzle("PIC", record)) {
        Check(record.level == 77, "a refused record leaves the caller's record alone");
        return;
    }
    Check(gSize == kSavedPuzzleSize, "only a file of one whole record is read");
    // The record as the game takes it: every piece once on board and box together, nothing
    // outside the grid, the board empty in Tiled play.
    Check(record.playMode == DragMode || record.playMode == TiledMode, "play mode");
    Check(record.level >= 1 && record.level <= 5, "level");
    game::State game;
    TakeSavedPuzzle(game, record);
    SetGrid(game, game.puzzle.Level);
    const game::Puzzle& puzzle = game.puzzle;
    const int16_t count = puzzle.PieceCount;
    Check(count == puzzle.GridColumns * puzzle.GridRows && count >= 25 && count <= 256, "grid");
    std::vector<int> seen(static_cast<size_t>(count) + 1, 0);
    for (int c = 1; c <= kGridSize; ++c)
        for (int r = 1; r <= kGridSize; ++r) {
            const bool inside = c <= puzzle.GridColumns && r <= puzzle.GridRows;
            for (int16_t p : {puzzle.BoardGrid(c, r), puzzle.BoxGrid(c, r)}) {
                if (!inside) {
                    Check(p == 0, "piece outside the grid");
                    continue;
                }
                Check(p >= 0 && p <= count, "piece number");
                if (p > 0) ++seen[static_cast<size_t>(p)];
            }
            if (game.play.PlayMode == TiledMode)
                Check(puzzle.BoardGrid(c, r) == 0, "board of a Tiled puzzle");
            const int16_t cls = puzzle.ExpectedGrid(c, r);
            if (inside) Check(cls >= 1 && cls <= CellIndex(game, c, r), "class of a cell");
        }
    for (int k = 1; k <= count; ++k) Check(seen[static_cast<size_t>(k)] == 1, "every piece once");
    // What was read is what a save writes back.
    SavedPuzzleBytes again{};
    EncodeSavedPuzzle(record, again);
    Check(std::memcmp(again.data(), gData, kSavedPuzzleSize) == 0, "record written back as read");
}

// ---------------------------------------------------------------- help file

void HelpProgram() {
    WriteHostFile("FUZZ.HLP", gData, gSize);
    HelpText text;
    // A file that cannot be read whole is refused with nothing kept; the program goes on.
    bool read = false;
    try {
        read = text.Read("FUZZ.HLP");
    } catch (...) {
        Check(false, "the reader never ends the program");
    }
    if (!read) Check(text.Count() == 0 && text.Line(1).empty(), "a refused file keeps nothing");
    Check(text.Count() >= 0, "count");
    for (int32_t i = -1; i <= text.Count() + 1; ++i) {
        const std::string line = text.Line(i);
        Check(line.size() <= static_cast<size_t>(kHelpLineMax), "line length");
        if (i < 1 || i > text.Count()) Check(line.empty(), "line outside the text");
    }
}

// ---------------------------------------------------------------- tunes

void TuneProgram() {
    StartTune();
    // With interrupts off a wait is one step of the clock: long notes cost no time at all.
    pc::Cli();
    size_t start = 0;
    for (int tune = 0; tune < 4 && start <= gSize; ++tune) {
        const uint8_t* nl = static_cast<const uint8_t*>(std::memchr(gData + start, '\n', gSize - start));
        const size_t end = nl ? static_cast<size_t>(nl - gData) : gSize;
        PlayTune(std::string(reinterpret_cast<const char*>(gData + start), end - start));
        Check(pc::SpeakerHz() == 0, "the speaker is silent after a tune");
        Check(sound::g.TuneOctave >= 0 && sound::g.TuneOctave <= 7, "octave");
        Check(sound::g.TuneLength >= 1 && sound::g.TuneLength <= 64, "length");
        Check(sound::g.TuneTempo >= 32 && sound::g.TuneTempo <= 255, "tempo");
        Check(sound::g.TuneArticulation >= 6 && sound::g.TuneArticulation <= 8, "articulation");
        if (!nl) break;
        start = end + 1;
    }
    pc::Sti();
}

// ---------------------------------------------------------------- directory listing

std::string KeyOf(const DirEntry& e, uint8_t kind) {
    return kind == kSortExt ? e.Ext() + e.Name() : e.Name() + e.Ext();
}

void DirListProgram() {
    EmptyScratch();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= gSize && lines.size() < 80) {
        const uint8_t* nl = static_cast<const uint8_t*>(std::memchr(gData + start, '\n', gSize - start));
        const size_t end = nl ? static_cast<size_t>(nl - gData) : gSize;
        lines.emplace_back(reinterpret_cast<const char*>(gData + start), end - start);
        if (!nl) break;
        start = end + 1;
    }
    const std::string mask = lines.empty() ? std::string() : lines[0];
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string name = lines[i];
        const bool folder = !name.empty() && name.back() == '/';
        if (folder) name.pop_back();
        for (char& c : name)
            if (c == '/' || c == '\0') c = '_';
        if (name.size() > 200) name.resize(200);
        if (name.empty() || name == "." || name == "..") continue;
        const std::string path = Cwd() + "/" + name;
        if (folder) {
            ::mkdir(path.c_str(), 0755);
            continue;
        }
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) continue;
        if (::ftruncate(fd, static_cast<off_t>(i * 37 % 5000)) != 0) {
        }
        const timespec times[2] = {{static_cast<time_t>(820000000 + i * 86399), 0},
                                   {static_cast<time_t>(820000000 + (i * 7919 % 97) * 86399), 0}};
        ::futimens(fd, times);
        ::close(fd);
    }

    StartDirList();
    DirList list;
    list.Init(mask);
    Check(list.Count <= kMaxDirEntries, "count");
    for (uint8_t kind : {kSortName, kSortExt, kSortTime, kSortSize, kSortName}) {
        list.Sort(kind);
        if (!list.Valid) continue;
        for (uint16_t i = 1; i < list.Count; ++i) {
            const DirEntry& a = list.Entries[i - 1];
            const DirEntry& b = list.Entries[i];
            switch (kind) {
                case kSortTime:
                    Check(a.Time() <= b.Time(), "sorted by time");
                    break;
                case kSortSize:
                    Check(a.Size() <= b.Size(), "sorted by size");
                    break;
                default:
                    Check(KeyOf(a, kind) <= KeyOf(b, kind), "sorted by name or extension");
                    break;
            }
        }
        for (uint8_t format = 0; format <= 4; ++format) {
            list.SetFormat(format);
            for (int32_t i = 0; i <= list.Count + 1; ++i) {
                const std::string text = list.EntryText(i);
                Check(text.size() <= 12, "entry text");
                if (i < 1 || i > list.Count) Check(text.empty(), "entry outside the list");
            }
        }
    }
    Check(list.ShortMask().size() <= 12, "short mask");
}

int Run(void (*program)(), const uint8_t* data, size_t size, int choice) {
    BootOnce();
    static const pc::FileHandle firstHandle = NextHandle();
    const uint32_t heapBefore = pc::MemAvail();
    gData = data;
    gSize = size;
    gChoice = choice;
    // As RunProgram, without the exit chain (there is none here) and without handing the
    // screen to the host, which would cost more than most inputs.
    try {
        program();
    } catch (...) {
    }
    pc::ExitProc = nullptr;
    pc::ErrorAddr = {};
    Check(pc::MemAvail() == heapBefore, "every heap block given back");
    Check(NextHandle() == firstHandle, "every file closed");
    return 0;
}

}  // namespace

int Pcx(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    return Run(PcxProgram, data + 1, size - 1, data[0] % 3);
}

int PictureSize(const uint8_t* data, size_t size) {
    return Run(PictureSizeProgram, data, size, 0);
}

int SavedPuzzle(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    return Run(SavedPuzzleProgram, data + 1, size - 1, data[0] & 1);
}

int HelpFile(const uint8_t* data, size_t size) {
    return Run(HelpProgram, data, size, 0);
}

int Tune(const uint8_t* data, size_t size) {
    return Run(TuneProgram, data, size, 0);
}

int DirListing(const uint8_t* data, size_t size) {
    return Run(DirListProgram, data, size, 0);
}

const Target kTargets[] = {
    {"pcx", Pcx},
    {"picture_size", PictureSize},
    {"savefile", SavedPuzzle},
    {"help", HelpFile},
    {"tune", Tune},
    {"dirlist", DirListing},
    {"game", Game},  // last: it boots the machine on a host of its own
};
const size_t kTargetCount = sizeof(kTargets) / sizeof(kTargets[0]);

void QuietStdout() {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

std::string MakeProcessFolder(const char* name) {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    // Never destroyed: the exit handler still needs the names.
    static auto* made = new std::vector<std::string>;
    if (made->empty())
        std::atexit([] {
            for (const std::string& dir : *made) {
                std::error_code ec;
                std::filesystem::remove_all(dir, ec);
            }
        });
    made->push_back(pattern);
    return pattern;
}

}  // namespace fuzz
