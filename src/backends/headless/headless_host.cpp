// headless_host.cpp: the virtual clock, script delivery, the tone log and the ends of a test run.
#include "backends/headless/headless_host.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iterator>
#include <utility>

#include "backends/common/close_signals.h"
#include "backends/headless/keynames.h"
#include "platform/machine.h"

namespace headless {

namespace {
constexpr uint64_t kIdleStepUs = 1000;          // a poll that finds nothing lets 1 ms pass
// Each poll that waits moves the clock by kIdleStepUs, so 1000 of them give a click up to one
// virtual second before its release goes anyway.
constexpr int kSeenPatience = 1000;             // idle polls a click waits for its press to be read
constexpr uint64_t kGraceAfterEndUs = 1000000;  // the exit handlers may still wait this long
}  // namespace

HeadlessHost::HeadlessHost() = default;

HeadlessHost::~HeadlessHost() {
    if (toneLog_) std::fclose(toneLog_);
}

// Close signals caught since the last call join the back of the queue first. Only the front event
// is looked at, so one stamped for later holds back those queued behind it, whatever their own
// time.
bool HeadlessHost::NextEvent(pc::HostEvent& event) {
    for (int n = hostsignals::TakeCloseSignals(); n > 0; --n) QueueClose();
    if (queue_.empty() || queue_.front().timeUs > now_) return false;
    event = queue_.front();
    queue_.pop_front();
    return true;
}

void HeadlessHost::End(int code, const char* why) {
    // A wait in a destructor while the program is already ending: the end stands as it is.
    if (std::uncaught_exceptions() > 0) return;
    // The code and time are stored before pc::Halt, so a later call skips this block, keeps the
    // first end code and only measures the grace time.
    if (endCode_ == 0) {
        endCode_ = code;
        endedAtUs_ = now_;
        if (!quiet_) {
            std::fprintf(stderr, "%s\n", why);
            std::fflush(stderr);
        }
        pc::Halt(code);
    }
    // The exit handlers run after the end; one that waits for ever is cut short.
    if (now_ > endedAtUs_ + kGraceAfterEndUs) {
        // Restarting the grace time spaces repeated halts: after an end at 5 s, the next comes
        // once the clock has passed 6 s.
        endedAtUs_ = now_;
        pc::Halt(code);
    }
}

void HeadlessHost::CheckLimit() {
    if (now_ > limitUs_) End(126, "time limit: 2 hours of virtual time have passed");
}

// Time passes only here and in Advance. An idle wait first offers input that is due, then lets the
// script run, and moves the clock only if neither gave the program something to take. Other waits
// jump straight to the deadline.
void HeadlessHost::Wait(uint64_t deadlineUs, bool /*wakeOnInput*/, bool idle) {
    if (idle) {
        if (!queue_.empty() && queue_.front().timeUs <= now_) return;
        // After the end the script stands still; End is called only to apply the grace time, and
        // prints nothing.
        if (endCode_ != 0) {
            End(endCode_, "");
        } else if (scripted_ && queue_.empty() && StepScript()) {
            return;
        }
        // The jump stops at the nearer of the two times: at 10000 us, with a deadline of 65000 and
        // a sleep until 40000, the clock goes to 40000.
        if (coarseSleeps_ && sleeping_ && deadlineUs > now_ + kIdleStepUs)
            now_ = std::min(deadlineUs, sleepUntil_);
        else
            now_ += kIdleStepUs;
    } else if (deadlineUs > now_) {
        now_ = deadlineUs;
    }
    CheckLimit();
}

// Runs steps in one poll until input is delivered, a sleep or click has to wait, or none is left.
// Wait calls it only with an empty queue, so each phase goes after the program has taken the one
// before.
bool HeadlessHost::StepScript() {
    for (;;) {
        if (sleeping_) {
            if (now_ < sleepUntil_) return false;
            sleeping_ = false;
        }
        if (current_ && phaseIndex_ < current_->phases.size()) {
            const ScriptStep::Phase& p = current_->phases[phaseIndex_];
            if (p.waitSeen) {
                // Marks are gathered in seen_ so that a button reported in one poll still counts
                // in later ones.
                seen_ |= pc::TakeButtonsSeen();
                if (!(seen_ & p.waitSeen) && waitedPolls_ < kSeenPatience) {
                    ++waitedPolls_;
                    return false;
                }
            }
            // Old marks are dropped before the press is queued; otherwise an earlier press would
            // satisfy the release's waitSeen at once. With seen_ 3 and clearSeen 1, the other
            // button's 2 remains.
            if (p.clearSeen) {
                pc::TakeButtonsSeen();
                seen_ = static_cast<uint8_t>(seen_ & ~p.clearSeen);
                waitedPolls_ = 0;
            }
            for (const pc::HostEvent& e : p.events) queue_.push_back(e);
            ++phaseIndex_;
            return true;
        }
        current_ = nullptr;
        // The queue is empty here, so the last input was taken before the run ends. An open-ended
        // run returns false instead, and time goes on until AddStep supplies more.
        if (stepIndex_ >= steps_.size()) {
            if (!openEnded_) End(125, "script ended");
            return false;
        }
        // The index moves on before the step runs, and a deque keeps this reference valid if
        // step.call() adds steps.
        const ScriptStep& step = steps_[stepIndex_++];
        switch (step.kind) {
            case ScriptStep::Kind::Screenshot: {
                const std::string dir = captureDir_.empty() ? "." : captureDir_;
                if (WriteScreenshot(pc::CurrentFrame(), dir + "/" + step.name + ".png"))
                    ++screenshots_;
                else
                    std::fprintf(stderr, "screenshot %s could not be written\n", step.name.c_str());
                break;
            }
            case ScriptStep::Kind::Signal:
                // Sent to this process for real, so it takes the way a signal from outside does.
                if (hostsignals::CatchingCloseSignals()) {
                    std::raise(step.signal);
                    return true;  // the program takes it at its next poll, as other input
                }
                // Without the handler the signal's default action would end this process, so the
                // step is reported and passed over.
                std::fprintf(stderr, "line %d: no signal handler to send it to\n", step.line);
                break;
            case ScriptStep::Kind::Call:
                step.call();
                break;
            case ScriptStep::Kind::Sleep:
                sleeping_ = true;
                // The loop comes round to the sleeping_ test at once, so "sleep 0" falls through
                // to the next step.
                sleepUntil_ = now_ + step.sleepMs * 1000;
                break;
            case ScriptStep::Kind::Input:
                current_ = &step;
                phaseIndex_ = 0;
                break;
        }
    }
}

void HeadlessHost::Present(const pc::Frame&) {}

// Times are cut to whole milliseconds, and only the log rounds the pitch: 440.6 Hz at 1234567 us
// is logged as "1234 441". Flushing each line keeps the log complete if the process ends abruptly.
void HeadlessHost::Tone(double hz) {
    const uint64_t ms = now_ / 1000;
    tones_.emplace_back(ms, hz);
    if (toneLog_) {
        std::fprintf(toneLog_, "%llu %ld\n", static_cast<unsigned long long>(ms), std::lround(hz));
        std::fflush(toneLog_);
    }
}

bool HeadlessHost::LoadScript(const std::string& text, std::string& error) {
    // Parsing into a separate vector leaves the present steps untouched when the text is refused.
    std::vector<ScriptStep> parsed;
    if (!ParseScript(text, parsed, error)) return false;
    steps_.assign(std::make_move_iterator(parsed.begin()), std::make_move_iterator(parsed.end()));
    scripted_ = true;
    stepIndex_ = 0;
    // The assignment above replaced the steps, so a pointer to an old one must not survive.
    current_ = nullptr;
    return true;
}

void HeadlessHost::AddStep(ScriptStep step) {
    steps_.push_back(std::move(step));
    scripted_ = true;
}

// No event is listed twice: phaseIndex_ is past the phases already queued, and stepIndex_ is past
// the step current_ points to.
std::vector<pc::HostEvent> HeadlessHost::InputLeft() const {
    std::vector<pc::HostEvent> left;
    if (current_)
        for (size_t p = phaseIndex_; p < current_->phases.size(); ++p)
            left.insert(left.end(), current_->phases[p].events.begin(), current_->phases[p].events.end());
    for (size_t i = stepIndex_; i < steps_.size(); ++i)
        for (const ScriptStep::Phase& p : steps_[i].phases)
            left.insert(left.end(), p.events.begin(), p.events.end());
    left.insert(left.end(), queue_.begin(), queue_.end());
    return left;
}

bool HeadlessHost::StepsOrInputLeft() const {
    return stepIndex_ < steps_.size() || sleeping_ || !InputLeft().empty();
}

void HeadlessHost::SetCaptureDir(const std::string& dir) {
    captureDir_ = dir;
    if (toneLog_) std::fclose(toneLog_);
    // Mode "w" empties an existing log. If opening fails, toneLog_ stays null and tones are kept
    // only in tones_.
    toneLog_ = std::fopen((dir + "/tones.log").c_str(), "w");
    if (!toneLog_) std::fprintf(stderr, "cannot write %s/tones.log\n", dir.c_str());
}

void HeadlessHost::QueueScanCode(uint8_t code) {
    pc::HostEvent e;
    e.type = pc::HostEvent::Type::ScanCode;
    e.code = code;
    queue_.push_back(e);
}

void HeadlessHost::QueueScanCodeAt(uint64_t atUs, uint8_t code) {
    QueueScanCode(code);
    queue_.back().timeUs = atUs;
}

void HeadlessHost::QueueKey(const std::string& name) {
    std::vector<uint8_t> make, brk;
    if (!KeyScanCodes(name, make, brk)) return;
    for (uint8_t c : make) QueueScanCode(c);
    for (uint8_t c : brk) QueueScanCode(c);
}

void HeadlessHost::QueueMove(int x, int y) {
    pc::HostEvent e;
    e.type = pc::HostEvent::Type::PointerMove;
    e.x = x;
    e.y = y;
    queue_.push_back(e);
}

void HeadlessHost::QueueButton(int button, bool down) {
    pc::HostEvent e;
    e.type = pc::HostEvent::Type::Button;
    e.button = static_cast<uint8_t>(button);
    e.down = down;
    queue_.push_back(e);
}

void HeadlessHost::QueueClose() {
    pc::HostEvent e;
    e.type = pc::HostEvent::Type::CloseRequest;
    queue_.push_back(e);
}

}  // namespace headless
