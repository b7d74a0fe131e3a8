// sdl_host.cpp: the desktop host: one resizable window, the sound device, keys and pointer.
#include "backends/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <string>
#include <vector>

#include "backends/common/close_signals.h"
#include "backends/common/compose.h"
#include "backends/common/hostqueue.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_config.h"
#include "backends/sdl/sdl_font.h"
#include "backends/sdl/sdl_keymap.h"
#include "backends/sdl/sdl_layout.h"
#include "backends/sdl/sdl_quiet.h"
#include "backends/sdl/sdl_screen.h"
#include "batch.h"

namespace sdlhost {
namespace {

constexpr int kMaxSide = 1024;         // no mode of the machine is larger
constexpr int kTextMouseHeight = 200;  // the mouse driver's text-mode screen is 640 x 200
constexpr uint64_t kPumpIntervalUs = 2000;
constexpr uint32_t kLongestSleepMs = 1000;  // a wait wakes at least this often to keep house
constexpr uint64_t kBannerUs = 6000000;     // how long a note about a dropped picture stays
constexpr uint32_t kConvertPollMs = 50;     // how often a wait looks whether a conversion is done

int FloorDivide(int64_t n, int64_t d) {
    int64_t q = n / d;
    if (n % d != 0 && n < 0) --q;
    return static_cast<int>(q);
}

bool IsModifier(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
        case SDL_SCANCODE_LGUI:
        case SDL_SCANCODE_RGUI:
        case SDL_SCANCODE_CAPSLOCK:
        case SDL_SCANCODE_NUMLOCKCLEAR:
        case SDL_SCANCODE_SCROLLLOCK:
            return true;
        default:
            return false;
    }
}

class SdlHost final : public pc::Host {
public:
    explicit SdlHost(const SdlOptions& options) : options_(options) {}
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;
    ~SdlHost() override;

    bool Open();

    uint64_t NowUs() override;
    bool NextEvent(pc::HostEvent& event) override;
    void Wait(uint64_t deadlineUs, bool wakeOnInput, bool idle) override;
    void Present(const pc::Frame& frame) override;
    void Tone(double hz) override {
        if (hz > 0.0) OpenSoundOnce();
        speaker_.Tone(hz);
    }
    void ProgramEnded(int exitCode) override;

private:
    void Pump();
    void Translate(const SDL_Event& ev);
    void Key(const SDL_KeyboardEvent& key);
    void PushMove(int sx, int sy);
    void ReleaseEverything();
    bool MapPointer(int wx, int wy, int& sx, int& sy);
    void ToggleFullscreen();
    void FollowProgramPointer(const pc::PointerImage& now);
    void RenderIfDue();
    void Render();
    void ComposeScreen(int& srcW, int& srcH);
    bool WholeWindowDue(const SDL_Surface* surface, const Rect& r, int srcW, int srcH) const;
    bool ChangedPixels(int srcW, int srcH, Rect& changed) const;
    SDL_Surface* DrawTarget(SDL_Surface* surface);
    bool DrawPicture(SDL_Surface* target, const Rect& r, int srcW, int srcH, const Rect& part, bool all);
    void RememberShown(const SDL_Surface* surface, const Rect& r, int srcW, int srcH);
    void SourceSize(int& w, int& h) const;
    void OpenSoundOnce() {
        if (soundTried_) return;
        soundTried_ = true;
        speaker_.Open();
    }
    void Dropped(const char* path);
    void DropHousekeeping();
    void DrawBanner(uint32_t* pixels, int w, int h) const;
    bool Smooth() const { return options_.smooth && !options_.integerScale; }

    SdlOptions options_;
    std::string confPath_;
    WindowConf conf_;
    bool videoUp_ = false;
    bool opened_ = false;  // only a window that opened has a size worth keeping
    SDL_Window* window_ = nullptr;
    // What the window shows now, to redraw only what changed: the colour picture, its
    // rectangle, and the window surface it went to.
    std::vector<uint32_t> shown_;
    Rect shownRect_;
    int shownW_ = 0, shownH_ = 0;
    const SDL_Surface* shownSurface_ = nullptr;
    int shownSurfaceW_ = 0, shownSurfaceH_ = 0;
    bool redrawAll_ = true;           // resized, exposed, or the surface is new
    SDL_Surface* staging_ = nullptr;  // for a window whose pixels are not 0xXXRRGGBB
    bool fullscreen_ = false;
    uint64_t startCounter_ = 0, counterHz_ = 1;
    uint64_t lastPumpUs_ = 0;

