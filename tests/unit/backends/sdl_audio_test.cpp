// sdl_audio_test.cpp: the speaker's square wave: pitch, clean starts, stops and changes.
#ifdef JIGSAW_HAVE_SDL
#include "backends/sdl/sdl_audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int16_t kAmp = 6000;

std::vector<int16_t> Play(sdlhost::SquareVoice& v, int count) {
    std::vector<int16_t> s(static_cast<size_t>(count));
    // In device-sized pieces, as the sound card asks for them.
    for (int at = 0; at < count; at += 512) v.Fill(s.data() + at, std::min(512, count - at));
    return s;
}

// Lengths of the runs of one sign (zeros belong to neither and end no run).
std::vector<int> Runs(const std::vector<int16_t>& s) {
    std::vector<int> runs;
    int sign = 0, length = 0;
    for (int16_t x : s) {
        const int now = x > 0 ? 1 : (x < 0 ? -1 : 0);
        if (now == 0) continue;
        if (now == sign) {
            ++length;
        } else {
            if (sign != 0) runs.push_back(length);
            sign = now;
            length = 1;
        }
    }
    return runs;
}

int RisingEdges(const std::vector<int16_t>& s) {
    int edges = 0;
    for (size_t i = 1; i < s.size(); ++i) edges += (s[i - 1] <= 0 && s[i] > 0) ? 1 : 0;
    return edges;
}

TEST(SdlSquareVoice, PitchIsTheAskedFrequency) {
    for (double hz : {18.2, 110.0, 440.0, 1193182.0 / 1140, 4000.0, 12000.0}) {
        SCOPED_TRACE(hz);
        sdlhost::SquareVoice v(kRate, kAmp);
        v.SetHz(hz);
        const auto s = Play(v, kRate * 2);
        EXPECT_NEAR(RisingEdges(s) / 2.0, hz, 1.0);
    }
}

TEST(SdlSquareVoice, StartsFromSilenceOnARampToFullLevel) {
    sdlhost::SquareVoice v(kRate, kAmp);
    EXPECT_TRUE(v.Silent());
    v.SetHz(100.0);  // a long first half period (240 samples) shows the ramp on its own
    EXPECT_FALSE(v.Silent());
    const auto s = Play(v, 240);
    EXPECT_GT(s[0], 0);
    EXPECT_LT(s[0], kAmp / 20);
    for (size_t i = 1; i < s.size(); ++i) ASSERT_GE(s[i], s[i - 1]) << i;
    EXPECT_EQ(s.back(), kAmp);
}

