// quiet_host.h: the smallest host for unit tests: nothing shown, no sound heard (the tones are
// noted with their times), virtual time that moves only when the machine waits (1 ms for an
// idle poll), and keys typed one at a time when the program has polled and found nothing new.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host.h"

class QuietHost : public pc::Host {
public:
    struct ToneChange {
        double hz;
        uint64_t atUs;
    };

    uint64_t NowUs() override { return now_; }
    bool NextEvent(pc::HostEvent& event) override {
        if (ready_.empty()) return false;
        event = pc::HostEvent{};
        event.type = pc::HostEvent::Type::ScanCode;
        event.code = ready_.front();
        ready_.erase(ready_.begin());
        return true;
    }
    void Wait(uint64_t deadlineUs, bool wakeOnInput, bool idle) override {
        if (idle && !pending_.empty() && ready_.empty()) {
            ready_.push_back(pending_.front());
            pending_.erase(pending_.begin());
            if (wakeOnInput) return;
        }
        if (deadlineUs > now_ && deadlineUs != UINT64_MAX && !(wakeOnInput && !ready_.empty()))
            now_ = deadlineUs;
        else
            now_ += 1000;
    }
    void Present(const pc::Frame&) override {}
    void Tone(double hz) override { tones.push_back({hz, now_}); }

    // A key pressed and released (set-1 make code).
    void Press(uint8_t make) {
        pending_.push_back(make);
        pending_.push_back(static_cast<uint8_t>(make | 0x80));
    }
    // A key press not yet handed to the program (its release may still be on its way).
    bool KeysLeft() const {
        for (const auto* q : {&pending_, &ready_})
            for (uint8_t b : *q)
                if ((b & 0x80) == 0) return true;
        return false;
    }

    std::vector<ToneChange> tones;

private:
    uint64_t now_ = 0;
    std::vector<uint8_t> pending_, ready_;
};
