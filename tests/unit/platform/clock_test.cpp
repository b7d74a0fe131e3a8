// clock_test.cpp: timer ticks, INT 1Ch, waits, time of day and the random number generator.
#include <gtest/gtest.h>

#include <set>

#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

// Reads the BIOS tick count, a 32-bit number at 0040:006C. It starts from the time of day, so
// tests compare two readings unless the start time is known.
uint32_t Ticks() {
    return pc::PeekL(0x40, 0x6C);
}

TEST(Clock, TickCountAfterAGivenTime) {
    struct Case {
        uint32_t ms;
        uint32_t ticks;  // 18.2065 a second
    };
    // One tick lasts 65536 / 1193182 s, about 54.9 ms, so 50 ms gives none and 55 ms gives one.
    // Part ticks are dropped: 300000 ms is 5461.96 ticks and counts as 5461.
    const Case cases[] = {{0, 0}, {50, 0}, {55, 1}, {1000, 18}, {5000, 91}, {60000, 1092}, {300000, 5461}};
    for (const Case& c : cases) {
        pc::Config cfg;
        cfg.startTimeOfDayMs = 0;
        TestMachine m(cfg);
        const uint32_t start = Ticks();
        m.Advance(c.ms);
        EXPECT_EQ(Ticks() - start, c.ticks) << c.ms << " ms";
    }
}

TEST(Clock, TickCountStartsFromTheTimeOfDay) {
    pc::Config cfg;  // noon
    TestMachine m(cfg);
    EXPECT_EQ(Ticks(), 786521u);  // 43200 s x 1193182 / 65536
    uint8_t h, min, s, hs;
    pc::GetTime(h, min, s, hs);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(min, 0);
    // 61.5 s after noon is 12:01:01.50, so the hundredths read 50.
    m.Advance(61500);
    pc::GetTime(h, min, s, hs);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(hs, 50);
}

TEST(Clock, MidnightStartsTheCountAgainAndTheDateMovesOn) {
    pc::Config cfg;
    cfg.startTimeOfDayMs = 86400000 - 1000;
    TestMachine m(cfg);
    m.Advance(2000);
    // One second past midnight is about 18 ticks. Without the restart the count would be above 1.5
    // million.
    EXPECT_LT(Ticks(), 40u);
    EXPECT_EQ(pc::PeekB(0x40, 0x70), 1);
    uint16_t y;
    uint8_t mo, d, w;
    pc::GetDate(y, mo, d, w);
    EXPECT_EQ(y, 1996);
    EXPECT_EQ(mo, 6);
    EXPECT_EQ(d, 16);
}

TEST(Clock, EveryTickRunsInt1CAndAReplacedHandlerCanChain) {
    TestMachine m;
    // The handlers are lambdas without captures, so they can reach only static data. The counters
    // are therefore cleared by hand before use.
    static int ours, chained;
    static pc::Vector old;
    ours = chained = 0;
    pc::SetVector(0x1C, pc::Vector{[](pc::Regs&) { ++chained; }});
    old = pc::GetVector(0x1C);
    pc::SetVector(0x1C, pc::Vector{[](pc::Regs& r) {
                      ++ours;
                      pc::CallVector(old, r);
                  }});
    m.Advance(1000);
    EXPECT_EQ(ours, 18);
    EXPECT_EQ(chained, 18);
}

TEST(Clock, TicksWaitWhileInterruptsAreOff) {
    TestMachine m;
    const uint32_t start = Ticks();
    pc::Cli();
    // The host clock moves by 200000 microseconds, which is 3.6 ticks. The first Service must
    // deliver nothing, and the one after Sti delivers all three owed ticks together.
    m.Host().Advance(200000);
    pc::Service();
    EXPECT_EQ(Ticks(), start);
    pc::Sti();
    pc::Service();
    EXPECT_EQ(Ticks(), start + 3);
}

TEST(Clock, ALoopWatchingTheTickCountSeesItChange) {
    TestMachine m;
    const uint16_t first = pc::PeekW(0x40, 0x6C);
    // Nothing in the loop advances time except the reads themselves. The limit of 1000 turns a
    // stuck clock into a failure instead of a hang.
    int reads = 0;
    while (pc::PeekW(0x40, 0x6C) == first && reads < 1000) ++reads;
    EXPECT_LT(reads, 100);
    EXPECT_NE(pc::PeekW(0x40, 0x6C), first);
}

TEST(Clock, DelayMovesTheClockByExactlyItsLength) {
    TestMachine m;
    const uint64_t t0 = pc::Millis();
    pc::DelayMs(0);
    EXPECT_EQ(pc::Millis(), t0);
    pc::DelayMs(1234);
    EXPECT_EQ(pc::Millis(), t0 + 1234);
}

TEST(Clock, RandomStaysInRangeAndCoversIt) {
    TestMachine m;
    pc::RandSeed = 12345;
    std::set<uint16_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const uint16_t v = pc::Random(10);
        ASSERT_LT(v, 10);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(pc::Random(0), 0);
    EXPECT_EQ(pc::Random(1), 0);
}

TEST(Clock, RandomizeFromTheSameTimeGivesTheSameSequence) {
    std::vector<uint16_t> runs[2];
    for (auto& run : runs) {
        TestMachine m;
        m.Advance(777);
        pc::Randomize();
        for (int i = 0; i < 5; ++i) run.push_back(pc::Random(1000));
    }
    EXPECT_EQ(runs[0], runs[1]);
    TestMachine m;
    // This start is 1001 ms later than in the two runs above, so the seed taken from the clock
    // differs.
    m.Advance(778 + 1000);
    pc::Randomize();
    std::vector<uint16_t> other;
    for (int i = 0; i < 5; ++i) other.push_back(pc::Random(1000));
    EXPECT_NE(other, runs[0]);
}

}  // namespace
