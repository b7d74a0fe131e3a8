// kbdhook.h: the keyboard interrupt (INT 09h) and keyboard service (INT 16h) hooks.
#pragma once

#include "platform/machine.h"

// The BIOS offers the enhanced keyboard functions 10h and 11h.
extern bool EnhancedKeyboard;
// The vectors found at start, given back at exit.
extern pc::Vector SavedInt09, SavedInt16;

// Detects the enhanced keyboard, installs both hooks and joins the exit chain.
void StartKeyboardHooks();

// The hooks themselves (installed by StartKeyboardHooks).
void KeyboardInterruptHook(pc::Regs& regs);
void KeyboardServiceHook(pc::Regs& regs);
