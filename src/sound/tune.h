// tune.h: the tune player: music-macro strings played note by note on the speaker.
#pragma once

#include <string>

#include "sound/state.h"  // sound::g: TuneOctave, TuneLength, TuneTempo, TuneArticulation, NoteFrequency

// The tune player's start: the frequency table and the default octave, length, tempo and
// articulation.
void StartTune();
// Plays a music string (at most 255 characters) in the foreground; Ctrl+C stops it after the
// note that is sounding.
void PlayTune(const std::string& text);
// The tune of a finished puzzle.
void PlayCompletionTune();
