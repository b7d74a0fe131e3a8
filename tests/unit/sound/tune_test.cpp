// tune_test.cpp: the note table, note and pause timing, every command's limits and Ctrl+C.
#include "sound/tune.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/tpcrt.h"
#include "support/keys.h"
#include "support/test_host.h"

namespace {

constexpr uint8_t kCtrl = testkeys::Make("Ctrl"), kC = testkeys::Make("c"), kA = testkeys::Make("a"),
                  kUp = testkeys::Make("Up");

// One change of the speaker, in whole hertz: the timer's whole-number divisor makes every
// tone a fraction of a hertz high.
struct Change {
    uint64_t ms;
    int hz;
    bool operator==(const Change&) const = default;
    friend void PrintTo(const Change& c, std::ostream* os) { *os << c.hz << " Hz at " << c.ms << " ms"; }
};

// What the speaker did since the host's tones were last cleared, one entry a change.
std::vector<Change> Changes(const TestHost& host) {
    std::vector<Change> changes;
    for (const auto& [ms, hz] : host.Tones()) {
        const int h = static_cast<int>(hz);
        if (!changes.empty() && changes.back().hz == h) continue;
        if (changes.empty() && h == 0) continue;
        changes.push_back({ms, h});
    }
    return changes;
}

class TuneTest : public ::testing::Test {
protected:
    TestHost host;
    void SetUp() override {
        pc::Config config;
        pc::Boot(config, host);
        StartTune();
    }
    // Plays the string and gives the speaker's changes relative to the start, and the time
    // the tune took.
    std::pair<std::vector<Change>, uint64_t> Play(const std::string& tune) {
        host.ClearTones();
        uint64_t start = pc::Millis();
        PlayTune(tune);
        uint64_t took = pc::Millis() - start;
        std::vector<Change> changes = Changes(host);
        for (auto& c : changes) c.ms -= start;
        return {changes, took};
    }
};

TEST_F(TuneTest, NoteFrequencyTable) {
    const std::pair<int, uint16_t> cases[] = {
        {1, 28},    {2, 31},    {3, 33},   {7, 49},   {8, 55},   {24, 262},
        {26, 330},  {31, 523},  {33, 659}, {35, 784}, {36, 880}, {38, 1047},
        {52, 4186}, {56, 6272}, {61, 29},  {84, 277}, {96, 932}, {116, 6645},
    };
    for (auto [index, hz] : cases)
        EXPECT_EQ(sound::g.NoteFrequency[static_cast<size_t>(index)], hz) << "entry " << index;
}

struct TimingCase {
    const char* tune;
    int hz;          // the tone of the first note, 0 for a pause only
    uint64_t on;     // how long it sounds
    uint64_t total;  // the whole tune
};

// Each string is played from the start state: octave 3, length 4, tempo 120, articulation 7.
const TimingCase kTimings[] = {
    {"C", 262, 438, 500},                // a quarter at tempo 120
    {"A", 440, 438, 500},                // octave 3 runs from C up to B
    {"C4.", 262, 656, 750},              // a dotted quarter
    {"C8..", 262, 493, 563},             // each dot adds half of what the time base is then
    {"T48C80", 262, 55, 63},             // 62.5 ms: halves round upward, then 55.125 on
    {"T64C", 262, 821, 938},             // 937.5 ms, and 820.75 on
    {"T132C8.......", 262, 3398, 3883},  // 3882.5 ms after seven dots
    {"MLC", 262, 500, 500},              // legato: no silence
    {"MSC", 262, 375, 500},
    {"mnmsc", 262, 375, 500},  // commands in lower case
    {"MXC", 262, 438, 500},    // M with another letter changes nothing
    {"MBMFC", 262, 438, 500},
    {"L0C", 262, 438, 500},  // lengths outside 1..64 give 4
    {"L65C", 262, 438, 500},
    {"L1C", 262, 1750, 2000},
    {"L64C", 262, 27, 31},
    {"C0", 262, 438, 500},   // a note length of 0 plays the default length
    {"C2", 262, 875, 1000},  // a note's own length needs no range check
    {"C100", 262, 18, 20},
    {"T31C", 262, 438, 500},  // tempos outside 32..255 give 120
    {"T256C", 262, 438, 500},
    {"T32C", 262, 1641, 1875},
    {"T255C", 262, 206, 235},
    {"T190MSC", 262, 237, 316},
    {"O8C", 262, 438, 500},  // octaves above 7 give 3
    {"O7C", 4186, 438, 500},
    {"OC", 33, 438, 500},    // no digits read as 0
    {"O0<C", 33, 438, 500},  // not below 0
    {"O2>C", 262, 438, 500},
    {"O7>C", 262, 438, 500},  // above 7 it becomes 3
    {"O3C#", 277, 438, 500},
    {"O3C+", 277, 438, 500},
    {"O3D-", 277, 438, 500},   // the sharp of the letter below
    {"O3C-", 262, 438, 500},   // for C the flat rule gives C itself
    {"X Z!C", 262, 438, 500},  // anything else is skipped
    {"P4", 0, 0, 480},         // (240 div 4) x (1000 div 120)
    {"P", 0, 0, 480},          // no digits: the default length
    {"P0", 0, 0, 480},
    {"P65", 0, 0, 480},
    {"P64", 0, 0, 24},
    {"P4.", 0, 0, 720},
    {"L8P", 0, 0, 240},
    {"T190P1", 0, 0, 1200},
};

TEST_F(TuneTest, NoteAndPauseTimes) {
    for (const auto& c : kTimings) {
        StartTune();
        auto [changes, took] = Play(c.tune);
        SCOPED_TRACE(c.tune);
        EXPECT_EQ(took, c.total);
        if (c.hz == 0) {
            EXPECT_TRUE(changes.empty());
            continue;
        }
        ASSERT_GE(changes.size(), 2u);
        EXPECT_EQ(changes[0], (Change{0, c.hz}));
        EXPECT_EQ(changes[1], (Change{c.on, 0}));
    }
}

TEST_F(TuneTest, SettingsLastFromOneTuneToTheNext) {
    Play("O5L8T240ML");
    EXPECT_EQ(sound::g.TuneOctave, 5);
    EXPECT_EQ(sound::g.TuneLength, 8);
    EXPECT_EQ(sound::g.TuneTempo, 240);
    EXPECT_EQ(sound::g.TuneArticulation, 8);
    auto [changes, took] = Play("C");
    EXPECT_EQ(took, 125u);
    EXPECT_EQ(changes.front(), (Change{0, 1047}));
}

TEST_F(TuneTest, AnMAtTheEndEndsTheTune) {
    auto [changes, took] = Play("CM");
    EXPECT_EQ(took, 500u);
    EXPECT_EQ(changes.back().hz, 0);
}

TEST_F(TuneTest, CompletionTuneFromAnyState) {
    Play("O1L16T60MLP64");
    auto [changes, took] = Play("");
    EXPECT_EQ(took, 0u);

    host.ClearTones();
    uint64_t start = pc::Millis();
    PlayCompletionTune();
    EXPECT_EQ(pc::Millis() - start, 6200u);
    const std::vector<Change> c = Changes(host);
    ASSERT_GE(c.size(), 4u);
    EXPECT_EQ(c[0], (Change{start + 1200, 784}));        // after P1, G
    EXPECT_EQ(c[1], (Change{start + 1200 + 237, 0}));    // 237 on, 79 off
    EXPECT_EQ(c[2], (Change{start + 1200 + 316, 659}));  // E8
    EXPECT_EQ(c[3], (Change{start + 1200 + 316 + 119, 0}));
    // then P8 (150) and A: the third note starts 158 + 150 after E8's start
    EXPECT_EQ(c[4], (Change{start + 1200 + 316 + 158 + 150, 880}));
    // the last note: C2, 474 on and 158 off, ending the tune
    const auto n = c.size();
    EXPECT_EQ(c[n - 2], (Change{start + 6200 - 632, 523}));
    EXPECT_EQ(c[n - 1], (Change{start + 6200 - 158, 0}));
    EXPECT_EQ(sound::g.TuneOctave, 4);
    EXPECT_EQ(sound::g.TuneLength, 4);
    EXPECT_EQ(sound::g.TuneTempo, 190);
    EXPECT_EQ(sound::g.TuneArticulation, 6);
}

TEST_F(TuneTest, CtrlCStopsAfterTheSoundingNote) {
    uint64_t start = pc::Millis();
    // Ctrl down, C down and up, Ctrl up while the first note sounds.
    host.QueueScanCodeAt((start + 100) * 1000, kCtrl);
    host.QueueScanCodeAt((start + 110) * 1000, kC);
    host.QueueScanCodeAt((start + 120) * 1000, testkeys::Break("c"));
    host.QueueScanCodeAt((start + 130) * 1000, testkeys::Break("Ctrl"));
    host.ClearTones();
    PlayTune("CDEFGAB");
    EXPECT_EQ(pc::Millis() - start, 500u);
    const std::vector<Change> changes = Changes(host);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].hz, 0);
    EXPECT_FALSE(crt::CheckBreak);
}

TEST_F(TuneTest, OtherKeysAreThrownAway) {
    uint64_t start = pc::Millis();
    host.QueueScanCodeAt((start + 100) * 1000, kA);
    host.QueueScanCodeAt((start + 110) * 1000, testkeys::Break("a"));
    host.QueueScanCodeAt((start + 600) * 1000, kUp);  // an extended key
    host.QueueScanCodeAt((start + 610) * 1000, testkeys::Break("Up"));
    PlayTune("CDE");
    EXPECT_EQ(pc::Millis() - start, 1500u);
    EXPECT_FALSE(crt::KeyPressed());
}

}  // namespace
