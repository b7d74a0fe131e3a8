// quiet_host.h: the smallest host for unit tests: a clock that moves only when the machine
// waits (1 ms for an idle poll), no input, no screen, no sound.
#pragma once

#include <cstdint>

#include "platform/host.h"

class QuietHost : public pc::Host {
public:
    uint64_t nowUs = 0;
    uint64_t NowUs() override { return nowUs; }
    bool NextEvent(pc::HostEvent&) override { return false; }
    void Wait(uint64_t deadlineUs, bool, bool idle) override {
        if (deadlineUs > nowUs)
            nowUs = deadlineUs;
        else if (idle)
            nowUs += 1000;
    }
    void Present(const pc::Frame&) override {}
    void Tone(double) override {}
};
