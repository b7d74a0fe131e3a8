// sdl_pointer_test.cpp: the desktop's pointer and the program's stay together, on a real X
// server: a private Xvfb with a window manager, started for the test when they are installed.
#ifdef JIGSAW_HAVE_SDL
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/sdl_host.h"
#include "backends/sdl/sdl_layout.h"

extern char** environ;

// On a real X server SDL opens a session bus connection that the bus library keeps for the
// life of the process; the leak checker is told it is theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

namespace fs = std::filesystem;

bool Installed(const char* program) {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
        if (access((std::string(dir) + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

class SdlPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        char pattern[] = "/tmp/sdlpointerXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Xvfb picks a free display and writes its number to the pipe.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24",
                       "-nolisten", "tcp"});
        close(fds[1]);
        ASSERT_GT(xvfb_, 0);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb gave no display";
        setenv("DISPLAY", (":" + number).c_str(), 1);
        // A window manager, as every desktop has: bare X servers place and focus oddly.
        if (Installed("openbox")) {
            wm_ = Spawn({"openbox"});
            SDL_Delay(300);
        }
        fs::create_directories(dir_ / "jigsaw16");
        std::ofstream(dir_ / "jigsaw16" / "window.conf") << "width=800\nheight=600\nfullscreen=0\n";
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        unsetenv("SDL_VIDEO_DUMMY_SAVE_FRAMES");
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        testing::internal::CaptureStderr();  // the line about no sound
        host_ = MakeSdlHost(SdlOptions{});
        testing::internal::GetCapturedStderr();
        ASSERT_NE(host_, nullptr);
        pixels_.assign(640 * 480, 1);
        frame_.width = 640;
        frame_.height = 480;
        frame_.pixels = pixels_.data();
        frame_.generation = 1;
        frame_.pointer.visible = true;
        for (int i = 0; i < 16; ++i) frame_.rgb[i] = static_cast<uint32_t>(i) * 0x111111u;
        Settle(500);
        window_ = SDL_GetMouseFocus() != nullptr ? SDL_GetMouseFocus() : SDL_GetKeyboardFocus();
    }
    void TearDown() override {
        host_.reset();
        Stop(wm_);
        Stop(xvfb_);
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Runs the host for ms milliseconds, handing every event to the "program": the last move
    // goes to its pointer, which it shows at once (or, with show false, at its next frame).
    void Settle(int ms, bool show = true) {
        const uint64_t end = host_->NowUs() + static_cast<uint64_t>(ms) * 1000;
        while (host_->NowUs() < end) {
            host_->Wait(std::min(end, host_->NowUs() + 20000), true, true);
            pc::HostEvent e;
            while (host_->NextEvent(e)) {
                if (e.type == pc::HostEvent::Type::PointerMove) {
                    movedTo_[0] = e.x;
                    movedTo_[1] = e.y;
                    frame_.pointer.x = std::clamp(e.x, 0, 639);  // the driver follows the player
                    frame_.pointer.y = std::clamp(e.y, 0, 479);
                    if (show) host_->Present(frame_);
                }
            }
        }
    }

    // The program sets the pointer position itself.
    void ProgramSets(int x, int y) {
        frame_.pointer.x = x;
        frame_.pointer.y = y;
        host_->Present(frame_);
        Settle(200);
    }

    // Where the real pointer is, in screen pixels of the program (the window's picture).
    bool RealPointerOnScreen(int& sx, int& sy) {
        int gx = 0, gy = 0, wx = 0, wy = 0, w = 0, h = 0;
        SDL_GetGlobalMouseState(&gx, &gy);  // asks the X server
        SDL_GetWindowPosition(window_, &wx, &wy);
        SDL_GetWindowSize(window_, &w, &h);
        const sdlhost::Rect picture = sdlhost::PictureRect(w, h, 640, 480, true, false);
        return sdlhost::OutputToScreen(picture, 640, 480, gx - wx, gy - wy, sx, sy);
    }

    void PutRealPointerAt(int wx, int wy, bool show = true) {  // window coordinates, or beyond them
        int x = 0, y = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_WarpMouseGlobal(x + wx, y + wy);
        Settle(300, show);
    }

    fs::path dir_;
    pid_t xvfb_ = -1, wm_ = -1;
    std::unique_ptr<pc::Host> host_;
    SDL_Window* window_ = nullptr;
    std::vector<uint8_t> pixels_;
    pc::Frame frame_;
    int movedTo_[2] = {-1, -1};
};

TEST_F(SdlPointerTest, ProgramSetPositionMovesTheRealPointerWhileItIsOverTheWindow) {
    ASSERT_NE(window_, nullptr);
    PutRealPointerAt(400, 300);
    ASSERT_EQ(SDL_GetMouseFocus(), window_) << "the pointer did not reach the window";
    struct Place {
        int x, y;
    };
    for (const Place p : {Place{100, 50}, Place{600, 440}, Place{0, 0}, Place{639, 479}, Place{321, 240}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        ProgramSets(p.x, p.y);
        int sx = -1, sy = -1;
        ASSERT_TRUE(RealPointerOnScreen(sx, sy));
        EXPECT_EQ(sx, p.x);
        EXPECT_EQ(sy, p.y);
        // The next nudge of the mouse starts from there, not from where it was before.
        EXPECT_EQ(frame_.pointer.x, p.x);
        EXPECT_EQ(frame_.pointer.y, p.y);
    }
}

TEST_F(SdlPointerTest, FollowsRightAfterAMoveTheProgramTookButNeverUndoesOneOnItsWay) {
    ASSERT_NE(window_, nullptr);
    PutRealPointerAt(400, 300);
    // A click's move taken, then a question opens with the pointer on its Yes before any
    // frame showed the move: the real pointer goes to Yes.
    PutRealPointerAt(300, 200, false);
    ProgramSets(500, 120);
    int sx = -1, sy = -1;
    ASSERT_TRUE(RealPointerOnScreen(sx, sy));
    EXPECT_EQ(sx, 500);
    EXPECT_EQ(sy, 120);
    // The player moves on while the program shows a frame made before that move reached it:
    // the real pointer is not pulled back to the frame's place.
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_WarpMouseGlobal(x + 200, y + 450);
    SDL_Delay(100);
    SDL_PumpEvents();
    host_->Wait(host_->NowUs() + 1000, false, true);  // the host has the move; the program not yet
    frame_.pointer.x = 501;
    host_->Present(frame_);
    Settle(300);
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    EXPECT_EQ(gx, x + 200);
    EXPECT_EQ(gy, y + 450);
}

TEST_F(SdlPointerTest, AwayFromTheWindowTheRealPointerStaysAndComingBackMovesTheProgramsOne) {
    ASSERT_NE(window_, nullptr);
    PutRealPointerAt(400, 300);
    PutRealPointerAt(-60, -60);  // over the desktop, beyond the window's frame
    int gx0 = 0, gy0 = 0;
    SDL_GetGlobalMouseState(&gx0, &gy0);
    ProgramSets(200, 100);
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    EXPECT_EQ(gx, gx0);  // not taken from the player while it is elsewhere
    EXPECT_EQ(gy, gy0);
    // Where it comes in is where the program's pointer goes.
    PutRealPointerAt(500, 450);
    int sx = -1, sy = -1;
    ASSERT_TRUE(RealPointerOnScreen(sx, sy));
    EXPECT_EQ(movedTo_[0], sx);
    EXPECT_EQ(movedTo_[1], sy);
    EXPECT_EQ(frame_.pointer.x, sx);
    EXPECT_EQ(frame_.pointer.y, sy);
}

}  // namespace
#endif
