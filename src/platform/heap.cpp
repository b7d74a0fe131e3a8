// heap.cpp: the DOS heap: blocks from a budget, none over 65520 bytes, none when it is spent.
#include "platform/heap.h"

#include <map>
#include <memory>

#include "platform/internal.h"
#include "platform/machine.h"

namespace pc {

namespace {

// The run-time library hands out memory in 8-byte units.
uint32_t Rounded(uint32_t size) {
    return (size + 7u) & ~7u;
}

struct Heap {
    uint32_t budget = 560 * 1024;
    uint32_t used = 0;
    std::map<void*, std::pair<std::unique_ptr<uint8_t[]>, uint32_t>> blocks;
};

Heap& H() {
    static Heap heap;
    return heap;
}

}  // namespace

namespace detail {
void HeapReset(uint32_t budget) {
    Heap& h = H();
    h.blocks.clear();
    h.used = 0;
    h.budget = budget;
}
}  // namespace detail

void* GetMem(uint32_t size) {
    Heap& h = H();
    if (size > kMaxBlock) return nullptr;
    const uint32_t need = Rounded(size == 0 ? 1 : size);
    if (need > h.budget - h.used) return nullptr;
    auto block = std::make_unique<uint8_t[]>(need);
    void* p = block.get();
    h.blocks.emplace(p, std::make_pair(std::move(block), need));
    h.used += need;
    return p;
}

void FreeMem(void* block) {
    if (!block) return;
    Heap& h = H();
    auto it = h.blocks.find(block);
    if (it == h.blocks.end()) RunError(204);  // invalid pointer operation
    h.used -= it->second.second;
    h.blocks.erase(it);
}

uint32_t MemAvail() {
    return H().budget - H().used;
}

uint32_t MaxAvail() {
    return H().budget - H().used;
}

}  // namespace pc
