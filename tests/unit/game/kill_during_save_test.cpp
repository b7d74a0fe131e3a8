// kill_during_save_test.cpp: the real program, saving again and again, killed outright at
// random moments; the saved puzzle on disk must always be one whole record it meant to write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/savefile.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Starts jigsaw16 headless in `dir` with `script`; its output goes nowhere.
pid_t Start(const fs::path& dir, const std::string& script) {
    const std::string exe = std::string(JIGSAW_BINARY_DIR) + "/jigsaw16";
    const std::string scriptPath = (dir / "script.txt").string();
    WriteBytes(scriptPath, script);
    const std::string capture = (dir / "capture").string();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(120);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(exe.c_str(), exe.c_str(), "--headless", "--script", scriptPath.c_str(), "--capture",
              capture.c_str(), "/N", static_cast<char*>(nullptr));
        _exit(121);
    }
    return pid;
}

// A name the save gives its temporary file beside VALLEY.PCX: VALLEY.$$$, or VALLEY.$01 to
// VALLEY.$99 when a file of the first name is already there.
bool IsTemporary(const std::string& name) {
    if (name.size() != 10 || name.compare(0, 8, "VALLEY.$") != 0) return false;
    const char a = name[8], b = name[9];
    return (a == '$' && b == '$') ||
           (std::isdigit(static_cast<unsigned char>(a)) && std::isdigit(static_cast<unsigned char>(b)));
}

// A file of the player's under the save's first temporary name: no save may touch it.
const char* const kPlayersFile = "VALLEY.$$$";
const char* const kPlayersText = "the player's own notes, under a name the save also uses";

// The leftovers of killed saves: temporary names other than the player's file.
std::vector<std::string> Temporaries(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (IsTemporary(name) && name != kPlayersFile) found.push_back(name);
    }
    return found;
}

// Runs of the kill loop: 60 in the ordinary suite (and no more than about 20 seconds of them);
// JIGSAW_KILL_RUNS=N asks for N, however long they take (a campaign).
int KillRuns(bool& campaign) {
    const char* asked = std::getenv("JIGSAW_KILL_RUNS");
    campaign = asked != nullptr && std::atoi(asked) > 0;
    return campaign ? std::atoi(asked) : 60;
}

int Finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Centre of cell (c, r) of a level-1 puzzle on the 350-line screen (5 x 5 cells of 128 x 70).
std::string Click(int c, int r) {
    return "click " + std::to_string(64 + 128 * (c - 1)) + " " + std::to_string(35 + 70 * (r - 1)) + "\n";
}

struct Swap {
    int c1, r1, c2, r2;
};

class KillDuringSave : public TempFolderTest {
protected:
    KillDuringSave() : TempFolderTest("jigsaw16-kill-") {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        fs::copy_file(fs::path(JIGSAW_SOURCE_DIR) / "pictures" / "VALLEY.PCX", dir_ / "VALLEY.PCX");
        WriteBytes(dir_ / kPlayersFile, kPlayersText);
    }
};

