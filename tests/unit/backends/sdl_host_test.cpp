// sdl_host_test.cpp: the desktop host over SDL's dummy window and disk sound: events, letterbox,
// Alt+Enter, lost focus, what is drawn and when, the tone that reaches the sound device.
#ifdef JIGSAW_HAVE_SDL
#include "backends/sdl/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Type = pc::HostEvent::Type;

// What the program would see, one readable token an event: "1E", "move 0 0", "down 0", "close".
std::string Describe(const pc::HostEvent& e) {
    char buf[48];
    switch (e.type) {
        case Type::ScanCode:
            std::snprintf(buf, sizeof buf, "%02X", e.code);
            break;
        case Type::PointerMove:
            std::snprintf(buf, sizeof buf, "move %d %d", e.x, e.y);
            break;
        case Type::Button:
            std::snprintf(buf, sizeof buf, "%s %d", e.down ? "down" : "up", e.button);
            break;
        case Type::CloseRequest:
            std::snprintf(buf, sizeof buf, "close");
            break;
    }
    return buf;
}

void Key(SDL_Scancode sc, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

void Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void Button(Uint8 button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

// Each test gets a fresh dummy window of 1000 x 600 (from a window.conf in its own
// configuration folder), frames saved as BMP files in its own folder, sound to a file.
class SdlHostTest : public TempFolderTest {
protected:
    SdlHostTest() : TempFolderTest("sdlhost") {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        fs::create_directories(dir_ / "cfg" / "jigsaw16");
        std::ofstream(dir_ / "cfg" / "jigsaw16" / "window.conf") << "width=1000\nheight=600\nfullscreen=0\n";
        old_ = fs::current_path();
        fs::current_path(dir_);
        setenv("XDG_CONFIG_HOME", (dir_ / "cfg").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir_ / "sound.raw").c_str(), 1);
        host_ = MakeSdlHost(SdlOptions{});
        ASSERT_NE(host_, nullptr);
        pixels_.assign(640 * 350, 1);
        for (int i = 0; i < 16; ++i) frame_.rgb[i] = static_cast<uint32_t>(i) * 0x111111u;
        frame_.textMode = false;
        frame_.width = 640;
        frame_.height = 350;
        frame_.pixels = pixels_.data();
        frame_.generation = 1;
        Drain();
    }
    void TearDown() override {
        host_.reset();
        fs::current_path(old_);
        TempFolderTest::TearDown();
    }

    // Lets the host take SDL's queue (and draw), then everything it has for the program,
    // until it has had nothing more for longer than it may hold a button down.
    std::vector<std::string> Drain() {
        std::vector<std::string> seen;
        for (;;) {
            host_->Wait(host_->NowUs() + 80000, true, true);
            const size_t before = seen.size();
            pc::HostEvent e;
            while (host_->NextEvent(e)) seen.push_back(Describe(e));
            if (seen.size() == before) return seen;
        }
    }

    // A pointer move and where the program is told the pointer is (moves are never held).
    std::pair<int, int> MoveTo(int x, int y) {
        Motion(x, y);
        host_->Wait(host_->NowUs() + 30000, true, true);
        std::pair<int, int> at{-9999, -9999};
        pc::HostEvent e;
        while (host_->NextEvent(e)) {
            if (e.type == Type::PointerMove) at = {e.x, e.y};
        }
        return at;
    }

    std::string ConfText() {
        std::ifstream in(dir_ / "cfg" / "jigsaw16" / "window.conf");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    int SavedFrames() {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(dir_))
            n += entry.path().extension() == ".bmp" ? 1 : 0;
        return n;
    }

    fs::path LatestFrame() {
        fs::path latest;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().extension() != ".bmp") continue;
            // Names end in the frame's number: the longest, then the greatest, is the last.
            const std::string name = entry.path().filename().string();
            if (latest.empty() || name.size() > latest.filename().string().size() ||
                (name.size() == latest.filename().string().size() && name > latest.filename().string())) {
                latest = entry.path();
            }
        }
        return latest;
    }

    // The last frame the dummy driver saved, as 32-bit pixels; null when there is none.
    SDL_Surface* LatestShot() {
        SDL_Surface* raw = SDL_LoadBMP(LatestFrame().c_str());
        if (raw == nullptr) return nullptr;
        SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        return shot;
    }

    fs::path old_;
    std::unique_ptr<pc::Host> host_;
    std::vector<uint8_t> pixels_;
    pc::Frame frame_;
};

