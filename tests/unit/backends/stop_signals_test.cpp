// stop_signals_test.cpp: the desktop game under Ctrl+C, a logout's SIGTERM and a closed
// terminal's SIGHUP: the first asks the close box's questions, a second one ends it cleanly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class StopSignals : public TempFolderTest, public ::testing::WithParamInterface<int> {
protected:
    StopSignals() : TempFolderTest("jigsaw16-signals-") {}
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        TempFolderTest::TearDown();
    }

    // The desktop game in a window of SDL's dummy driver, which saves each frame it shows.
    void Start() {
        const std::string exe = std::string(JIGSAW_BINARY_DIR) + "/jigsaw16";
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(dir_.c_str()) != 0) _exit(120);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
            setenv("HOME", dir_.c_str(), 1);  // its window.conf goes here
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(exe.c_str(), exe.c_str(), "/N", static_cast<char*>(nullptr));
            _exit(121);
        }
    }

    int Frames() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir_)) n += e.path().extension() == ".bmp";
        return n;
    }

    // Waits until the window shows a new frame (the menu, or a question over it).
    bool NewFrameAfter(int frames) const {
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end) {
            if (Frames() > frames) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The exit status once it has ended, or -1 while it still runs after `ms`.
    int EndedWithin(int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        do {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (Clock::now() < end);
        return -1;
    }

    // Only ever to the game itself: once it has ended pid_ is -1, and kill(-1, ...) would reach
    // every process of the user, the other tests' games among them.
    bool Signal(int sig) const { return pid_ > 0 && kill(pid_, sig) == 0; }

    pid_t pid_ = -1;
};

TEST_P(StopSignals, TheFirstAsksAndTheSecondEndsTheGameCleanly) {
    Start();
    ASSERT_TRUE(NewFrameAfter(0)) << "the game never showed its window";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the menu is up
    const int before = Frames();
    ASSERT_TRUE(Signal(GetParam()));
    EXPECT_TRUE(NewFrameAfter(before)) << "no question was drawn";
    ASSERT_EQ(EndedWithin(500), -1) << "the first signal ended the game without a question";
    ASSERT_TRUE(Signal(GetParam()));
    EXPECT_EQ(EndedWithin(5000), 0) << "a signal while the question is up ends the game with exit 0";
}

INSTANTIATE_TEST_SUITE_P(IntTermHup, StopSignals, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

}  // namespace
