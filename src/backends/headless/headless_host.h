// headless_host.h: the test-run back end: a virtual clock, an input script, screenshots and a tone log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace headless {

// One step of an input script, compiled into the host events it sends.
struct ScriptStep {
    enum class Kind : uint8_t { Input, Sleep, Screenshot, Signal, Call };
    struct Phase {
        std::vector<pc::HostEvent> events;
        uint8_t clearSeen = 0;  // buttons whose "seen down" mark is cleared when this phase goes
        uint8_t waitSeen = 0;   // buttons the program must have seen down before this phase goes
    };
    Kind kind = Kind::Input;
    int line = 0;
    std::vector<Phase> phases;
    uint64_t sleepMs = 0;
    std::string name;            // screenshot name
    int signal = 0;              // SIGINT, SIGTERM or SIGHUP
    std::function<void()> call;  // a unit test's look at the machine between two steps
};

// Parses a whole script; on a line it does not know, false and `error` naming the line.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

// Writes a frame as an indexed PNG (colour type 3, 16 palette entries, 640 x 350 or 480).
// A text screen is written as a black picture of 640 x 350.
bool WriteScreenshot(const pc::Frame& frame, const std::string& path);

class HeadlessHost : public pc::Host {
public:
    HeadlessHost();
    ~HeadlessHost() override;

    uint64_t NowUs() override { return now_; }
    bool NextEvent(pc::HostEvent& event) override;
    void Wait(uint64_t deadlineUs, bool wakeOnInput, bool idle) override;
    void Present(const pc::Frame& frame) override;
    bool ShowsFrames() const override { return false; }  // screenshots take their own
    void Tone(double hz) override;

    // A script to play; false with a message naming the line when it has a line it does not know.
    bool LoadScript(const std::string& text, std::string& error);
    // Where screenshots and tones.log go; the tone log is written only once this is set.
    void SetCaptureDir(const std::string& dir);
    // 0 while running; 125 when the script was used up, 126 after the virtual time limit.
    int EndCode() const { return endCode_; }
    void SetTimeLimitMs(uint64_t ms) { limitUs_ = ms * 1000; }
    // No line on standard error when the run ends (a fuzzer runs thousands of them).
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    // While the script sleeps, a poll that finds nothing moves the clock to the program's next
    // tick instead of by one millisecond: long sleeps cost few polls (and time-outs still fall
    // on their tick). Off for e2e runs, whose screenshots depend on the fine steps.
    void SetCoarseSleeps(bool coarse) { coarseSleeps_ = coarse; }
    // Steps of the script not yet begun (the program ended before it waited for them).
    size_t StepsLeft() const { return steps_.size() - stepIndex_; }

    // Steps added by a unit test, played as a script's are (the script begins if none was
    // loaded). An open-ended run lets the program wait on once the steps are used up, for a
    // test that adds more as it goes, instead of ending it with 125.
    void AddStep(ScriptStep step);
    void SetOpenEnded(bool open) { openEnded_ = open; }
    // The input not yet delivered: the events of the steps and phases still to come, then
    // those queued; and whether a step of any kind is still to come.
    std::vector<pc::HostEvent> InputLeft() const;
    bool StepsOrInputLeft() const;

    // Direct input for unit tests: delivered at the machine's next service.
    void QueueScanCode(uint8_t code);
    // A scan code that arrives once the clock reaches `atUs` (in the order queued).
    void QueueScanCodeAt(uint64_t atUs, uint8_t code);
    void QueueKey(const std::string& name);  // make and break of a named key; false names are ignored
    void QueueMove(int x, int y);
    void QueueButton(int button, bool down);
    void QueueClose();
    // Lets time pass on the virtual clock (the machine delivers ticks at its next service).
    void Advance(uint64_t us) { now_ += us; }

    // Every change of the speaker: (milliseconds, Hz), 0 Hz when it stops.
    const std::vector<std::pair<uint64_t, double>>& Tones() const { return tones_; }
    void ClearTones() { tones_.clear(); }
    int ScreenshotsWritten() const { return screenshots_; }

private:
    bool StepScript();  // true when it delivered input (no time passes then)
    void End(int code, const char* why);
    void CheckLimit();

    uint64_t now_ = 0;
    uint64_t limitUs_ = 2ULL * 3600 * 1000000;
    std::deque<pc::HostEvent> queue_;
    std::vector<std::pair<uint64_t, double>> tones_;
    std::string captureDir_;
    std::FILE* toneLog_ = nullptr;

    bool scripted_ = false;
    std::deque<ScriptStep> steps_;  // a deque: steps added later leave current_ valid
    size_t stepIndex_ = 0;
    size_t phaseIndex_ = 0;
    const ScriptStep* current_ = nullptr;
    bool sleeping_ = false;
    uint64_t sleepUntil_ = 0;
    uint8_t seen_ = 0;
    int waitedPolls_ = 0;

    bool openEnded_ = false;
    bool quiet_ = false;
    bool coarseSleeps_ = false;
    int endCode_ = 0;
    uint64_t endedAtUs_ = 0;
    int screenshots_ = 0;
};

}  // namespace headless