TEST_F(SdlHostTest, KeysBecomeSetOneBytesWithRepeatsAsMakes) {
    Key(SDL_SCANCODE_A, true);
    Key(SDL_SCANCODE_A, true, KMOD_NONE, true);
    Key(SDL_SCANCODE_A, true, KMOD_NONE, true);
    Key(SDL_SCANCODE_A, false);
    Key(SDL_SCANCODE_UP, true);
    Key(SDL_SCANCODE_UP, false);
    Key(SDL_SCANCODE_F13, true);  // no such key on a PC: nothing
    EXPECT_EQ(Drain(), (std::vector<std::string>{"1E", "1E", "1E", "9E", "E0", "48", "E0", "C8"}));
}

TEST_F(SdlHostTest, CtrlBreakLetsGoAsBreakEvenAfterCtrl) {
    Key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
    Key(SDL_SCANCODE_PAUSE, true, KMOD_LCTRL);
    Key(SDL_SCANCODE_LCTRL, false);
    Key(SDL_SCANCODE_PAUSE, false);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"1D", "E0", "46", "9D", "E0", "C6"}));
}

TEST_F(SdlHostTest, AltEnterTogglesFullScreenAndIsNotPassedOn) {
    Key(SDL_SCANCODE_LALT, true, KMOD_LALT);
    Key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    Key(SDL_SCANCODE_RETURN, true, KMOD_LALT, true);  // held: still swallowed, no second toggle
    Key(SDL_SCANCODE_RETURN, false, KMOD_LALT);
    Key(SDL_SCANCODE_LALT, false);
    Key(SDL_SCANCODE_RETURN, true);  // plain Enter goes through
    Key(SDL_SCANCODE_RETURN, false);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"38", "B8", "1C", "9C"}));
    host_.reset();  // the state is written back on the way out
    EXPECT_NE(ConfText().find("fullscreen=1"), std::string::npos) << ConfText();
    // The size kept is the window's, not the full screen's.
    EXPECT_NE(ConfText().find("width=1000\nheight=600"), std::string::npos) << ConfText();
}

TEST_F(SdlHostTest, ClicksInTheBarsAreIgnoredButAReleaseAlwaysArrives) {
    host_->Present(frame_);  // 640 x 350 in 1000 x 600: 800 x 600 at x = 100
    Drain();
    Button(SDL_BUTTON_LEFT, true, 50, 300);
    Button(SDL_BUTTON_LEFT, false, 50, 300);
    Button(SDL_BUTTON_RIGHT, true, 990, 10);
    Button(SDL_BUTTON_RIGHT, false, 990, 10);
    EXPECT_EQ(Drain(), std::vector<std::string>{});
    Button(SDL_BUTTON_LEFT, true, 100, 0);
    Motion(500, 300);
    Motion(990, 300);  // into the right bar while held: the driver clamps it; moves merge
    Button(SDL_BUTTON_LEFT, false, 990, 300);
    Button(SDL_BUTTON_MIDDLE, true, 500, 300);  // a two-button mouse
    Button(SDL_BUTTON_RIGHT, true, 899, 599);
    Button(SDL_BUTTON_RIGHT, false, 899, 599);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"move 0 0", "down 0", "move 712 175", "up 0", "move 639 349",
                                                 "down 1", "move 639 349", "up 1"}));
}

TEST_F(SdlHostTest, AnInstantClickIsHeldDownLongEnoughToBeSeen) {
    host_->Present(frame_);
    Drain();
    Button(SDL_BUTTON_LEFT, true, 500, 300);  // a tap: both in one go
    Button(SDL_BUTTON_LEFT, false, 500, 300);
    Key(SDL_SCANCODE_A, true);  // what follows keeps its place behind it
    host_->Wait(host_->NowUs() + 30000, true, true);
    std::vector<std::string> first;
    pc::HostEvent e;
    while (host_->NextEvent(e)) first.push_back(Describe(e));
    const uint64_t pressed = host_->NowUs();
    EXPECT_EQ(first, (std::vector<std::string>{"move 320 175", "down 0", "move 320 175"}));
    host_->Wait(host_->NowUs() + 20000, true, true);  // too soon: still down
    EXPECT_FALSE(host_->NextEvent(e));
    EXPECT_EQ(Drain(), (std::vector<std::string>{"up 0", "1E"}));
    EXPECT_GE(host_->NowUs() - pressed, 55000u);
}

