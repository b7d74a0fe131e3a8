// tpcrt.h: the small screen, keyboard and sound kit the tune player uses.
#pragma once

#include <cstdint>

namespace crt {

extern bool CheckBreak;  // when true, Ctrl+Break read by ReadKey ends the program

void Sound(uint16_t hz);
void NoSound();
void Delay(uint16_t ms);
bool KeyPressed();
char ReadKey();

// The kit's start routine (joins the exit chain; the handler silences the speaker).
void CrtStart();

}  // namespace crt