    pc::HostQueue queue_;
    bool held_[SDL_NUM_SCANCODES] = {};
    SDL_Scancode swallowed_ = SDL_SCANCODE_UNKNOWN;  // the Enter of an Alt+Enter, until released
    bool buttonDown_[2] = {};
    bool moveQueued_ = false;              // the last pointer move has not reached the program yet
    int reportedX_ = -1, reportedY_ = -1;  // the last position it was sent
    bool breakDown_ = false;

    // What the machine last presented.
    pc::KeptScreen screen_;  // what the program showed last
    TextScreen textScreen_{};
    std::vector<uint32_t> colour_;

    bool dirty_ = true;  // the window needs drawing again
    uint64_t nextPresentUs_ = 0;
    uint64_t frameUs_ = 16667;

    Speaker speaker_;
    bool soundTried_ = false;
    bool programDrew_ = false;  // what waits to be drawn came from the program, not the window

    // Pictures dropped on the window, converted into the play folder one at a time beside the
    // program, and the note that says what became of the last one.
    struct DropResult {
        bool ok = false;
        std::string line;  // for the banner and standard output
        std::string pcx;
    };
    std::deque<std::string> drops_;
    std::future<DropResult> converting_;
    std::string banner_;
    uint64_t bannerUntilUs_ = 0;
    std::string added_;  // the pictures added this run, for the window's title
};

SdlHost::~SdlHost() {
    speaker_.Close();
    if (opened_) {
        if (!fullscreen_) SDL_GetWindowSize(window_, &conf_.width, &conf_.height);
        conf_.fullscreen = fullscreen_;
        SaveWindowConf(confPath_, conf_);
    }
    if (staging_ != nullptr) SDL_FreeSurface(staging_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

bool SdlHost::Open() {
    // The stop signals are caught by the program's own handlers, which work headless too and
    // ask as the close box does (Pump); SDL's would end the program only through SDL_QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // plain shared memory, no GL in between
    {
        // Display libraries tried on the way (one for a desktop that is not running) report
        // their failures: worth showing only when no window opens at all.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            const std::string said = quiet.Text();
            std::fputs(said.c_str(), stderr);
            std::fprintf(stderr, "jigsaw16: cannot open a window: %s\n", SDL_GetError());
            return false;
        }
    }
    videoUp_ = true;
    startCounter_ = SDL_GetPerformanceCounter();
    counterHz_ = std::max<uint64_t>(1, SDL_GetPerformanceFrequency());

    confPath_ = WindowConfPath();
    conf_ = LoadWindowConf(confPath_);
    fullscreen_ = options_.fullscreen || conf_.fullscreen;
    int w = conf_.width, h = conf_.height;
    SDL_Rect usable{};
    const bool haveDesktop = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    if (w == 0 || h == 0) {
        // First run: 4:3, about 85 % of the desktop's height, never below 640 x 480.
        w = 640;
        h = 480;
        if (haveDesktop) {
            h = std::max(480, std::min(usable.h * 85 / 100, usable.w * 85 / 100 * 3 / 4));
            w = h * 4 / 3;
        }
    } else if (haveDesktop) {
        // Kept from a larger screen than this one: no bigger than the desktop.
        w = std::min(w, usable.w);
        h = std::min(h, usable.h);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("jigsaw16", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (window_ == nullptr) {
        std::fprintf(stderr, "jigsaw16: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    conf_.width = w;
    conf_.height = h;
    SDL_SetWindowMinimumSize(window_, 320, 240);
    // The picture is scaled here and only the part that changed is sent to the window's own
    // pixels: far less work than a renderer redrawing the whole window, above all where the
    // graphics are drawn in software.
    if (SDL_GetWindowSurface(window_) == nullptr) {
        std::fprintf(stderr, "jigsaw16: cannot draw in the window: %s\n", SDL_GetError());
        return false;
    }
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
        frameUs_ = 1000000u / static_cast<uint64_t>(mode.refresh_rate);
    }
    SDL_ShowCursor(SDL_DISABLE);  // the mouse driver's own pointer is drawn instead
    SDL_StopTextInput();          // keys only: no text events, no input method
    SDL_EnableScreenSaver();      // an idle puzzle should not keep the desktop awake
    // The sound device is opened once the first picture is on the window: looking for one
    // can take a tenth of a second (a sound server that is not running), and the player
    // sees the title meanwhile.
    LayOutText(screen_.text, textScreen_);
    Render();
    opened_ = true;
    return true;
}

uint64_t SdlHost::NowUs() {
    const uint64_t d = SDL_GetPerformanceCounter() - startCounter_;
    return d / counterHz_ * 1000000u + d % counterHz_ * 1000000u / counterHz_;
}

bool SdlHost::NextEvent(pc::HostEvent& event) {
    uint64_t now = NowUs();
    if (queue_.Empty() && now - lastPumpUs_ >= kPumpIntervalUs) {
        // A program that computes for a while without waiting still sees keys and is shown.
        Pump();
        RenderIfDue();
        now = NowUs();
    }
    if (!queue_.Take(event, now)) return false;
    // Moves are kept as their last position: once that one is taken, the program's pointer
    // is where the host's was, unless the program moves it.
    if (event.type == pc::HostEvent::Type::PointerMove && event.x == reportedX_ && event.y == reportedY_) {
        moveQueued_ = false;
    }
    return true;
}

void SdlHost::Wait(uint64_t deadlineUs, bool wakeOnInput, bool idle) {
    (void)idle;  // a real clock runs on whether the program polled or not
    for (;;) {
        Pump();
        const uint64_t readyAt = queue_.ReadyAt();
        if (wakeOnInput && readyAt <= NowUs()) return;
        DropHousekeeping();
        RenderIfDue();
        speaker_.Housekeep();
        const uint64_t now = NowUs();
        if (now >= deadlineUs) return;
        uint64_t wakeUs = deadlineUs;
        if (dirty_) wakeUs = std::min(wakeUs, std::max(nextPresentUs_, now + 1));
        if (wakeOnInput) wakeUs = std::min(wakeUs, std::max(readyAt, now + 1));
        if (bannerUntilUs_ != 0) wakeUs = std::min(wakeUs, std::max(bannerUntilUs_, now + 1));
        uint64_t longest = kLongestSleepMs;
        if (converting_.valid()) longest = kConvertPollMs;
        const uint64_t ms = std::min<uint64_t>((wakeUs - now + 999) / 1000, longest);
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, static_cast<int>(ms)) != 0) Translate(ev);
    }
}

void SdlHost::Present(const pc::Frame& frame) {
    const pc::KeptScreen::Change c = screen_.Take(frame, kMaxSide);
    if (c.text) LayOutText(screen_.text, textScreen_);
    if (c.pointer && c.sameSize && !screen_.textMode) FollowProgramPointer(screen_.pointer);
    if (c.Any()) dirty_ = programDrew_ = true;
    RenderIfDue();
    if (screen_.have && !screen_.textMode && !dirty_) OpenSoundOnce();
}

void SdlHost::ProgramEnded(int exitCode) {
    (void)exitCode;
    speaker_.Tone(0);
    queue_.Clear();
    if (!screen_.have || !screen_.textMode || screen_.text.empty()) return;
    // The program's last words stay on the screen until the player has read them: keys
    // typed before now, and the repeats of one still held, do not count as read.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
    dirty_ = true;
    Render();
    for (;;) {
        if (hostsignals::TakeCloseSignals() > 0) return;
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, static_cast<int>(kLongestSleepMs)) == 0) {
            speaker_.Housekeep();
            continue;
        }
        if (ev.type == SDL_DROPFILE) SDL_free(ev.drop.file);  // too late for this run's folder
        if (ev.type == SDL_QUIT) return;
        if (ev.type == SDL_KEYDOWN && ev.key.repeat == 0 && !IsModifier(ev.key.keysym.scancode)) return;
        if (ev.type == SDL_WINDOWEVENT) {
            redrawAll_ = true;
            Render();
        }
    }
}

void SdlHost::Pump() {
    lastPumpUs_ = NowUs();
    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) Translate(ev);
    for (int n = hostsignals::TakeCloseSignals(); n > 0; --n) {
        pc::HostEvent e;
        e.type = pc::HostEvent::Type::CloseRequest;
        queue_.Push(e, NowUs());
    }
}