TEST(SdlSquareVoice, StopsOnARampAndThenStaysSilent) {
    sdlhost::SquareVoice v(kRate, kAmp);
    v.SetHz(100.0);
    Play(v, 100);  // at full level, in the first half period (240 samples)
    const auto before = Play(v, 50);
    ASSERT_EQ(before.back(), kAmp);
    v.SetHz(0.0);
    const auto s = Play(v, 1024);
    EXPECT_GT(s[0], kAmp * 9 / 10);
    for (size_t i = 1; i < 80; ++i) ASSERT_LE(s[i], s[i - 1]) << i;  // still in that half period
    for (size_t i = 200; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
    EXPECT_TRUE(v.Silent());
}

TEST(SdlSquareVoice, FrequencyChangesOnlyAtAnEdge) {
    // 1000 Hz is 24 samples a half period, 600 Hz is 40: a change in mid half period would
    // leave a stub shorter than either, which is the click to avoid.
    sdlhost::SquareVoice v(kRate, kAmp);
    v.SetHz(1000.0);
    std::vector<int16_t> s = Play(v, 4803);  // stop part way into a half period
    v.SetHz(600.0);
    const auto after = Play(v, 2000);
    s.insert(s.end(), after.begin(), after.end());
    const auto runs = Runs(s);
    ASSERT_GT(runs.size(), 10u);
    for (size_t i = 1; i + 1 < runs.size(); ++i) {  // the first and last runs are cut by the ends
        EXPECT_TRUE(std::abs(runs[i] - 24) <= 1 || std::abs(runs[i] - 40) <= 1)
            << "run " << i << ": " << runs[i];
    }
    EXPECT_NEAR(RisingEdges(after) / (2000.0 / kRate), 600.0, 40.0);
}

TEST(SdlSquareVoice, InaudibleFrequenciesAreSilence) {
    // A divisor of 1 asks for over a megahertz: nothing a sound card could play.
    for (double hz : {1193182.0, 24000.0, -5.0}) {
        SCOPED_TRACE(hz);
        sdlhost::SquareVoice v(kRate, kAmp);
        v.SetHz(hz);
        const auto s = Play(v, 2048);
        for (int16_t x : s) ASSERT_EQ(x, 0);
        EXPECT_TRUE(v.Silent());
    }
}

TEST(SdlSquareVoice, ANewToneAfterSilenceStartsAfresh) {
    sdlhost::SquareVoice v(kRate, kAmp);
    v.SetHz(440.0);
    Play(v, 1000);
    v.SetHz(0.0);
    Play(v, 1000);
    ASSERT_TRUE(v.Silent());
    v.SetHz(300.0);
    const auto s = Play(v, 300);
    EXPECT_GT(s[0], 0);
    EXPECT_LT(s[0], kAmp / 20);
    EXPECT_NEAR(RisingEdges(Play(v, kRate)), 300, 1);
}

int Threads() {
    int n = 0;
    for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

TEST(SdlSpeaker, ClosesTheDeviceAfterASilenceAndTheNextToneOpensItCleanly) {
    // A paused device's thread still wakes to play silence: after a silence the device and its
    // thread go, and the next tone brings them back, starting on its ramp (no click).
    char pattern[] = "/tmp/sdlspeakerXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string file = std::string(pattern) + "/sound.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    const int before = Threads();
    sdlhost::Speaker speaker;
    ASSERT_TRUE(speaker.Open());
    auto waitHousekeeping = [&](uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 20) {
            speaker.Housekeep();
            SDL_Delay(20);
        }
    };
    speaker.Tone(1000.0);
    waitHousekeeping(200);
    EXPECT_TRUE(speaker.IsOpen());
    EXPECT_GT(Threads(), before);
    speaker.Tone(0.0);
    waitHousekeeping(static_cast<uint32_t>(sdlhost::Speaker::kCloseAfterSilenceMs) - 800);
    EXPECT_TRUE(speaker.IsOpen()) << "closed before the silence was long";
    waitHousekeeping(1200);
    EXPECT_FALSE(speaker.IsOpen());
    EXPECT_EQ(Threads(), before);
    speaker.Tone(0.0);  // silence asked for again opens nothing
    EXPECT_FALSE(speaker.IsOpen());

    speaker.Tone(500.0);
    EXPECT_TRUE(speaker.IsOpen());
    waitHousekeeping(300);
    speaker.Tone(0.0);
    waitHousekeeping(100);
    speaker.Close();
    // The disk driver starts its file afresh when the device opens: what it holds is the tone
    // after the reopening.
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<int16_t> wave(bytes.size() / 2);
    std::memcpy(wave.data(), bytes.data(), wave.size() * 2);
    size_t first = 0;
    while (first < wave.size() && wave[first] == 0) ++first;
    ASSERT_LT(first + 4800, wave.size()) << "no tone after the device opened again";
    EXPECT_LT(std::abs(wave[first]), kAmp / 20) << "the tone starts at full level: a click";
    std::vector<int16_t> tone(wave.begin() + static_cast<long>(first),
                              wave.begin() + static_cast<long>(first + 4800));
    EXPECT_NEAR(RisingEdges(tone), 50, 1);  // 500 Hz over 0.1 s
    std::filesystem::remove_all(pattern);
}

}  // namespace
#endif
