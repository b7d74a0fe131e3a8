// batch_kill_test.cpp: the batch converter killed at random moments and run twice at once: no
// half picture is ever listed, no photo gets a second picture, and no save is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch.h"
#include "pcxwrite.h"

namespace art {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

pid_t StartBatch(const fs::path& dir) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(CONVERT_EXE, CONVERT_EXE, "--batch", dir.c_str(), static_cast<char*>(nullptr));
        _exit(121);
    }
    return pid;
}

int Finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Runs of the kill loop: 40 in the ordinary suite (and no more than about 15 seconds of them);
// JIGSAW_BATCH_KILL_RUNS=N asks for N, however long they take (a campaign).
int KillRuns(bool& campaign) {
    const char* asked = std::getenv("JIGSAW_BATCH_KILL_RUNS");
    campaign = asked != nullptr && std::atoi(asked) > 0;
    return campaign ? std::atoi(asked) : 40;
}

class BatchKilled : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/jigsaw16-batch-kill-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A small photo whose colours `seed` shifts.
    void Photo(const std::string& name, int seed) {
        const int w = 96, h = 64;
        std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
                p[0] = static_cast<uint8_t>(x * 3 + seed * 7);
                p[1] = static_cast<uint8_t>(y * 4 + seed);
                p[2] = static_cast<uint8_t>(255 - x * 2 - seed * 13);
            }
        const std::string temp = (dir_ / ("." + name + ".new")).string();
        ASSERT_TRUE(stbi_write_png(temp.c_str(), w, h, 3, rgb.data(), w * 3));
        fs::rename(temp, dir_ / name);
    }

    // What a player could meet in the folder after a run: every .PCX whole, no photo under two
    // names, the index naming each photo once, every save ever written still there (as the save
    // or kept aside), and nothing else but the batch's own temporary files.
    void ExpectSound(const std::string& when, const std::set<std::string>& photos,
                     const std::vector<std::string>& saves, int& temporaries) {
        std::set<std::string> pictures, saveTexts;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string(), upper = Upper(name);
            if (EndsWith(upper, ".PCX")) {
                const std::string bytes = ReadText(e.path());
                IndexedImage image;
                std::string error;
                EXPECT_TRUE(DecodePcx(std::vector<uint8_t>(bytes.begin(), bytes.end()), image, error) &&
                            image.width == 640 && image.height == 350)
                    << when << ": " << name << " is no whole picture (" << error << ")";
                EXPECT_EQ(name.find('~'), std::string::npos) << when << ": a photo converted twice, " << name;
                pictures.insert(upper);
            } else if (upper.rfind("CHANGING.PZF", 0) == 0) {
                saveTexts.insert(ReadText(e.path()));
            } else if (name.rfind(".jigsaw16-", 0) == 0 && EndsWith(name, ".tmp")) {
                ++temporaries;
            } else {
                EXPECT_TRUE(photos.count(name) != 0 || name == kPhotoIndexName || name == kPhotoLockName)
                    << when << ": left " << name;
            }
        }
        EXPECT_LE(pictures.size(), photos.size()) << when;
        std::set<std::string> named;
        std::istringstream index(ReadText(dir_ / kPhotoIndexName));
        for (std::string line; std::getline(index, line);) {
            const std::string pcx = line.substr(0, line.find(' ')), photo = line.substr(line.find(' ') + 1);
            EXPECT_TRUE(photos.count(photo) != 0) << when << ": index line " << line;
            EXPECT_TRUE(named.insert(pcx).second) << when << ": " << pcx << " named twice";
        }
        for (const std::string& save : saves)
            EXPECT_TRUE(saveTexts.count(save) != 0) << when << ": the save \"" << save << "\" was lost";
    }

    fs::path dir_;
};

