// hostqueue.h: what every interactive back end keeps of its input until the program takes it.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/host.h"

namespace pc {

// The set-1 bytes one key change sends: at most six (Pause's make sequence is the longest).
struct ScanBytes {
    uint8_t bytes[6] = {};
    int count = 0;
};

// Host events in arrival order, time-stamped. A run of pointer moves is kept as its last
// position, and a button's release waits until the program has had its press for a click's
// shortest length: a tap on a touch pad, a script's click or a touch screen's tap lets go at
// once, and a program that reads the button's level once a timer tick would never see it down.
class HostQueue {
public:
    static constexpr uint64_t kShortestClickUs = 60000;

    void Push(HostEvent event, uint64_t nowUs);
    void PushMove(int x, int y, uint64_t nowUs);
    void PushScan(const ScanBytes& bytes, uint64_t nowUs);
    void PushButton(int button, bool down, uint64_t nowUs);

    bool Empty() const { return events_.empty(); }
    const HostEvent& Front() const { return events_.front(); }
    // When the first event may go to the program: 0 at once, UINT64_MAX with none queued.
    uint64_t ReadyAt() const;
    // The first event, when it is ready at `nowUs`; later events keep their order behind it.
    bool Take(HostEvent& event, uint64_t nowUs);
    void Clear() { events_.clear(); }

private:
    std::deque<HostEvent> events_;
    uint64_t pressTakenUs_[2] = {};  // when the program took each button's last press
};

}  // namespace pc
