// sdl_audio.h: the speaker's square wave, and the sound device that plays it.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace sdlhost {

// What the player is told, once, when there is no sound device.
inline constexpr const char* kNoSoundLine = "jigsaw16: no sound device: playing silently\n";

// A square wave that starts and stops with a short ramp and changes its frequency only at an
// edge of the wave, so that neither makes a click. Fill runs on the sound device's thread;
// SetHz may be called from any thread.
class SquareVoice {
public:
    explicit SquareVoice(int sampleRate = 48000, int16_t amplitude = 6000);

    void SetHz(double hz);
    void Fill(int16_t* out, int count);
    // True once the wave has died away after SetHz(0): the device may be paused.
    bool Silent() const { return silent_.load(); }
    int SampleRate() const { return rate_; }

private:
    int rate_;
    double amplitude_;
    int rampSamples_;
    std::atomic<double> target_{0.0};
    std::atomic<bool> silent_{true};
    double hz_ = 0.0;       // the frequency playing now
    double pending_ = 0.0;  // the one to take at the next edge
    double phase_ = 0.0;    // 0..1 within a period; high in the first half
    double gain_ = 0.0;     // 0..1
};

// The sound device, opened on its own so that a machine without one plays silently.
class Speaker {
public:
    Speaker() = default;
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;
    ~Speaker();

    // How long the device stays open after the last tone has died away.
    static constexpr uint64_t kCloseAfterSilenceMs = 2000;

    bool Open();  // false (and silent from then on) when there is no sound device
    void Close();
    void Tone(double hz);
    // Pauses the device once the wave has died away, and closes it after a longer silence
    // (the next tone opens it again).
    void Housekeep();
    bool IsOpen() const { return device_ != 0; }

private:
    static void Callback(void* self, Uint8* stream, int len);
    bool OpenDevice();
    void CloseDevice();
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    bool usable_ = false;  // a device could be opened: tones open it again when closed
    bool paused_ = true;
    uint64_t silentSinceMs_ = 0;  // when the wave last died away; 0 while it plays
    SquareVoice* voice_ = nullptr;
};

}  // namespace sdlhost
