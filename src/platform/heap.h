// heap.h: the DOS heap: a budget, blocks of at most 65520 bytes, no block when it is spent;
// and the owners that give a block back on every way out.
#pragma once

#include <cassert>
#include <concepts>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace pc {

constexpr uint32_t kMaxBlock = 65520;

// A block of `size` bytes, or null when the budget is spent or size is over 65520
// (the program's failure rule: give no block rather than end the program).
void* GetMem(uint32_t size);
// Gives a block back; null is ignored.
void FreeMem(void* block);
uint32_t MemAvail();
uint32_t MaxAvail();

// One heap block with one owner. It is given back when the owner goes, also when the program
// ends while it is held (the end unwinds through the owner). Empty when the heap refused it.
class HeapBlock {
public:
    HeapBlock() = default;
    explicit HeapBlock(uint32_t size) : data_(GetMem(size)) {}
    HeapBlock(HeapBlock&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}
    HeapBlock& operator=(HeapBlock&& other) {
        if (this != &other) {
            Reset();
            data_ = std::exchange(other.data_, nullptr);
        }
        return *this;
    }
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;
    ~HeapBlock() { Reset(); }

    explicit operator bool() const { return data_ != nullptr; }
    void* Get() const { return data_; }
    template <class T>
    T* As() const {
        return static_cast<T*>(data_);
    }
    void Reset() { FreeMem(std::exchange(data_, nullptr)); }
    // Lets go of the block without giving it back: its heap has gone with its machine.
    void Forget() { data_ = nullptr; }

private:
    void* data_ = nullptr;
};

// Room for `count` objects of T in one heap block (so at most 65520 bytes of them). Plain
// records are usable at once (zeroed); other objects are built one by one, each next to
// those already built (from either end), and the built ones are destroyed before the block
// is given back.
template <class T>
class HeapArray {
public:
    HeapArray() = default;
    explicit HeapArray(uint32_t count)
        : block_(count <= kMaxBlock / sizeof(T) ? HeapBlock(static_cast<uint32_t>(count * sizeof(T)))
                                                : HeapBlock()),
          count_(block_ ? count : 0) {
        if constexpr (std::is_trivial_v<T>) {
            first_ = 0;
            end_ = count_;
        }
    }
    HeapArray(HeapArray&& other) noexcept
        : block_(std::move(other.block_)),
          count_(std::exchange(other.count_, 0u)),
          first_(std::exchange(other.first_, 0u)),
          end_(std::exchange(other.end_, 0u)) {}
    HeapArray& operator=(HeapArray&& other) {
        if (this != &other) {
            Clear();
            block_ = std::move(other.block_);
            count_ = std::exchange(other.count_, 0u);
            first_ = std::exchange(other.first_, 0u);
            end_ = std::exchange(other.end_, 0u);
        }
        return *this;
    }
    ~HeapArray() { Clear(); }

    explicit operator bool() const { return static_cast<bool>(block_); }
    uint32_t Count() const { return count_; }
    T* Data() const { return block_.As<T>(); }
    // Object i of those built; any integer type, as the callers count in their records' own widths.
    template <std::integral I>
    T& operator[](I i) const {
        assert(Built(Index(i)));
        return Data()[Index(i)];
    }
    bool Built(uint32_t i) const { return i >= first_ && i < end_; }

    // Builds object i, which must be next to the ones built so far (or the first).
    template <std::integral I, class... Args>
    T& Build(I index, Args&&... args) {
        const uint32_t i = Index(index);
        assert(i < count_);
        if constexpr (std::is_trivial_v<T>) {
            return Data()[i] = T{std::forward<Args>(args)...};
        }
        assert(first_ == end_ || i + 1 == first_ || i == end_);
        T* made = ::new (static_cast<void*>(Data() + i)) T(std::forward<Args>(args)...);
        if (first_ == end_) {
            first_ = i;
            end_ = i + 1;
        } else if (i + 1 == first_) {
            first_ = i;
        } else {
            end_ = i + 1;
        }
        return *made;
    }

    // Destroys what was built and gives the block back.
    void Clear() {
        if constexpr (!std::is_trivially_destructible_v<T>)
            while (end_ > first_) Data()[--end_].~T();
        first_ = end_ = count_ = 0;
        block_.Reset();
    }

private:
    template <std::integral I>
    static uint32_t Index(I i) {
        if constexpr (std::is_signed_v<I>) assert(i >= 0);
        return static_cast<uint32_t>(i);
    }

    HeapBlock block_;
    uint32_t count_ = 0;
    uint32_t first_ = 0, end_ = 0;  // objects first_..end_-1 are built
};

}  // namespace pc