void SdlHost::PushMove(int sx, int sy) {
    moveQueued_ = true;
    reportedX_ = sx;
    reportedY_ = sy;
    queue_.PushMove(sx, sy, NowUs());
}

void SdlHost::Translate(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_QUIT: {
            pc::HostEvent e;
            e.type = pc::HostEvent::Type::CloseRequest;
            queue_.Push(e, NowUs());
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Key(ev.key);
            break;
        case SDL_MOUSEMOTION: {
            int sx = 0, sy = 0;
            MapPointer(ev.motion.x, ev.motion.y, sx, sy);
            PushMove(sx, sy);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = -1;
            if (ev.button.button == SDL_BUTTON_LEFT) b = 0;
            if (ev.button.button == SDL_BUTTON_RIGHT) b = 1;
            if (b < 0) break;
            const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            int sx = 0, sy = 0;
            const bool inside = MapPointer(ev.button.x, ev.button.y, sx, sy);
            if (down && !inside) break;           // a click on the bars is no click
            if (!down && !buttonDown_[b]) break;  // its release neither
            PushMove(sx, sy);
            queue_.PushButton(b, down, NowUs());
            buttonDown_[b] = down;
            break;
        }
        case SDL_DROPFILE:
            if (ev.drop.file != nullptr) Dropped(ev.drop.file);
            SDL_free(ev.drop.file);
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    ReleaseEverything();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (!fullscreen_) {
                        conf_.width = ev.window.data1;
                        conf_.height = ev.window.data2;
                    }
                    dirty_ = redrawAll_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    dirty_ = redrawAll_ = true;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void SdlHost::Key(const SDL_KeyboardEvent& key) {
    const SDL_Scancode sc = key.keysym.scancode;
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return;
    const bool down = key.type == SDL_KEYDOWN;
    const bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
    if (enter && down && (key.keysym.mod & KMOD_ALT) != 0) {
        if (key.repeat == 0) ToggleFullscreen();
        swallowed_ = sc;
        return;
    }
    if (!down && sc == swallowed_) {
        swallowed_ = SDL_SCANCODE_UNKNOWN;
        return;
    }
    // Pause made with Ctrl is Break, and lets go as Break whatever Ctrl does meanwhile.
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    if (sc == SDL_SCANCODE_PAUSE) {
        if (down) {
            breakDown_ = ctrl;
        } else {
            ctrl = breakDown_;
            breakDown_ = false;
        }
    }
    const ScanBytes bytes = PcScanCode(sc, down, ctrl);
    queue_.PushScan(bytes, NowUs());
    held_[sc] = down && bytes.count > 0;
}

void SdlHost::ReleaseEverything() {
    // Keys and buttons let go of while another window had the keyboard never come back up:
    // lift them now, or the program would think Alt (of an Alt+Tab) stays down.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        if (!held_[sc]) continue;
        held_[sc] = false;
        const bool ctrl = sc == SDL_SCANCODE_PAUSE && breakDown_;
        queue_.PushScan(PcScanCode(static_cast<SDL_Scancode>(sc), false, ctrl), NowUs());
    }
    for (int b = 0; b < 2; ++b) {
        if (!buttonDown_[b]) continue;
        buttonDown_[b] = false;
        queue_.PushButton(b, false, NowUs());
    }
    swallowed_ = SDL_SCANCODE_UNKNOWN;
    breakDown_ = false;
}

void SdlHost::SourceSize(int& w, int& h) const {
    if (!screen_.have || screen_.textMode) {
        w = kTextWidth;
        h = kTextHeight;
    } else {
        w = screen_.width;
        h = screen_.height;
    }
}

bool SdlHost::MapPointer(int wx, int wy, int& sx, int& sy) {
    int winW = 0, winH = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GetWindowSizeInPixels(window_, &outW, &outH);
    if (outW <= 0 || outH <= 0) {
        outW = winW;
        outH = winH;
    }
    if (winW <= 0 || winH <= 0) {
        sx = sy = -1;
        return false;
    }
    // Window points to drawable pixels (they differ on a high-density display).
    const int ox = static_cast<int>(static_cast<int64_t>(wx) * outW / winW);
    const int oy = static_cast<int>(static_cast<int64_t>(wy) * outH / winH);
    int srcW = 0, srcH = 0;
    SourceSize(srcW, srcH);
    const Rect picture = PictureRect(outW, outH, srcW, srcH, options_.aspect, options_.integerScale);
    const bool inside = OutputToScreen(picture, srcW, srcH, ox, oy, sx, sy);
    if (!screen_.have || screen_.textMode) {
        // The text screen shows 400 lines; the mouse driver counts 200 there.
        sy = FloorDivide(static_cast<int64_t>(sy) * kTextMouseHeight, kTextHeight);
    }
    return inside;
}

void SdlHost::ToggleFullscreen() {
    if (!fullscreen_) SDL_GetWindowSize(window_, &conf_.width, &conf_.height);
    const bool want = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = want;
    dirty_ = redrawAll_ = true;
}

void SdlHost::FollowProgramPointer(const pc::PointerImage& now) {
    // The program set the mouse position itself (the menu after the titles, a question putting
    // the pointer on Yes, the pointer put back after a list): the desktop's pointer goes there
    // too, or the next nudge of the mouse would make the pointer jump back and a click land
    // elsewhere. Not while a move of the player's is on its way to the program (the frame
    // shows where the pointer was), and not where the program's pointer is already where the
    // player's is (at the edge of the screen it stops there).
    if (!now.visible || moveQueued_) return;
    const int w = screen_.width, h = screen_.height;
    if (now.x == std::clamp(reportedX_, 0, w - 1) && now.y == std::clamp(reportedY_, 0, h - 1)) return;
    // Away from the window the desktop's pointer is the player's own: it stays, and where it
    // comes back in is where the program's pointer goes (the move it makes on the way in).
    if (SDL_GetMouseFocus() != window_) return;
    int winW = 0, winH = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GetWindowSizeInPixels(window_, &outW, &outH);
    if (outW <= 0 || outH <= 0 || winW <= 0 || winH <= 0) return;
    const Rect picture = PictureRect(outW, outH, w, h, options_.aspect, options_.integerScale);
    int ox = 0, oy = 0;
    ScreenToOutput(picture, w, h, std::clamp(now.x, 0, w - 1), std::clamp(now.y, 0, h - 1), ox, oy);
    SDL_WarpMouseInWindow(window_, static_cast<int>(static_cast<int64_t>(ox) * winW / outW),
                          static_cast<int>(static_cast<int64_t>(oy) * winH / outH));
    reportedX_ = now.x;
    reportedY_ = now.y;
}

void SdlHost::Dropped(const char* path) {
    drops_.emplace_back(path);
    DropHousekeeping();
}

void SdlHost::DropHousekeeping() {
    const uint64_t now = NowUs();
    if (bannerUntilUs_ != 0 && now >= bannerUntilUs_) {
        bannerUntilUs_ = 0;
        dirty_ = true;
    }
    if (converting_.valid()) {
        if (converting_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        const DropResult r = converting_.get();
        std::printf("jigsaw16: %s\n", r.line.c_str());
        std::fflush(stdout);
        banner_ = r.line;
        bannerUntilUs_ = NowUs() + kBannerUs;
        dirty_ = true;
        if (r.ok) {
            added_ += (added_.empty() ? "" : ", ") + r.pcx;
            // The note goes, the title keeps what was added (the file list reads the folder
            // each time it opens, so [L]oad lists it at once).
            const std::string title = "jigsaw16 (added " + added_ + ")";
            SDL_SetWindowTitle(window_, title.c_str());
        }
    }
    if (drops_.empty()) return;
    const std::string path = drops_.front();
    drops_.pop_front();
    // The conversion takes a second or so; the program runs on meanwhile. The folder is the
    // program's current directory, the play folder; the photo itself is only read.
    converting_ = std::async(std::launch::async, [path] {
        DropResult r;
        const size_t slash = path.find_last_of('/');
        const std::string shown = slash == std::string::npos ? path : path.substr(slash + 1);
        std::string error;
        if (!art::IsPhotoName(shown)) {
            r.line = shown + ": only PNG, JPEG, BMP and GIF pictures can be added";
        } else if (art::ConvertInto(path, ".", 350, r.pcx, error)) {
            r.ok = true;
            r.line = shown + " added as " + r.pcx + ": [L]oad lists it";
        } else {
            r.line = shown + ": " + error;
        }
        return r;
    });
    const size_t slash = path.find_last_of('/');
    banner_ = "adding " + (slash == std::string::npos ? path : path.substr(slash + 1)) + "...";
    bannerUntilUs_ = NowUs() + kBannerUs;
    dirty_ = true;
}

void SdlHost::DrawBanner(uint32_t* pixels, int w, int h) const {
    // A bar along the bottom of the screen, in the window only: the program never sees it.
    constexpr int kBar = 12;
    if (w < 16 || h < kBar) return;
    const uint32_t paper = 0xFF000080u, ink = 0xFFFFFF55u;
    for (int y = h - kBar; y < h; ++y) {
        std::fill(pixels + static_cast<size_t>(y) * static_cast<size_t>(w),
                  pixels + static_cast<size_t>(y + 1) * static_cast<size_t>(w), paper);
    }
    const size_t room = static_cast<size_t>((w - 8) / 8);
    std::string text = banner_;
    if (text.size() > room) text = text.substr(0, room - 3) + "...";
    const int left = (w - static_cast<int>(text.size()) * 8) / 2, top = h - kBar + 2;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* glyph = Glyph(static_cast<unsigned char>(text[i]));
        for (int y = 0; y < 8; ++y) {
            uint32_t* line = pixels + static_cast<size_t>(top + y) * static_cast<size_t>(w) +
                             static_cast<size_t>(left) + i * 8;
            for (int x = 0; x < 8; ++x) {
                if ((glyph[y] & (0x80 >> x)) != 0) line[x] = ink;
            }
        }
    }
}

void SdlHost::RenderIfDue() {
    if (!dirty_) return;
    const uint64_t now = NowUs();
    if (now < nextPresentUs_) return;
    Render();
    // Presents of the program's pictures are spaced a display frame apart; a redraw the
    // window asked for (shown, exposed) holds back none of them, such as the first picture.
    if (programDrew_) nextPresentUs_ = now + frameUs_;
    programDrew_ = false;
}

void SdlHost::Render() {
    dirty_ = false;
    int srcW = 0, srcH = 0;
    ComposeScreen(srcW, srcH);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return;
    const Rect r = PictureRect(surface->w, surface->h, srcW, srcH, options_.aspect, options_.integerScale);
    const bool all = WholeWindowDue(surface, r, srcW, srcH);
    Rect changed;
    if (!all && !ChangedPixels(srcW, srcH, changed)) return;  // nothing to show that is not shown already
    const Rect part = all ? Rect{0, 0, r.w, r.h} : ChangedOutput(r.w, r.h, srcW, srcH, changed);
    SDL_Surface* target = DrawTarget(surface);
    if (target == nullptr || !DrawPicture(target, r, srcW, srcH, part, all)) return;
    SDL_Rect update =
        all ? SDL_Rect{0, 0, surface->w, surface->h} : SDL_Rect{r.x + part.x, r.y + part.y, part.w, part.h};
    if (target != surface) SDL_BlitSurface(target, &update, surface, &update);
    SDL_UpdateWindowSurfaceRects(window_, &update, 1);
    RememberShown(surface, r, srcW, srcH);
}

// The screen as the window is to show it, into colour_: the text or the picture with its
// pointer, and the banner over it.
void SdlHost::ComposeScreen(int& srcW, int& srcH) {
    SourceSize(srcW, srcH);
    colour_.resize(static_cast<size_t>(srcW) * static_cast<size_t>(srcH));
    if (!screen_.have || screen_.textMode) {
        ComposeText(textScreen_, colour_.data());
    } else {
        ComposeGraphics(screen_.Picture(), colour_.data());
    }
    if (bannerUntilUs_ != 0) DrawBanner(colour_.data(), srcW, srcH);
}

// The whole window is drawn again, bars included, when anything but the screen's pixels
// changed since the last present: the window, its surface, the picture's place or size.
bool SdlHost::WholeWindowDue(const SDL_Surface* surface, const Rect& r, int srcW, int srcH) const {
    return redrawAll_ || surface != shownSurface_ || surface->w != shownSurfaceW_ ||
           surface->h != shownSurfaceH_ || !(r == shownRect_) || srcW != shownW_ || srcH != shownH_ ||
           shown_.size() != colour_.size();
}

// The screen pixels that differ from what the window shows (a moving pointer: two small
// squares), grown by one pixel where a blended edge shows the neighbours too; false for none.
bool SdlHost::ChangedPixels(int srcW, int srcH, Rect& changed) const {
    int x0 = srcW, y0 = srcH, x1 = -1, y1 = -1;
    for (int y = 0; y < srcH; ++y) {
        const uint32_t* a = colour_.data() + static_cast<size_t>(y) * static_cast<size_t>(srcW);
        const uint32_t* b = shown_.data() + static_cast<size_t>(y) * static_cast<size_t>(srcW);
        if (std::memcmp(a, b, static_cast<size_t>(srcW) * sizeof(uint32_t)) == 0) continue;
        int left = 0, right = srcW - 1;
        while (a[left] == b[left]) ++left;
        while (a[right] == b[right]) --right;
        x0 = std::min(x0, left);
        x1 = std::max(x1, right);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0) return false;
    changed = Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    if (Smooth()) {
        changed = Rect{std::max(0, x0 - 1), std::max(0, y0 - 1), 0, 0};
        changed.w = std::min(srcW, x1 + 2) - changed.x;
        changed.h = std::min(srcH, y1 + 2) - changed.y;
    }
    return true;
}

// Where the picture is scaled to: the window's own pixels when they are 0xXXRRGGBB words,
// otherwise a staging surface of the window's size that is copied over; null when none can
// be made.
SDL_Surface* SdlHost::DrawTarget(SDL_Surface* surface) {
    const SDL_PixelFormat* fmt = surface->format;
    if (fmt->BytesPerPixel == 4 && fmt->Rmask == 0xFF0000u && fmt->Gmask == 0x00FF00u &&
        fmt->Bmask == 0x0000FFu)
        return surface;
    if (staging_ == nullptr || staging_->w != surface->w || staging_->h != surface->h) {
        if (staging_ != nullptr) SDL_FreeSurface(staging_);
        staging_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    return staging_;
}

// Scales `part` of the picture's place `r` on `target` from colour_; a whole redraw blacks
// the bars around it first. False when the surface could not be locked.
bool SdlHost::DrawPicture(SDL_Surface* target, const Rect& r, int srcW, int srcH, const Rect& part,
                          bool all) {
    if (all) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
    auto* pixels = static_cast<uint32_t*>(target->pixels) +
                   static_cast<size_t>(r.y) * static_cast<size_t>(target->pitch / 4) +
                   static_cast<size_t>(r.x);
    if (Smooth()) {
        ScaleSharpPart(colour_.data(), srcW, srcH, pixels, r.w, r.h, target->pitch / 4, part);
    } else {
        ScaleNearestPart(colour_.data(), srcW, srcH, pixels, r.w, r.h, target->pitch / 4, part);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return true;
}

// What the window shows now, for the next redraw to compare with.
void SdlHost::RememberShown(const SDL_Surface* surface, const Rect& r, int srcW, int srcH) {
    shown_.swap(colour_);
    shownRect_ = r;
    shownW_ = srcW;
    shownH_ = srcH;
    shownSurface_ = surface;
    shownSurfaceW_ = surface->w;
    shownSurfaceH_ = surface->h;
    redrawAll_ = false;
}

}  // namespace
}  // namespace sdlhost

std::unique_ptr<pc::Host> MakeSdlHost(const SdlOptions& options) {
    auto host = std::make_unique<sdlhost::SdlHost>(options);
    if (!host->Open()) return nullptr;
    return host;
}
