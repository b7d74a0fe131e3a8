// heap.h: the DOS heap: a budget, blocks of at most 65520 bytes, no block when it is spent.
#pragma once

#include <cstdint>

namespace pc {

constexpr uint32_t kMaxBlock = 65520;

// A block of `size` bytes, or null when the budget is spent or size is over 65520
// (the program's failure rule: give no block rather than end the program).
void* GetMem(uint32_t size);
// Gives a block back; null is ignored.
void FreeMem(void* block);
uint32_t MemAvail();
uint32_t MaxAvail();

}  // namespace pc
