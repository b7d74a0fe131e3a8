// hostqueue.cpp: a back end's input on its way to the program.
#include "backends/common/hostqueue.h"

namespace pc {

// Queues input in arrival order and decides when its first event may leave. The Push methods stamp
// and append; Take asks ReadyAt, removes the front event and notes when a press was taken, which
// is what ReadyAt later measures the release against.
void HostQueue::Push(HostEvent event, uint64_t nowUs) {
    event.timeUs = nowUs;
    events_.push_back(event);
}

void HostQueue::PushMove(int x, int y, uint64_t nowUs) {
    // Only the newest event is merged, so a move never slips past a button or key. The merged
    // event keeps the time of the run's first move.
    if (!events_.empty() && events_.back().type == HostEvent::Type::PointerMove) {
        events_.back().x = x;
        events_.back().y = y;
        return;
    }
    HostEvent e;
    e.type = HostEvent::Type::PointerMove;
    e.x = x;
    e.y = y;
    Push(e, nowUs);
}

void HostQueue::PushScan(const ScanBytes& bytes, uint64_t nowUs) {
    for (int i = 0; i < bytes.count; ++i) {
        HostEvent e;
        e.type = HostEvent::Type::ScanCode;
        e.code = bytes.bytes[i];
        Push(e, nowUs);
    }
}

void HostQueue::PushButton(int button, bool down, uint64_t nowUs) {
    HostEvent e;
    e.type = HostEvent::Type::Button;
    e.button = static_cast<uint8_t>(button);
    e.down = down;
    Push(e, nowUs);
}

uint64_t HostQueue::ReadyAt() const {
    if (events_.empty()) return UINT64_MAX;
    const HostEvent& e = events_.front();
    // A press taken at 1,000,000 us holds its release until 1,060,000, and everything queued
    // behind it waits too.
    if (e.type == HostEvent::Type::Button && !e.down && e.button < 2) {
        return pressTakenUs_[e.button] + kShortestClickUs;
    }
    return 0;
}

bool HostQueue::Take(HostEvent& event, uint64_t nowUs) {
    // An empty queue reports UINT64_MAX, so this test also keeps front() from being called on it.
    if (ReadyAt() > nowUs) return false;
    event = events_.front();
    events_.pop_front();
    if (event.type == HostEvent::Type::Button && event.down && event.button < 2) {
        pressTakenUs_[event.button] = nowUs;
    }
    return true;
}

}  // namespace pc