TEST_F(SdlHostTest, LostFocusLetsGoOfHeldKeysAndButtons) {
    host_->Present(frame_);
    Drain();
    Key(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
    Key(SDL_SCANCODE_LEFT, true, KMOD_LSHIFT);
    Key(SDL_SCANCODE_X, true, KMOD_LSHIFT);
    Key(SDL_SCANCODE_X, false, KMOD_LSHIFT);
    Button(SDL_BUTTON_LEFT, true, 500, 300);
    EXPECT_EQ(Drain().size(), 7u);  // 2A, E0 4B, 2D, AD, the move, the press
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    auto seen = Drain();
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"AA", "CB", "E0", "up 0"}));
    Window(SDL_WINDOWEVENT_FOCUS_LOST);  // nothing is held any more
    EXPECT_EQ(Drain(), std::vector<std::string>{});
}

TEST_F(SdlHostTest, CloseBoxIsARequestAndTextScreenPointerCountsTwoHundredLines) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Motion(500, 300);  // no graphics yet: the text screen, 800 x 600 at x = 100
    EXPECT_EQ(Drain(), (std::vector<std::string>{"close", "move 320 100"}));
}

TEST_F(SdlHostTest, DrawsOnlyWhenSomethingChanged) {
    host_->Present(frame_);
    Drain();
    const int first = SavedFrames();
    ASSERT_GE(first, 1);
    for (int i = 0; i < 40; ++i) {
        host_->Present(frame_);
        host_->Wait(host_->NowUs() + 2000, true, true);
    }
    EXPECT_EQ(SavedFrames(), first);
    frame_.generation = 2;
    pixels_[0] = 15;
    host_->Present(frame_);
    Drain();
    EXPECT_EQ(SavedFrames(), first + 1);
    frame_.pointer.visible = true;  // the pointer counts as a change
    frame_.pointer.x = 10;
    host_->Present(frame_);
    Drain();
    EXPECT_EQ(SavedFrames(), first + 2);
}

TEST_F(SdlHostTest, WhatIsShownUnderThePointerIsWhatItClicks) {
    // Columns and rows striped through all sixteen colours: along a row and a column of the
    // window, each pixel must show the colour of the screen pixel a click there maps to.
    host_.reset();
    SdlOptions fit;
    fit.smooth = false;
    host_ = MakeSdlHost(fit);
    ASSERT_NE(host_, nullptr);
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x)
            pixels_[static_cast<size_t>(y * 640 + x)] = static_cast<uint8_t>(y == 200 ? x % 16 : y % 16);
    }
    for (int i = 0; i < 16; ++i) frame_.rgb[i] = 0x100000u * static_cast<uint32_t>(i) + 0x0F0F0Fu;
    frame_.generation = 5;
    host_->Present(frame_);
    Drain();
    SDL_Surface* shot = LatestShot();
    ASSERT_NE(shot, nullptr) << LatestFrame();
    ASSERT_EQ(shot->w, 1000);
    ASSERT_EQ(shot->h, 600);
    auto at = [&](int x, int y) {
        return static_cast<const uint32_t*>(
                   shot->pixels)[static_cast<size_t>(y) * static_cast<size_t>(shot->pitch / 4) +
                                 static_cast<size_t>(x)] &
               0xFFFFFFu;
    };
    auto colourOf = [&](int sx, int sy) { return frame_.rgb[pixels_[static_cast<size_t>(sy * 640 + sx)]]; };
    // The row of window pixels that shows screen row 200 (a click there must map to it).
    int windowRow = -1;
    for (int y = 0; y < 600 && windowRow < 0; ++y) {
        if (MoveTo(500, y).second == 200) windowRow = y;
    }
    ASSERT_GE(windowRow, 0);
    EXPECT_EQ(at(99, windowRow), 0x000000u);  // the bars are black
    EXPECT_EQ(at(900, windowRow), 0x000000u);
    for (int x = 100; x < 900; x += 3) {
        const auto [sx, sy] = MoveTo(x, windowRow);
        ASSERT_EQ(sy, 200);
        ASSERT_EQ(at(x, windowRow), colourOf(sx, sy)) << "window x " << x << " maps to " << sx;
    }
    for (int y = 0; y < 600; y += 2) {
        const auto [sx, sy] = MoveTo(333, y);
        ASSERT_EQ(at(333, y), colourOf(sx, sy)) << "window y " << y << " maps to " << sy;
    }
    SDL_FreeSurface(shot);
}

