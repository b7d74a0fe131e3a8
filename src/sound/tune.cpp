// tune.cpp: the music-string language over the crt kit's Sound, NoSound, Delay and keys.
#include "sound/tune.h"

#include <cctype>
#include <cmath>

#include "platform/machine.h"
#include "platform/tpcrt.h"

using sound::g;

namespace {

constexpr char kCompletionTune[] = "MBL4T190MSO4P1GE8P8AP8G8FD8P8GP8F8E8P8CF8P8DGP8G8C2";

// Semitones of A, B, C, D, E, F, G above the A that starts a table octave.
constexpr int kLetterSemitones[7] = {0, 2, 3, 5, 7, 8, 10};

uint16_t RoundHz(double hz) {
    return static_cast<uint16_t>(std::floor(hz + 0.5));
}

// num / den in whole numbers, halves upward: in floating point 62.5 can come out as 62.4999.
uint64_t RoundedQuotient(uint64_t num, uint64_t den) {
    return (2 * num + den) / (2 * den);
}

// A value past every limit; longer runs of digits stay there instead of wrapping.
constexpr int32_t kNumberCeiling = 100000;
constexpr int32_t kTimeBaseCeiling = 100000000;

// A key in the BIOS buffer. Looked at directly, so that watching the keys costs the tune no
// time: a status call that finds nothing lets the machine idle.
bool KeyWaiting() {
    return pc::PeekW(0x40, 0x1A) != pc::PeekW(0x40, 0x1C);
}

uint16_t ClampMs(uint64_t ms) {
    return ms >= 65535 ? uint16_t{65535} : static_cast<uint16_t>(ms);
}

class Scanner {
public:
    explicit Scanner(const std::string& text) : text_(text.substr(0, 255)) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    char Take() { return AtEnd() ? '\0' : text_[pos_++]; }

    // A run of decimal digits; 0 when there is none.
    int32_t Number(bool& any) {
        int32_t value = 0;
        any = false;
        while (!AtEnd() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            any = true;
            value = value * 10 + (text_[pos_] - '0');
            if (value > kNumberCeiling) value = kNumberCeiling;
            ++pos_;
        }
        return value;
    }
    int32_t Number() {
        bool any = false;
        return Number(any);
    }

    // Each dot multiplies the time base by one and a half, in whole numbers.
    void Dots(int32_t& timeBase) {
        while (Peek() == '.') {
            ++pos_;
            // Past a day's worth of milliseconds more dots change nothing audible.
            if (timeBase < kTimeBaseCeiling) timeBase += timeBase / 2;
        }
    }

private:
    std::string text_;
    std::size_t pos_ = 0;
};

int16_t InRangeOr(int32_t value, int32_t low, int32_t high, int16_t fallback) {
    return (value < low || value > high) ? fallback : static_cast<int16_t>(value);
}

// Sounds the note, then throws away any waiting key; true when that key was Ctrl+C.
bool PlayNote(int noteNumber, int32_t length, int32_t timeBase) {
    // timeBase / tempo / length x 240, as one fraction; 64 bits hold every product here.
    uint64_t noteTime = RoundedQuotient(static_cast<uint64_t>(timeBase) * 240,
                                        static_cast<uint64_t>(g.TuneTempo) * static_cast<uint64_t>(length));
    if (noteTime > 1000000000) noteTime = 1000000000;
    uint64_t soundTime = RoundedQuotient(noteTime * static_cast<uint64_t>(g.TuneArticulation), 8);
    uint64_t silence = noteTime - soundTime;

    crt::Sound(g.NoteFrequency[static_cast<std::size_t>(noteNumber)]);
    crt::Delay(ClampMs(soundTime));
    if (silence != 0) {
        crt::NoSound();
        crt::Delay(ClampMs(silence));
    }
    if (KeyWaiting()) {
        char key = crt::ReadKey();
        if (key == 3) return true;
        // An extended key comes as 0 and its scan code: drop both.
        if (key == 0) crt::ReadKey();
    }
    return false;
}

}  // namespace

void StartTune() {
    g.NoteFrequency.fill(0);
    for (int octave = 0; octave <= 8; ++octave) {
        double a = 27.5 * std::pow(2.0, octave);
        for (int j = 1; j <= 7; ++j) {
            int natural = 7 * octave + j;
            int sharp = 60 + natural;
            // Table octave 8 is needed only for A and B of octave 7 (and their sharps).
            if (octave == 8 && j > 2) break;
            int s = kLetterSemitones[j - 1];
            g.NoteFrequency[static_cast<std::size_t>(natural)] = RoundHz(a * std::pow(2.0, s / 12.0));
            g.NoteFrequency[static_cast<std::size_t>(sharp)] = RoundHz(a * std::pow(2.0, (s + 1) / 12.0));
        }
    }
    g.TuneOctave = 3;
    g.TuneLength = 4;
    g.TuneTempo = 120;
    g.TuneArticulation = 7;
}

void PlayTune(const std::string& text) {
    crt::CheckBreak = false;
    Scanner s(text);
    while (!s.AtEnd()) {
        int32_t length = g.TuneLength;
        int32_t timeBase = 1000;
        char command = static_cast<char>(std::toupper(static_cast<unsigned char>(s.Take())));
        switch (command) {
            case 'A':
            case 'B':
            case 'C':
            case 'D':
            case 'E':
            case 'F':
            case 'G': {
                int note = 7 * g.TuneOctave + (command - 'A' + 1);
                if (command == 'A' || command == 'B') note += 7;  // an octave runs from C up to B
                if (s.Peek() == '#' || s.Peek() == '+') {
                    s.Take();
                    note += 60;
                } else if (s.Peek() == '-') {
                    s.Take();
                    note += 59;
                }
                bool any = false;
                int32_t n = s.Number(any);
                // A length of 0 would last for ever: it plays as the default length.
                if (any && n > 0) length = n;
                s.Dots(timeBase);
                if (PlayNote(note, length, timeBase)) {
                    crt::NoSound();
                    return;
                }
                break;
            }
            case 'L':
                g.TuneLength = InRangeOr(s.Number(), 1, 64, 4);
                break;
            case 'O': {
                int32_t n = s.Number();
                g.TuneOctave = n > 7 ? int16_t{3} : static_cast<int16_t>(n);
                break;
            }
            case '<':
                if (g.TuneOctave > 0) --g.TuneOctave;
                break;
            case '>':
                if (++g.TuneOctave > 7) g.TuneOctave = 3;
                break;
            case 'T':
                g.TuneTempo = InRangeOr(s.Number(), 32, 255, 120);
                break;
            case 'P': {
                int32_t n = s.Number();
                if (n < 1 || n > 64) n = g.TuneLength;
                s.Dots(timeBase);
                crt::NoSound();
                crt::Delay(ClampMs(static_cast<uint64_t>((240 / n) * (timeBase / g.TuneTempo))));
                break;
            }
            case 'M': {
                if (s.AtEnd()) {
                    crt::NoSound();
                    return;
                }
                char style = static_cast<char>(std::toupper(static_cast<unsigned char>(s.Take())));
                if (style == 'S')
                    g.TuneArticulation = 6;
                else if (style == 'N')
                    g.TuneArticulation = 7;
                else if (style == 'L')
                    g.TuneArticulation = 8;
                break;
            }
            default:
                break;  // anything else is skipped
        }
    }
    crt::NoSound();
}

void PlayCompletionTune() {
    PlayTune(kCompletionTune);
}
