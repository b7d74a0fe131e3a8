// state.h: what the tune player remembers from one tune to the next, one record made fresh by
// every Boot.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine.h"

// Highest note number a string can reach: B of octave 7 with a sharp.
constexpr int kMaxNoteNumber = 118;

namespace sound {

struct State {
    int16_t TuneOctave = 3;        // 0..7
    int16_t TuneLength = 4;        // 1..64, 4 = quarter note
    int16_t TuneTempo = 120;       // 32..255 quarter notes a minute
    int16_t TuneArticulation = 7;  // 6, 7 or 8 eighths of a note's time that it sounds
    // Hz by note number: 7i + j for the letters A..G (j = 1..7) of table octave i, each
    // starting at A; 60 + 7i + j one semitone higher. Index 0 and the gaps hold 0.
    // All 0 until StartTune works it out.
    std::array<uint16_t, kMaxNoteNumber + 1> NoteFrequency{};
};

extern pc::MachineRecord<State> g;

}  // namespace sound
