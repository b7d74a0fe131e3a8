// grstart.h: adapter detection, entering graphics, the screen measures and the way back to text.
#pragma once

#include <cstdint>
#include <string>

#include "picture/state.h"  // picture::g: GraphDriver, GraphMode, MaxX, ...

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
