// sdl_audio.cpp: a band-limited-enough square wave for the speaker, fed by SDL's audio thread.
#include "backends/sdl/sdl_audio.h"

#include <cmath>
#include <cstdio>

#include "backends/sdl/sdl_quiet.h"

namespace sdlhost {
namespace {

// The integral of the square wave (+1 in the first half period, -1 in the second) from 0 to
// x: averaging it over a sample gives each sample its share of an edge, which keeps the wave
// free of the harsh aliasing a bare sign function has.
double SquareIntegral(double x) {
    const double f = x - std::floor(x);
    return f < 0.5 ? f : 1.0 - f;
}

}  // namespace

SquareVoice::SquareVoice(int sampleRate, int16_t amplitude)
    : rate_(sampleRate > 0 ? sampleRate : 48000), amplitude_(amplitude), rampSamples_(rate_ / 400) {
    if (rampSamples_ < 1) rampSamples_ = 1;
}

void SquareVoice::SetHz(double hz) {
    target_.store(hz);
    if (hz > 0.0) silent_.store(false);
}

void SquareVoice::Fill(int16_t* out, int count) {
    double target = target_.load();
    // Above half the sample rate nothing can be played (and no ear hears it): silence.
    if (!(target > 0.0) || target >= rate_ / 2.0) target = 0.0;
    const double step = 1.0 / rampSamples_;
    if (target > 0.0) {
        if (hz_ == 0.0) {
            hz_ = target;  // from silence: start at the beginning of a period, ramping up
            phase_ = 0.0;
        }
        pending_ = target;
    }
    for (int i = 0; i < count; ++i) {
        if (target > 0.0) {
            gain_ = gain_ + step < 1.0 ? gain_ + step : 1.0;
        } else {
            gain_ = gain_ - step > 0.0 ? gain_ - step : 0.0;
        }
        if (hz_ == 0.0) {
            out[i] = 0;
            continue;
        }
        const double inc = hz_ / rate_;
        const double next = phase_ + inc;
        const double level = (SquareIntegral(next) - SquareIntegral(phase_)) / inc;
        out[i] = static_cast<int16_t>(std::lround(level * gain_ * amplitude_));
        const bool edge = std::floor(next * 2.0) != std::floor(phase_ * 2.0);
        phase_ = next - std::floor(next);
        if (edge && pending_ > 0.0 && pending_ != hz_) hz_ = pending_;
        if (gain_ == 0.0) {  // died away: the next tone starts afresh
            hz_ = 0.0;
            phase_ = 0.0;
        }
    }
    if (target == 0.0 && gain_ == 0.0) {
        hz_ = pending_ = 0.0;
        // A tone asked for meanwhile must not be taken for silence (its SetHz ran between
        // the load above and this store, or will clear the flag itself after it).
        silent_.store(true);
        const double now = target_.load();
        if (now > 0.0 && now < rate_ / 2.0) silent_.store(false);
    }
}

Speaker::~Speaker() {
    Close();
}

void Speaker::Close() {
    CloseDevice();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    usable_ = false;
}

void Speaker::CloseDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for the callback to finish
    device_ = 0;
    delete voice_;
    voice_ = nullptr;
    paused_ = true;
}

bool Speaker::OpenDevice() {
    // Without a sound device the sound library reports each device it tried, several lines of
    // them: the player needs one, and that only once.
    QuietStderr quiet;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Speaker::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return false;
    // The callback reads voice_ only once the device runs, and it starts paused.
    voice_ = new SquareVoice(have.freq);
    paused_ = true;
    return true;
}

bool Speaker::Open() {
    bool ok = false;
    {
        QuietStderr quiet;
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    if (ok) {
        subsystem_ = true;
        ok = OpenDevice();
    }
    if (!ok) {
        Close();
        std::fputs(kNoSoundLine, stderr);
        return false;
    }
    usable_ = true;
    silentSinceMs_ = SDL_GetTicks64();
    return true;
}

void Speaker::Callback(void* self, Uint8* stream, int len) {
    auto* speaker = static_cast<Speaker*>(self);
    speaker->voice_->Fill(reinterpret_cast<int16_t*>(stream), len / static_cast<int>(sizeof(int16_t)));
}

void Speaker::Tone(double hz) {
    if (!usable_) return;
    if (device_ == 0) {
        if (!(hz > 0.0)) return;
        // Closed after a long silence: open again (a new wave starts on its ramp, so no click).
        if (!OpenDevice()) {
            Close();
            std::fputs(kNoSoundLine, stderr);
            return;
        }
    }
    voice_->SetHz(hz);
    if (hz > 0.0 && paused_) {
        SDL_PauseAudioDevice(device_, 0);
        paused_ = false;
    }
}

void Speaker::Housekeep() {
    if (device_ == 0) return;
    if (!voice_->Silent()) {
        silentSinceMs_ = 0;
        return;
    }
    if (!paused_) {
        SDL_PauseAudioDevice(device_, 1);
        paused_ = true;
    }
    // A paused device still wakes its thread a hundred times a second to play silence: after
    // a while without a tone it is closed, and opened again by the next one.
    const uint64_t now = SDL_GetTicks64();
    if (silentSinceMs_ == 0) silentSinceMs_ = now;
    if (now - silentSinceMs_ >= kCloseAfterSilenceMs) CloseDevice();
}

}  // namespace sdlhost
