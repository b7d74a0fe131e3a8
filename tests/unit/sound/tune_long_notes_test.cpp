// tune_long_notes_test.cpp: notes lengthened past any sensible time by dots and the slowest
// tempo keep their style: legato has no gap, and every part of a note is at most 65535 ms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/machine.h"
#include "sound/tune.h"
#include "support/test_host.h"

namespace {

// When the speaker started and stopped sounding.
struct Change {
    uint64_t ms;
    bool on;
};
std::vector<Change> OnOff(const TestHost& host) {
    std::vector<Change> changes;
    for (const auto& [ms, hz] : host.Tones()) {
        const bool on = hz > 0;
        if (changes.empty() ? on : changes.back().on != on) changes.push_back({ms, on});
    }
    return changes;
}

TEST(TuneLongNotes, StylesHoldForNotesOfAnyLength) {
    const std::string dots(40, '.');
    struct Case {
        const char* style;
        uint64_t gapMs;  // silence between the two notes
    } cases[] = {{"ML", 0}, {"MN", 65535}, {"MS", 65535}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        TestHost host;
        pc::Config config;
        config.currentDir = "/nonexistent";
        pc::Boot(config, host);
        StartTune();
        // C sounds for at most 65535 ms; the rest of its time is silence unless legato.
        PlayTune(std::string(c.style) + "T32L1O2C" + dots + "P64");
        const std::vector<Change> changes = OnOff(host);
        ASSERT_GE(changes.size(), 2u);
        EXPECT_TRUE(changes[0].on);
        EXPECT_FALSE(changes[1].on);
        EXPECT_EQ(changes[1].ms - changes[0].ms, 65535u);
        // The rest P64 lasts (240 / 64) * (1000 / 32) = 3 * 31 ms, after the note's silence.
        const uint64_t end = host.NowUs() / 1000;
        EXPECT_EQ(end - changes[1].ms, c.gapMs + 93) << "time after the sound: its silence and the rest";
    }
}

}  // namespace
