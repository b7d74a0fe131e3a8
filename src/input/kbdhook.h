// kbdhook.h: the keyboard interrupt (INT 09h) and keyboard service (INT 16h) hooks.
#pragma once

#include "input/state.h"  // EnhancedKeyboard, SavedInt09, SavedInt16 are fields of input::g
#include "platform/machine.h"

// Detects the enhanced keyboard, installs both hooks and joins the exit chain.
void StartKeyboardHooks();

// The hooks themselves (installed by StartKeyboardHooks).
void KeyboardInterruptHook(pc::Regs& regs);
void KeyboardServiceHook(pc::Regs& regs);