TEST_F(KillDuringSave, TheSavedPuzzleIsAlwaysOneWholeRecord) {
    // A Tiled puzzle at level 1, saved once: the record every later run starts from.
    ASSERT_EQ(Finish(Start(dir_,
                           "type l\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
                           "key F10\ntype s\nkey Enter\nkey Enter\nkey F10\ntype q\ntype y\n")),
              0);
    const std::string old = ReadBytes(dir_ / "VALLEY.PZF");
    ASSERT_EQ(old.size(), kSavedPuzzleSize);

    // Resume it, then exchange two pieces and save, again and again: every save writes a
    // record that differs from the one before.
    std::vector<Swap> swaps;
    for (int k = 0; k < 20; ++k) {
        const int c1 = k % 5 + 1, r1 = k / 5 % 5 + 1;
        const int c2 = (k + 2) % 5 + 1, r2 = (k / 5 + 3) % 5 + 1;
        swaps.push_back({c1, r1, c2, r2});
    }
    std::string script = "type l\nkey Enter\ntype y\nkey Enter\nkey Enter\n";
    for (const Swap& s : swaps)
        script += Click(s.c1, s.r1) + Click(s.c2, s.r2) + "key F10\ntype s\nkey Enter\nkey Enter\n";
    script += "key F10\ntype q\ntype y\n";

    // The records the program may leave: the old one and the one after each save.
    std::vector<std::string> records{old};
    {
        SavedPuzzleBytes bytes;
        std::copy(old.begin(), old.end(), bytes.begin());
        SavedPuzzleRecord r;
        DecodeSavedPuzzle(bytes, r);
        for (const Swap& s : swaps) {
            std::swap(r.box(s.c1, s.r1), r.box(s.c2, s.r2));
            EncodeSavedPuzzle(r, bytes);
            records.emplace_back(bytes.begin(), bytes.end());
        }
    }

    // A run that is not killed ends normally with the last record: the model above is right.
    // Its length is the shortest of three, so that one slow start on a busy machine does not
    // let most of the killed runs finish first.
    long runUs = 0;
    for (int i = 0; i < 3; ++i) {
        WriteBytes(dir_ / "VALLEY.PZF", old);
        const auto t0 = Clock::now();
        ASSERT_EQ(Finish(Start(dir_, script)), 0);
        const long us = static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count());
        runUs = i == 0 ? us : std::min(runUs, us);
        ASSERT_EQ(ReadBytes(dir_ / "VALLEY.PZF"), records.back());
    }

    // Runs killed at random moments of a run's length (and a little past it).
    std::mt19937 random(20261222);
    std::uniform_int_distribution<long> when(0, runUs + runUs / 5);
    // A sanitizer build is slower: the ordinary suite stops after about 20 seconds of runs.
    bool campaign = false;
    const int wanted = KillRuns(campaign);
    const auto loopStart = Clock::now();
    int runs = 0;
    int killedBeforeAnySave = 0, killedMidway = 0, finished = 0, tempLeft = 0;
    size_t mostTemporaries = 0;
    for (int i = 0; i < wanted && (campaign || i < 20 || Clock::now() - loopStart < std::chrono::seconds(20));
         ++i, ++runs) {
        WriteBytes(dir_ / "VALLEY.PZF", old);
        // The leftovers of killed saves stay, as they would on a player's disk: the next save
        // takes them away, so there is never more than one.
        const std::vector<std::string> before = Temporaries(dir_);
        const pid_t pid = Start(dir_, script);
        ASSERT_GT(pid, 0) << "no process to kill (fork failed)";  // kill(-1, ...) reaches every process
        std::this_thread::sleep_for(std::chrono::microseconds(when(random)));
        kill(pid, SIGKILL);
        const int code = Finish(pid);

        const std::string now = ReadBytes(dir_ / "VALLEY.PZF");
        size_t index = records.size();
        for (size_t k = 0; k < records.size(); ++k)
            if (now == records[k]) index = k;
        ASSERT_LT(index, records.size()) << "run " << i << " left a .PZF of " << now.size()
                                         << " bytes that is no record the program wrote";
        const std::vector<std::string> after = Temporaries(dir_);
        mostTemporaries = std::max(mostTemporaries, after.size());
        ASSERT_LE(after.size(), 1u) << "run " << i << " left a second leftover beside the picture";
        if (!after.empty() && after != before) ++tempLeft;
        ASSERT_EQ(ReadBytes(dir_ / kPlayersFile), kPlayersText)
            << "run " << i << " touched the player's file";
        // Nothing else is left beside the picture: the run's own files and the save's.
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            const bool known = name == "VALLEY.PCX" || name == "VALLEY.PZF" || name == "script.txt" ||
                               name == "capture" || IsTemporary(name);
            EXPECT_TRUE(known) << "run " << i << " left " << name;
        }
        if (code == 0)
            ++finished;
        else if (index == 0)
            ++killedBeforeAnySave;
        else
            ++killedMidway;
    }
    std::printf(
        "%d runs of %ld us each: %d killed before the first save, %d killed between saves, "
        "%d finished; %d left a new leftover (killed inside a save), at most %zu at once\n",
        runs, static_cast<long>(runUs), killedBeforeAnySave, killedMidway, finished, tempLeft,
        mostTemporaries);
    EXPECT_GT(killedMidway, 0) << "no kill fell among the saves: the test would prove nothing";

    // With the leftover of a killed save beside it, a run that is not killed still saves every
    // time, ends with the last record and takes the leftover away.
    WriteBytes(dir_ / "VALLEY.PZF", old);
    ASSERT_EQ(Finish(Start(dir_, script)), 0);
    EXPECT_EQ(ReadBytes(dir_ / "VALLEY.PZF"), records.back());
    EXPECT_TRUE(Temporaries(dir_).empty()) << "a save left a temporary file behind";
    EXPECT_EQ(ReadBytes(dir_ / kPlayersFile), kPlayersText);
}

}  // namespace
