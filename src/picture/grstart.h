// grstart.h: adapter detection, entering graphics, the screen measures and the way back to text.
#pragma once

#include <cstdint>
#include <string>

extern int16_t GraphDriver;     // driver for the next InitGraphics (3 EGA, 9 VGA)
extern int16_t GraphMode;       // 1: 640 x 350, two pages; 2: 640 x 480, one page
extern int16_t DetectedDriver;  // what detection found at start
extern uint8_t StartVideoMode;  // the BIOS video mode at start
extern int16_t MaxX, MaxY, MidX, MidY, MaxColor;

// Detects the adapter, notes the start video mode and joins the exit chain.
void StartGraphicsStartup();
// Registers the EGA/VGA driver held in memory.
int16_t RegisterDriver();
// Enters GraphDriver/GraphMode; on failure writes the "Graphics error " report and halts (1).
void InitGraphics();
// Back to the start video mode unless the screen is already in a text mode.
void LeaveGraphics();
// The adapter's name for GraphDriver, at most 12 characters.
void AdapterName(std::string& text);
std::string AdapterName();
