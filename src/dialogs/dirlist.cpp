// dirlist.cpp: the directory listing: a counting pass, one block, a filling pass, and the quicksort.
#include "dialogs/dirlist.h"

#include <cstring>

#include "dosutil/dosutil.h"
#include "platform/dos.h"
#include "platform/heap.h"

namespace {

using Before = bool (*)(const DirEntry& a, const DirEntry& b);

// Key of a record as the sorts see it: Name then Ext, or Ext then Name, 12 characters.
int CompareKeys(const char* a1, size_t n1, const char* a2, size_t n2, const char* b1, const char* b2) {
    for (size_t i = 0; i < n1; ++i) {
        unsigned char ca = static_cast<unsigned char>(a1[i]), cb = static_cast<unsigned char>(b1[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    for (size_t i = 0; i < n2; ++i) {
        unsigned char ca = static_cast<unsigned char>(a2[i]), cb = static_cast<unsigned char>(b2[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

bool ByName(const DirEntry& a, const DirEntry& b) {
    return CompareKeys(a.name, 8, a.ext, 4, b.name, b.ext) < 0;
}
bool ByExt(const DirEntry& a, const DirEntry& b) {
    return CompareKeys(a.ext, 4, a.name, 8, b.ext, b.name) < 0;
}
bool ByTime(const DirEntry& a, const DirEntry& b) {
    return a.Time() < b.Time();
}
bool BySize(const DirEntry& a, const DirEntry& b) {
    return a.Size() < b.Size();
}

// The comparison for a sort kind; any kind but extension, time and size sorts by name.
Before ComparisonFor(uint8_t kind) {
    switch (kind) {
        case kSortExt:
            return ByExt;
        case kSortTime:
            return ByTime;
        case kSortSize:
            return BySize;
        default:
            return ByName;
    }
}

// Mask k of a "~"-joined list: the first is the text before any "~" (all of it when there is
// none); the others are the fields between the separators.
std::string MaskPart(const std::string& masks, int k) {
    std::string part = k == 1 ? BeforeFirst(masks, '~') : Field(masks, '~', k);
    return part.substr(0, 79);
}

void PutInt32(uint8_t* bytes, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t GetInt32(const uint8_t* bytes) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes[i];
    return static_cast<int32_t>(v);
}

// Stores s, cut to `max` and padded with blanks to `max`, with its length byte.
void PutPadded(uint8_t& len, char* chars, const std::string& s, size_t max) {
    std::string padded = PadRight(s.substr(0, max), static_cast<int>(max));
    std::memcpy(chars, padded.data(), max);
    len = static_cast<uint8_t>(max);
}

void Fill(DirEntry& e, const pc::SearchRec& rec) {
    const std::string& full = rec.name;
    size_t dot = full.rfind('.');
    std::string name = dot == std::string::npos ? full : full.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : full.substr(dot);
    PutPadded(e.extLen, e.ext, ext, 4);
    PutPadded(e.nameLen, e.name, name, 8);
    PutInt32(e.timeBytes, rec.time);
    PutInt32(e.sizeBytes, rec.size);
    e.attr = rec.attr;
}

// The quicksort of records L..R (0-based here) by `before`; the pivot is a copy.
void QuickSort(DirEntry* e, int L, int R, Before before) {
    int i = L, j = R;
    const DirEntry pivot = e[(L + R) / 2];
    do {
        while (before(e[i], pivot)) ++i;
        while (before(pivot, e[j])) --j;
        if (i <= j) {
            const DirEntry t = e[i];
            e[i] = e[j];
            e[j] = t;
            ++i;
            --j;
        }
    } while (i <= j);
    if (L < j) QuickSort(e, L, j, before);
    if (i < R) QuickSort(e, i, R, before);
}

}  // namespace

std::string DirEntry::Name() const {
    return std::string(name, nameLen <= 8 ? nameLen : 8);
}
std::string DirEntry::Ext() const {
    return std::string(ext, extLen <= 4 ? extLen : 4);
}
int32_t DirEntry::Time() const {
    return GetInt32(timeBytes);
}
int32_t DirEntry::Size() const {
    return GetInt32(sizeBytes);
}

void StartDirList() {
    // Nothing to set up: each Sort picks its comparison.
}

void DirList::Release() {
    Entries.Clear();
}

void DirList::Init(const std::string& mask) {
    Release();
    Count = 0;
    Format = 0;
    SortKind = kSortNone;
    Mask = mask.substr(0, 79);

    Valid = false;
    MaskCount = static_cast<int16_t>(CountChar(Mask, '~') + 1);

    // Counting pass: the block is allocated once, at its final size.
    for (int k = 1; k <= MaskCount; ++k) {
        std::string path = MaskPart(Mask, k);
        pc::SearchRec rec;
        uint16_t err = pc::FindFirst(path, pc::kAttrAnyFile, rec);
        while (err == pc::kDosOk && Count < kMaxDirEntries) {
            ++Count;
            err = pc::FindNext(rec);
        }
        pc::FindClose(rec);
    }
    if (Count == 0) return;

    const uint16_t counted = Count;
    Entries = pc::HeapArray<DirEntry>(counted);
    if (!Entries) return;
    Valid = true;
    Count = 0;

    // Filling pass: the directory may have grown since the count; the block may not.
    for (int k = 1; k <= MaskCount; ++k) {
        std::string path = MaskPart(Mask, k);
        pc::SearchRec rec;
        uint16_t err = pc::FindFirst(path, pc::kAttrAnyFile, rec);
        while (err == pc::kDosOk && Count < kMaxDirEntries && Count < counted) {
            Fill(Entries[Count], rec);
            ++Count;
            err = pc::FindNext(rec);
        }
        pc::FindClose(rec);
    }
}

uint16_t DirList::EntryCount() const {
    return Mask.empty() ? 0 : Count;
}

std::string DirList::ShortMask() const {
    return Mask.substr(0, 12);
}

void DirList::Sort(uint8_t kind) {
    if (Count == 0 || kind == SortKind) return;
    SortKind = kind;
    // A count without an array (no memory) has nothing to sort.
    if (Valid && Entries) QuickSort(Entries.Data(), 0, Count - 1, ComparisonFor(kind));
}

std::string DirList::EntryText(int32_t index) const {
    if (Mask.empty() || !Valid || index < 1 || index > Count) return std::string();
    const DirEntry& e = Entries[index - 1];
    switch (Format) {
        case 0:
            return TrimRight(e.Name()) + e.Ext();
        case 1:
            return TrimRight(e.Name() + e.Ext());
        case 2:
            return PadLeft(TrimRight(e.Name()) + TrimRight(e.Ext()), 12);
        case 3:
            return TrimRight(e.Name());
        default:
            return std::string();
    }
}
