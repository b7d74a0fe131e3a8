// keyboard.h: keys through the BIOS keyboard service, waits for a key or click, speaker tones, delays.
#pragma once

#include <cstdint>

#include "input/state.h"  // LastKey, LastKeyExtended, ... are fields of input::g

// Calibrates the delay figure against the tick count.
void StartKeyboard();

bool KeyReady();
// The next character; 0 for an extended key, whose scan code the next call gives.
uint8_t GetKey();
// Waits for a key; extended for a scan code and for a control character 1..31.
void GetKeyEx(uint8_t& key, bool& extended);
// Reads a key into LastKey (sets LastKeyExtended for a scan code, never clears it).
void GetKeyToLast();
// Waits up to `seconds` for a key (read into LastKey) or a mouse button (waited up).
void WaitKeyOrClick(uint16_t seconds);
// The BIOS tick count at 0040h:006Ch.
int32_t BiosTicks();

void ToneOn(uint16_t hz);
void ToneOff();
// Waits n milliseconds on the machine's clock.
void DelayMs(uint16_t n);
