// dirlist.h: the directory listing behind the file pick list: entries of one or more masks, four sort orders.
#pragma once

#include <cstdint>
#include <string>

#include "platform/heap.h"

// One directory entry as the list keeps it: 23 bytes, length-prefixed Name (8) and Ext (4),
// both blank-padded, then the packed time, the size and the attribute. The bytes are kept
// unaligned so that 2848 records fill one 64 KB block exactly.
struct DirEntry {
    uint8_t nameLen;
    char name[8];
    uint8_t extLen;
    char ext[4];
    uint8_t timeBytes[4];
    uint8_t sizeBytes[4];
    uint8_t attr;

    std::string Name() const;  // 8 characters, blanks included
    std::string Ext() const;   // 4 characters: the dot and the extension, blanks included
    int32_t Time() const;      // DOS packed date (high word) and time (low word)
    int32_t Size() const;
};
static_assert(sizeof(DirEntry) == 23, "a directory record is 23 bytes");

// Most entries a list holds, over all its masks (2848 x 23 = 65504 bytes).
constexpr uint16_t kMaxDirEntries = 2848;

// Sort kinds.
enum : uint8_t { kSortNone = 0, kSortName = 1, kSortExt = 2, kSortTime = 3, kSortSize = 4 };

class DirList {
public:
    DirList() = default;

    // Reads the directory for `mask`: one or more DOS search paths joined by "~" (at most 79
    // characters). The directory is read once, here; a second Init drops the first listing.
    void Init(const std::string& mask);
    bool Listed() const { return Valid; }
    // 0 for an empty mask; otherwise the number found, also when no array could be had.
    uint16_t EntryCount() const;
    // The first 12 characters of the mask (the pick list's title).
    std::string ShortMask() const;
    void SetFormat(uint8_t f) { Format = f; }
    // 1 name, 2 extension, 3 time, 4 size (any other value sorts by name).
    void Sort(uint8_t kind);
    // The display text of entry `index` (from 1) in the current format; empty outside 1..Count.
    std::string EntryText(int32_t index) const;

    std::string Mask;
    int16_t MaskCount = 0;
    uint16_t Count = 0;
    pc::HeapArray<DirEntry> Entries;  // room for the entries counted, from the machine's heap
    bool Valid = false;
    uint8_t Format = 0;  // 0 name.ext, 1 extensions in a column, 2 right-aligned, 3 name only
    uint8_t SortKind = kSortNone;

private:
    void Release();
};

// The start routine of the directory lister (nothing to set up: each Sort chooses its
// comparison; kept so the start order reads as a list).
void StartDirList();