TEST_F(BatchKilled, TwoBatchesAtOnceMakeEachPictureOnce) {
    // Two launchers started one after the other: the second batch starts while the first is at
    // work, once its first picture is there, and must wait for it and find the work done.
    std::set<std::string> photos;
    for (int i = 0; i < 4; ++i) {
        Photo("p" + std::to_string(i) + ".png", i * 30);
        photos.insert("p" + std::to_string(i) + ".png");
    }
    const pid_t first = StartBatch(dir_);
    for (auto until = Clock::now() + std::chrono::seconds(60);
         !fs::exists(dir_ / "P0.PCX") && Clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const pid_t second = StartBatch(dir_);
    EXPECT_EQ(Finish(first), 0);
    EXPECT_EQ(Finish(second), 0);
    int left = 0;
    ExpectSound("two at once", photos, {}, left);
    EXPECT_EQ(left, 0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(fs::exists(dir_ / ("P" + std::to_string(i) + ".PCX")));
}

TEST_F(BatchKilled, NoHalfPictureNoPhotoTwiceAndNoSaveLost) {
    std::set<std::string> photos;
    for (int i = 0; i < 4; ++i) {
        Photo("p" + std::to_string(i) + ".png", i * 30);
        photos.insert("p" + std::to_string(i) + ".png");
    }
    photos.insert("changing.png");
    int seed = 1;
    Photo("changing.png", seed);

    // The length of a whole batch, to kill within.
    auto start = Clock::now();
    ASSERT_EQ(Finish(StartBatch(dir_)), 0);
    const long runUs = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    for (const auto& e : fs::directory_iterator(dir_))
        if (EndsWith(e.path().filename().string(), ".PCX")) fs::remove(e.path());
    fs::remove(dir_ / kPhotoIndexName);

    std::mt19937 random(20270102);
    std::uniform_int_distribution<long> when(0, runUs + runUs / 5);
    std::uniform_int_distribution<int> dice(0, 5);
    bool campaign = false;
    const int wanted = KillRuns(campaign);
    std::vector<std::string> saves;
    int runs = 0, finished = 0, twoAtOnce = 0, temporaries = 0, picturesMadeAgain = 0;
    const auto loopStart = Clock::now();
    for (int i = 0; i < wanted && (campaign || i < 5 || Clock::now() - loopStart < std::chrono::seconds(15));
         ++i, ++runs) {
        // Now and then the player changes a photo whose picture they have a save of.
        if (dice(random) == 0 && fs::exists(dir_ / "CHANGING.PCX")) {
            // A save not yet kept aside (its batch was killed first) is the player's to replace.
            const std::string replaced = ReadText(dir_ / "CHANGING.PZF");
            saves.erase(std::remove(saves.begin(), saves.end(), replaced), saves.end());
            const std::string save = "the save of run " + std::to_string(i);
            std::ofstream(dir_ / "CHANGING.PZF", std::ios::trunc) << save;
            saves.push_back(save);
            Photo("changing.png", ++seed);
            fs::last_write_time(dir_ / "changing.png",
                                fs::last_write_time(dir_ / "CHANGING.PCX") + std::chrono::seconds(2));
            ++picturesMadeAgain;
        }
        // Now and then the whole folder is new again, as on a first start.
        if (dice(random) == 0) {
            for (const auto& e : fs::directory_iterator(dir_))
                if (EndsWith(e.path().filename().string(), ".PCX")) fs::remove(e.path());
            fs::remove(dir_ / kPhotoIndexName);
        }
        const bool two = dice(random) < 2;
        twoAtOnce += two ? 1 : 0;
        std::vector<pid_t> pids = {StartBatch(dir_)};
        if (two) pids.push_back(StartBatch(dir_));
        // kill(-1, ...) would reach every process: a batch that could not be started stops the test.
        for (pid_t pid : pids) ASSERT_GT(pid, 0) << "no batch to kill (fork failed)";
        std::this_thread::sleep_for(std::chrono::microseconds(when(random)));
        for (pid_t pid : pids) kill(pid, SIGKILL);
        for (pid_t pid : pids) finished += Finish(pid) == 0 ? 1 : 0;
        ExpectSound("run " + std::to_string(i), photos, saves, temporaries);
        if (testing::Test::HasFailure()) break;
    }
    // A run to the end: every photo has its one picture and nothing of the work is left.
    ASSERT_EQ(Finish(StartBatch(dir_)), 0);
    int left = 0;
    ExpectSound("the last run", photos, saves, left);
    EXPECT_EQ(left, 0);
    for (const std::string& photo : photos) {
        const std::string pcx = Upper(photo.substr(0, photo.find('.'))) + ".PCX";
        EXPECT_TRUE(fs::exists(dir_ / pcx)) << pcx;
    }
    std::printf(
        "%d runs of %ld us each (%d with two batches at once): %d batches finished, %d temporary files "
        "left by killed batches, the changed photo made again %d times\n",
        runs, runUs, twoAtOnce, finished, temporaries, picturesMadeAgain);
}

}  // namespace
}  // namespace art