TEST_F(SdlHostTest, SharpScalingByDefaultBlendsOnlyEdgesAndAClickTakesTheLargerPart) {
    // Black and white columns one screen pixel wide, 1.25 window pixels each: the default
    // scaling softens their edges into greys, and a click takes the column that has the
    // larger share of the pixel clicked.
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x)
            pixels_[static_cast<size_t>(y * 640 + x)] = static_cast<uint8_t>(x % 2 == 0 ? 0 : 15);
    }
    frame_.rgb[0] = 0x000000u;
    frame_.rgb[15] = 0xFFFFFFu;
    frame_.generation = 7;
    host_->Present(frame_);
    Drain();
    SDL_Surface* shot = LatestShot();
    ASSERT_NE(shot, nullptr) << LatestFrame();
    const int row = 300;
    int greys = 0;
    for (int x = 100; x < 900; ++x) {
        const uint32_t shown =
            static_cast<const uint32_t*>(
                shot->pixels)[static_cast<size_t>(row) * static_cast<size_t>(shot->pitch / 4) +
                              static_cast<size_t>(x)] &
            0xFFFFFFu;
        const int level = static_cast<int>(shown & 0xFF);
        ASSERT_EQ(shown, static_cast<uint32_t>(level) * 0x010101u)
            << x;  // a grey: both columns, nothing else
        greys += level != 0 && level != 255 ? 1 : 0;
        const auto [sx, sy] = MoveTo(x, row);
        const int clicked = sx % 2 == 0 ? 0 : 255;
        ASSERT_LE(std::abs(level - clicked), 128) << "window x " << x << " maps to " << sx;
    }
    EXPECT_GT(greys, 100);
    SDL_FreeSurface(shot);
}

TEST_F(SdlHostTest, PointerIsDrawnOverThePictureAtItsHotSpot) {
    frame_.generation = 6;
    frame_.pointer.visible = true;  // a solid black 16 x 16 block: AND 0, XOR 0
    frame_.pointer.x = 320;
    frame_.pointer.y = 175;
    frame_.pointer.hotX = 8;
    frame_.pointer.hotY = 8;
    host_->Present(frame_);
    Drain();
    SDL_Surface* shot = LatestShot();
    ASSERT_NE(shot, nullptr) << LatestFrame();
    auto at = [&](int x, int y) {
        return static_cast<const uint32_t*>(
                   shot->pixels)[static_cast<size_t>(y) * static_cast<size_t>(shot->pitch / 4) +
                                 static_cast<size_t>(x)] &
               0xFFFFFFu;
    };
    // Screen (312..327, 167..182) is window x 100 + 1.25 sx, y 1.714 sy.
    EXPECT_EQ(at(500, 300), 0x000000u);  // screen (320, 175)
    EXPECT_EQ(at(492, 290), 0x000000u);  // near the top left corner of the block
    EXPECT_EQ(at(488, 284), 0x111111u);  // screen (310, 165): outside it
    EXPECT_EQ(at(512, 315), 0x111111u);  // screen (329, 183): outside it
    SDL_FreeSurface(shot);
}

TEST_F(SdlHostTest, ToneReachesTheSoundDeviceAtItsPitch) {
    host_->Tone(1000.0);
    host_->Wait(host_->NowUs() + 400000, false, true);
    host_->Tone(0.0);
    host_->Wait(host_->NowUs() + 100000, false, true);
    host_.reset();
    std::ifstream in(dir_ / "sound.raw", std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    size_t first = 0, last = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 0) continue;
        if (first == 0) first = i;
        last = i;
    }
    ASSERT_GT(last, first + 4800) << "no tone in " << s.size() << " samples";
    int edges = 0;
    for (size_t i = first + 1; i <= last; ++i) edges += (s[i - 1] <= 0 && s[i] > 0) ? 1 : 0;
    // The device may run at another rate; 48000 is asked for and given by the disk driver.
    const double seconds = static_cast<double>(last - first) / 48000.0;
    EXPECT_NEAR(edges / seconds, 1000.0, 10.0);
    // And it stopped: the end of the file is silence.
    EXPECT_LT(last + 1000, s.size());
}

void Drop(const std::string& path) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(path.c_str());  // the host frees it, as SDL's own drops
    SDL_PushEvent(&e);
}

