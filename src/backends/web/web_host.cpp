// web_host.cpp: the page's host: html5 input callbacks, frames on the canvas, the tone, waits that yield.
#include "backends/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backends/common/compose.h"
#include "backends/common/hostqueue.h"
#include "backends/web/web_keymap.h"
#include "backends/web/web_screen.h"

// The page's side (web/shell.js) does the drawing and the sound.
EM_JS(void, web_draw, (const uint32_t* rgba, int width, int height),
      { Module.jigsawDraw(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });
EM_JS(void, web_text, (const char* text), { Module.jigsawText(UTF8ToString(text)); });
EM_JS(void, web_tone, (double hz), { Module.jigsawTone(hz); });
EM_JS(void, web_ended, (int code), { Module.jigsawEnded(code); });
// A wait for input sleeps until its deadline or until an input callback wakes it (the wake
// resolves the promise; the program goes on once the callback has returned).
EM_ASYNC_JS(void, web_wait_for_input, (double ms), {
    await new Promise(function(resolve) {
        var timer = setTimeout(finish, ms);
        function finish() {
            clearTimeout(timer);
            Module.jigsawWake = null;
            resolve();
        }
        Module.jigsawWake = finish;
    });
});
EM_JS(void, web_wake, (), {
    if (Module.jigsawWake) Module.jigsawWake();
});
// The canvas's box on the page, in CSS pixels: left, top, width, height.
EM_JS(void, web_canvas_box, (double* box), {
    var r = document.getElementById('screen').getBoundingClientRect();
    HEAPF64[box >> 3] = r.left;
    HEAPF64[(box >> 3) + 1] = r.top;
    HEAPF64[(box >> 3) + 2] = r.width;
    HEAPF64[(box >> 3) + 3] = r.height;
});

namespace webhost {
namespace {

constexpr int kMaxSide = 1024;
constexpr int kTextMouseHeight = 200;       // the mouse driver's text-mode screen is 640 x 200
constexpr uint64_t kFrameUs = 16667;        // at most one canvas update a display frame
constexpr uint64_t kLongestBusyUs = 50000;  // a program computing this long still yields
// A program with nothing to do waits for input or the next timer tick. Each wake of the page
// costs the browser about as much as the game's whole pass, so such a wait rests longer: the
// tick count is brought up to the clock whenever the program runs again (it reads the right
// count), and only the timer interrupt's own handler (the blanker's countdown) runs late, by at
// most this much, several ticks at once. Input ends the rest at once.
constexpr uint64_t kIdleRestUs = 250000;
constexpr uint64_t kShortestRestedWaitUs = 5000;  // shorter idle waits are a program answering input
// A press that comes with a move waits until the program has polled the new position and
// found nothing more to do (or this long): a program that acts on the cell under its own
// marker, moved by polling, would otherwise take the click where the pointer came from.
constexpr uint64_t kLongestMoveSettleUs = 100000;
constexpr char kCanvas[] = "#screen";

int FloorDiv(double n) {
    return static_cast<int>(std::floor(n));
}

class WebHost final : public pc::Host {
public:
    bool Open();

    uint64_t NowUs() override { return static_cast<uint64_t>((emscripten_get_now() - startMs_) * 1000.0); }
    bool NextEvent(pc::HostEvent& event) override;
    void Wait(uint64_t deadlineUs, bool wakeOnInput, bool idle) override;
    void Present(const pc::Frame& frame) override;
    void Tone(double hz) override;
    void ProgramEnded(int exitCode) override;

private:
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL OnBlur(int type, const EmscriptenFocusEvent* e, void* self);

    bool Key(const EmscriptenKeyboardEvent& e, bool down);
    void Mouse(int type, const EmscriptenMouseEvent& e);
    void PushMove(int sx, int sy) { queue_.PushMove(sx, sy, NowUs()); }
    void ReleaseEverything();
    bool MapPointer(long clientX, long clientY, int& sx, int& sy) const;
    uint64_t ReadyAt() const;
    void Sleep(uint64_t us);
    void SleepUntilInput(uint64_t us);
    void RenderIfDue();
    void Render();

    double startMs_ = 0;
    uint64_t lastYieldUs_ = 0;
    pc::HostQueue queue_;
    std::vector<std::string> held_;  // codes of the keys down, to let go of on a blur
    bool breakDown_ = false;
    bool buttonDown_[2] = {};
    bool moveSettling_ = false;  // a move went to the program, which has not gone idle since
    uint64_t moveTakenUs_ = 0;

    pc::KeptScreen screen_;  // what the program showed last
    std::vector<uint32_t> rgba_;
    bool dirty_ = false;
    uint64_t nextRenderUs_ = 0;
    double toneHz_ = -1;
};

bool WebHost::Open() {
    startMs_ = emscripten_get_now();
    const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    if (emscripten_set_mousedown_callback(kCanvas, this, true, &OnMouse) != EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    // Moves and releases count anywhere on the page: a window dragged past the canvas's edge
    // keeps following, and a button let go outside is let go.
    emscripten_set_mousemove_callback(win, this, true, &OnMouse);
    emscripten_set_mouseup_callback(win, this, true, &OnMouse);
    // Keys belong to the game only while its canvas has the focus: the page's own controls
    // hear theirs. Touch gestures are the page's (shell.js), which gives the game mouse events.
    emscripten_set_keydown_callback(kCanvas, this, true, &OnKey);
    emscripten_set_keyup_callback(kCanvas, this, true, &OnKey);
    emscripten_set_blur_callback(kCanvas, this, true, &OnBlur);
    return true;
}

EM_BOOL WebHost::OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    const bool kept = static_cast<WebHost*>(self)->Key(*e, type == EMSCRIPTEN_EVENT_KEYDOWN);
    web_wake();
    return kept ? EM_TRUE : EM_FALSE;
}

EM_BOOL WebHost::OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    static_cast<WebHost*>(self)->Mouse(type, *e);
    web_wake();
    // A press on the canvas selects nothing and opens no menu; moves and releases elsewhere
    // on the page keep their ordinary meaning.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL WebHost::OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebHost*>(self)->ReleaseEverything();
    web_wake();
    return EM_FALSE;
}

bool WebHost::Key(const EmscriptenKeyboardEvent& e, bool down) {
    const std::string code(e.code);
    // Tab moves the focus on to the page's controls; the game's Tab has its arrow beside it.
    if (code == "Tab") return false;
    bool ctrl = e.ctrlKey != 0;
    // Pause made with Ctrl is Break, and lets go as Break whatever Ctrl does meanwhile.
    if (code == "Pause") {
        if (down) {
            breakDown_ = ctrl;
        } else {
            ctrl = breakDown_;
            breakDown_ = false;
        }
    }
    const ScanBytes bytes = PcScanCode(code, down, ctrl);
    if (bytes.count == 0) return false;
    const auto at = std::find(held_.begin(), held_.end(), code);
    if (down && at == held_.end()) held_.push_back(code);
    if (!down) {
        if (at == held_.end()) return false;  // went down before the page had the focus
        held_.erase(at);
    }
    queue_.PushScan(bytes, NowUs());  // a repeat is the make code again, as the keyboard's typematic sends
    return KeepFromBrowser(code, ctrl, e.altKey != 0, e.metaKey != 0);
}

void WebHost::Mouse(int type, const EmscriptenMouseEvent& e) {
    int sx = 0, sy = 0;
    const bool inside = MapPointer(e.clientX, e.clientY, sx, sy);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        PushMove(sx, sy);
        return;
    }
    int b = -1;
    if (e.button == 0) b = 0;
    if (e.button == 2) b = 1;
    if (b < 0) return;
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    if (down && !inside) return;
    if (!down && !buttonDown_[b]) return;  // its press was not on the canvas
    PushMove(sx, sy);
    queue_.PushButton(b, down, NowUs());
    buttonDown_[b] = down;
}

bool WebHost::MapPointer(long clientX, long clientY, int& sx, int& sy) const {
    double box[4] = {};
    web_canvas_box(box);
    const int w = screen_.have && !screen_.textMode ? screen_.width : 640;
    const int h = screen_.have && !screen_.textMode ? screen_.height : kTextMouseHeight;
    if (box[2] <= 0 || box[3] <= 0) {
        sx = sy = -1;
        return false;
    }
    // The canvas is stretched by CSS (350 lines shown at 4:3): undo that scale.
    sx = FloorDiv((static_cast<double>(clientX) - box[0]) * w / box[2]);
    sy = FloorDiv((static_cast<double>(clientY) - box[1]) * h / box[3]);
    return sx >= 0 && sy >= 0 && sx < w && sy < h;
}

void WebHost::ReleaseEverything() {
    // The page lost the focus: whatever was held is let go, or it would stay down for ever.
    for (const std::string& code : held_) {
        const bool ctrl = code == "Pause" && breakDown_;
        queue_.PushScan(PcScanCode(code, false, ctrl), NowUs());
    }
    held_.clear();
    breakDown_ = false;
    for (int b = 0; b < 2; ++b) {
        if (!buttonDown_[b]) continue;
        buttonDown_[b] = false;
        queue_.PushButton(b, false, NowUs());
    }
}

uint64_t WebHost::ReadyAt() const {
    const uint64_t at = queue_.ReadyAt();
    if (at != 0 || !moveSettling_) return at;
    const pc::HostEvent& e = queue_.Front();
    const bool press = e.type == pc::HostEvent::Type::Button && e.down && e.button < 2;
    return press ? moveTakenUs_ + kLongestMoveSettleUs : 0;
}

void WebHost::Sleep(uint64_t us) {
    // The browser runs its events (and so our callbacks) and paints while we sleep.
    emscripten_sleep(static_cast<unsigned>((us + 999) / 1000));
    lastYieldUs_ = NowUs();
}

void WebHost::SleepUntilInput(uint64_t us) {
    web_wait_for_input(static_cast<double>((us + 999) / 1000));
    lastYieldUs_ = NowUs();
}

bool WebHost::NextEvent(pc::HostEvent& event) {
    uint64_t now = NowUs();
    if (now - lastYieldUs_ >= kLongestBusyUs) {
        // A program that computes for a while without waiting is still shown and still hears keys.
        RenderIfDue();
        Sleep(0);
        now = NowUs();
    }
    if (ReadyAt() > now || !queue_.Take(event, now)) return false;  // later events wait behind
    if (event.type == pc::HostEvent::Type::PointerMove) {
        moveSettling_ = true;
        moveTakenUs_ = now;
    }
    return true;
}

void WebHost::Wait(uint64_t deadlineUs, bool wakeOnInput, bool idle) {
    // The clock runs on whether the program polled or not; an idle poll only tells that the
    // program has taken in the pointer's last move.
    if (idle) moveSettling_ = false;
    const uint64_t startUs = NowUs();
    if (idle && wakeOnInput && deadlineUs >= startUs + kShortestRestedWaitUs)
        deadlineUs = std::max(deadlineUs, startUs + kIdleRestUs);
    for (;;) {
        const uint64_t readyAt = ReadyAt();
        if (wakeOnInput && readyAt <= NowUs()) return;
        RenderIfDue();
        const uint64_t now = NowUs();
        if (now >= deadlineUs) return;
        uint64_t wakeUs = deadlineUs;
        if (dirty_) wakeUs = std::min(wakeUs, std::max(nextRenderUs_, now + 1));
        if (!wakeOnInput) {
            Sleep(wakeUs - now);
            continue;
        }
        // Until the deadline, the next frame or an event due later, unless input comes first.
        SleepUntilInput(std::min(wakeUs, std::max(readyAt, now + 1)) - now);
    }
}

void WebHost::Present(const pc::Frame& frame) {
    if (screen_.Take(frame, kMaxSide).Any()) dirty_ = true;
    RenderIfDue();
}

void WebHost::Tone(double hz) {
    if (hz == toneHz_) return;
    toneHz_ = hz;
    web_tone(hz);
}

void WebHost::ProgramEnded(int exitCode) {
    Tone(0);
    queue_.Clear();
    if (dirty_) Render();
    web_ended(exitCode);
}

void WebHost::RenderIfDue() {
    if (!dirty_) return;
    const uint64_t now = NowUs();
    if (now < nextRenderUs_) return;
    Render();
    nextRenderUs_ = now + kFrameUs;
}

void WebHost::Render() {
    dirty_ = false;
    if (screen_.textMode) {
        web_text(TextScreen(screen_.text).c_str());
        return;
    }
    rgba_.resize(static_cast<size_t>(screen_.width) * static_cast<size_t>(screen_.height));
    ComposeRgba(screen_.Picture(), rgba_.data());
    web_draw(rgba_.data(), screen_.width, screen_.height);
}

}  // namespace

std::unique_ptr<pc::Host> MakeWebHost() {
    auto host = std::make_unique<WebHost>();
    if (!host->Open()) return nullptr;
    return host;
}

}  // namespace webhost
