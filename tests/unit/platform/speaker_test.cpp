// speaker_test.cpp: timer channel 2 and the gate bits of port 61h as tones, and the kit over them.
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/tpcrt.h"
#include "support/test_machine.h"

namespace {

void Program(uint16_t divisor) {
    pc::Out(0x43, 0xB6);
    pc::Out(0x42, static_cast<uint8_t>(divisor & 0xFF));
    pc::Out(0x42, static_cast<uint8_t>(divisor >> 8));
}

// A new count alone, as a program does while the tone sounds: the counter keeps running.
void Count(uint16_t divisor) {
    pc::Out(0x42, static_cast<uint8_t>(divisor & 0xFF));
    pc::Out(0x42, static_cast<uint8_t>(divisor >> 8));
}

void Gate(uint8_t bits) {
    pc::Out(0x61, static_cast<uint8_t>((pc::In(0x61) & 0xFC) | bits));
}

TEST(Speaker, SoundsOnlyWhileBothGateBitsAreSet) {
    TestMachine m;
    Program(1193182 / 1000);
    EXPECT_EQ(pc::SpeakerHz(), 0);
    Gate(1);
    EXPECT_EQ(pc::SpeakerHz(), 0);
    Gate(3);
    EXPECT_NEAR(pc::SpeakerHz(), 1000.2, 0.1);
    Gate(2);
    EXPECT_EQ(pc::SpeakerHz(), 0);
}

TEST(Speaker, ToneLogHasEveryChangeOnTheVirtualClock) {
    TestMachine m;
    Program(542);  // 2201 Hz
    Gate(3);
    m.Advance(10);
    Count(361);
    m.Advance(10);
    Program(361);  // the same tone again, control word and all, is no change
    m.Advance(15);
    pc::Out(0x61, static_cast<uint8_t>(pc::In(0x61) | 0x80));  // a keyboard acknowledge leaves the tone
    pc::Out(0x61, static_cast<uint8_t>(pc::In(0x61) & 0x7F));
    Gate(0);
    const auto& log = m.Host().Tones();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].first, 0u);
    EXPECT_NEAR(log[0].second, 2201.4, 0.1);
    EXPECT_EQ(log[1].first, 10u);
    EXPECT_NEAR(log[1].second, 3305.2, 0.1);
    EXPECT_EQ(log[2].first, 35u);
    EXPECT_EQ(log[2].second, 0);
}

TEST(Speaker, ControlWordStopsTheCounterUntilTheWholeCount) {
    TestMachine m;
    Program(1000);
    Gate(3);
    pc::Out(0x43, 0xB6);
    EXPECT_EQ(pc::SpeakerHz(), 0) << "the counter waits for its new count";
    pc::Out(0x42, 0x10);
    EXPECT_EQ(pc::SpeakerHz(), 0) << "half a count is not a count";
    pc::Out(0x42, 0x00);
    EXPECT_NEAR(pc::SpeakerHz(), 1193182.0 / 16, 0.01);
    pc::Out(0x43, 0x80);  // a latch command leaves the counter running
    EXPECT_NEAR(pc::SpeakerHz(), 1193182.0 / 16, 0.01);
    // With the gate closed first, a new control word and the gate opened again sound nothing
    // until the count: the old divisor is never heard.
    Gate(0);
    pc::Out(0x43, 0xB6);
    Gate(3);
    EXPECT_EQ(pc::SpeakerHz(), 0);
}

TEST(Speaker, KitPlaysTonesAndSilenceAndEndsSilent) {
    TestMachine m;
    const int code = pc::RunProgram([] {
        crt::CrtStart();
        crt::Sound(440);
        crt::Delay(100);
        crt::NoSound();
        crt::Delay(50);
        crt::Sound(880);
        pc::Halt(0);  // the kit's exit handler silences the speaker
    });
    EXPECT_EQ(code, 0);
    const auto& log = m.Host().Tones();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_NEAR(log[0].second, 440, 1);
    EXPECT_EQ(log[1].first, 100u);
    EXPECT_EQ(log[1].second, 0);
    EXPECT_EQ(log[2].first, 150u);
    EXPECT_NEAR(log[2].second, 880, 1);
    EXPECT_EQ(log[3].second, 0);
    EXPECT_EQ(pc::ExitProc, nullptr);
}

TEST(Speaker, KitReadsKeysWithTheirScanCodesAndCtrlBreakChecking) {
    TestMachine m;
    m.Key("F1");
    m.Key("Ctrl+c");
    EXPECT_TRUE(crt::KeyPressed());
    EXPECT_EQ(crt::ReadKey(), 0);
    EXPECT_TRUE(crt::KeyPressed());
    EXPECT_EQ(crt::ReadKey(), 0x3B);
    EXPECT_EQ(crt::ReadKey(), 3);
    EXPECT_FALSE(crt::KeyPressed());

    crt::CheckBreak = false;
    m.Key("Ctrl+Break");
    EXPECT_EQ(crt::ReadKey(), 3);

    crt::CheckBreak = true;
    m.Key("Ctrl+Break");
    const int code = pc::RunProgram([] { crt::ReadKey(); });
    EXPECT_EQ(code, 255);
}

}  // namespace
