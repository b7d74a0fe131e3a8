// close_signals.cpp: the terminal's and the session's stop signals as close requests.
#include "backends/common/close_signals.h"

#include <signal.h>

#include <atomic>

namespace hostsignals {

namespace {

// Only a lock-free atomic may be touched by a signal handler.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> received{0};
std::atomic<int> taken{0};
std::atomic<bool> catching{false};

constexpr int kCloseSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kMostWaiting = 3;

extern "C" void OnCloseSignal(int sig) {
    const int waiting = received.fetch_add(1) + 1 - taken.load();
    if (waiting > kMostWaiting) {
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        sigemptyset(&plain.sa_mask);
        sigaction(sig, &plain, nullptr);
        raise(sig);
    }
}

}  // namespace

void CatchCloseSignals() {
    if (catching.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : kCloseSignals) sigaddset(&action.sa_mask, sig);
    action.sa_flags = SA_RESTART;  // reads and writes of files go on undisturbed
    for (int sig : kCloseSignals) sigaction(sig, &action, nullptr);
}

bool CatchingCloseSignals() {
    return catching.load();
}

int TakeCloseSignals() {
    const int now = received.load();
    const int before = taken.exchange(now);
    return now - before;
}

}  // namespace hostsignals