TEST_F(SdlHostTest, APictureDroppedOnTheWindowIsConvertedIntoTheFolderAndSaysSo) {
    frame_.generation = 9;
    host_->Present(frame_);
    Drain();
    // A photo from elsewhere (a BMP is as good as any), and a file that is no picture.
    fs::create_directories(dir_ / "photos");
    SDL_Surface* photo = SDL_CreateRGBSurfaceWithFormat(0, 80, 60, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(photo, nullptr);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            static_cast<uint32_t*>(photo->pixels)[y * photo->pitch / 4 + x] =
                0xFF000000u | static_cast<uint32_t>(x * 3) << 16 | static_cast<uint32_t>(y * 4) << 8 | 0x40u;
        }
    }
    ASSERT_EQ(SDL_SaveBMP(photo, (dir_ / "photos" / "My beach; rm -rf.bmp").c_str()), 0);
    SDL_FreeSurface(photo);
    std::ofstream(dir_ / "photos" / "notes.txt") << "hello";
    std::ofstream(dir_ / "MYBEACHR.PCX") << "already here";  // the name is taken: another one

    testing::internal::CaptureStdout();
    const int framesBefore = SavedFrames();
    Drop((dir_ / "photos" / "My beach; rm -rf.bmp").string());
    std::vector<std::string> seen;
    const uint64_t end = host_->NowUs() + 20000000;
    while (!fs::exists(dir_ / "MYBEAC~1.PCX") && host_->NowUs() < end) {
        for (const std::string& e : Drain()) seen.push_back(e);
    }
    for (const std::string& e : Drain()) seen.push_back(e);
    Drop((dir_ / "photos" / "notes.txt").string());
    for (int i = 0; i < 5; ++i) {
        for (const std::string& e : Drain()) seen.push_back(e);
    }
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(seen.empty()) << "the program was sent " << seen.size() << " events";
    ASSERT_TRUE(fs::exists(dir_ / "MYBEAC~1.PCX"));
    std::ifstream taken(dir_ / "MYBEACHR.PCX");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(taken), {}), "already here");
    EXPECT_NE(said.find("jigsaw16: My beach; rm -rf.bmp added as MYBEAC~1.PCX: [L]oad lists it\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("jigsaw16: notes.txt: only PNG, JPEG, BMP and GIF pictures can be added\n"),
              std::string::npos)
        << said;
    // The window says so: a note over the bottom of the picture, and the title.
    EXPECT_GT(SavedFrames(), framesBefore);
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "jigsaw16 (added MYBEAC~1.PCX)");
    SDL_Surface* shot = LatestShot();
    ASSERT_NE(shot, nullptr) << LatestFrame();
    const auto* px = static_cast<const uint32_t*>(shot->pixels);
    int note = 0;
    for (int x = 100; x < 900; ++x)
        note += (px[static_cast<size_t>(595 * shot->pitch / 4 + x)] & 0xFFFFFFu) == 0x000080u ? 1 : 0;
    EXPECT_GT(note, 400) << "no note along the bottom";
    EXPECT_EQ(px[static_cast<size_t>(300 * shot->pitch / 4 + 500)] & 0xFFFFFFu,
              0x111111u);  // the picture above it
    SDL_FreeSurface(shot);
}

TEST(SdlHostOpen, NoSoundDeviceIsOneLineAndTheWindowPlaysSilently) {
    // A driver that is not there, and a real driver whose library reports the device it could
    // not open on lines of its own: the player is told once, in one line, either way.
    struct Case {
        const char* driver;
        const char* device;  // AUDIODEV, or null
    };
    for (const Case& c : {Case{"no-such-driver", nullptr}, Case{"alsa", "jigsaw16-no-such-device"}}) {
        SCOPED_TRACE(c.driver);
        char pattern[] = "/tmp/sdlnosoundXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        setenv("XDG_CONFIG_HOME", pattern, 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        unsetenv("SDL_VIDEO_DUMMY_SAVE_FRAMES");
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        if (c.device != nullptr) setenv("AUDIODEV", c.device, 1);
        // The device is looked for once the first picture is shown (or the first tone sounds).
        testing::internal::CaptureStderr();
        auto host = MakeSdlHost(SdlOptions{});
        ASSERT_NE(host, nullptr);
        std::vector<uint8_t> pixels(640 * 350, 1);
        pc::Frame frame;
        frame.textMode = false;
        frame.pixels = pixels.data();
        frame.generation = 1;
        host->Present(frame);
        host->Wait(host->NowUs() + 50000, false, true);
        host->Tone(440.0);
        host->Wait(host->NowUs() + 20000, false, true);
        host->Tone(0.0);
        const std::string said = testing::internal::GetCapturedStderr();
        unsetenv("AUDIODEV");
        EXPECT_EQ(said, "jigsaw16: no sound device: playing silently\n");
        // What is written after the device was tried reaches standard error again.
        testing::internal::CaptureStderr();
        std::fputs("later\n", stderr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "later\n");
        host.reset();
        // The window's state was kept in the folder given, not in the user's.
        EXPECT_TRUE(fs::exists(fs::path(pattern) / "jigsaw16" / "window.conf"));
        fs::remove_all(pattern);
    }
}

TEST(SdlHostOpen, NoWindowGivesNullAndAReason) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MakeSdlHost(SdlOptions{}), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot open a window"), std::string::npos);
}

}  // namespace
#endif
