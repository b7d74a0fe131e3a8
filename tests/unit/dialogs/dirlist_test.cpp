// dirlist_test.cpp: the directory listing over the machine's DOS search: masks, the limit,
// memory refusal, the four sorts with their blank padding and the four display formats.
#include "dialogs/dirlist.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "support/model_fixture.h"

namespace fs = std::filesystem;

namespace {

// A fresh machine whose current directory is an empty temporary folder.
class DirListTest : public modeltest::MachineTest {
protected:
    void SetUp() override { Boot(); }

    void Boot(uint32_t heapBytes = 560 * 1024) {
        heapBytes_ = heapBytes;
        BootMachine();
        StartDirList();
    }
    void Configure(pc::Config& config) override { config.heapBytes = heapBytes_; }

    // A file of `size` bytes, `age` days old (bigger age: older).
    void Make(const std::string& name, size_t size = 1, int age = 0) {
        fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << std::string(size, 'x');
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(24 * (age + 1)));
    }

    std::vector<std::string> Texts(const DirList& d) {
        std::vector<std::string> v;
        for (int i = 1; i <= d.EntryCount(); ++i) v.push_back(d.EntryText(i));
        return v;
    }

    uint32_t heapBytes_ = 0;
};

using Names = std::vector<std::string>;

TEST_F(DirListTest, MasksAreListedInTheirOrderAndOverlapsTwice) {
    Make("B.PZF");
    Make("A.PCX");
    Make("C.PCX");
    DirList d;
    d.Init("*.PZF~*.PCX~A.PCX");
    EXPECT_EQ(d.MaskCount, 3);
    ASSERT_TRUE(d.Listed());
    ASSERT_EQ(d.EntryCount(), 4);
    // Before sorting: the first mask's match first, then the second's, then the third's.
    EXPECT_EQ(d.EntryText(1), "B.PZF");
    Names second = {d.EntryText(2), d.EntryText(3)};
    std::sort(second.begin(), second.end());
    EXPECT_EQ(second, (Names{"A.PCX", "C.PCX"}));
    EXPECT_EQ(d.EntryText(4), "A.PCX");
    // A file matched twice stays twice after sorting.
    d.Sort(kSortName);
    EXPECT_EQ(Texts(d), (Names{"A.PCX", "A.PCX", "B.PZF", "C.PCX"}));
}

TEST_F(DirListTest, NamesAreUpperCaseAndDirectoriesAreListedLikeFiles) {
    Make("lower.pcx");
    fs::create_directory(dir_ / "PICS.PCX");
    DirList d;
    d.Init("*.PCX");
    d.Sort(kSortName);
    EXPECT_EQ(Texts(d), (Names{"LOWER.PCX", "PICS.PCX"}));
}

TEST_F(DirListTest, LongHostNameAppearsThroughItsShortAlias) {
    Make("Holiday photo 2024.pcx", 300);
    DirList d;
    d.Init("*.PCX");
    ASSERT_EQ(d.EntryCount(), 1);
    std::string alias = d.EntryText(1);
    EXPECT_TRUE(pc::WildcardMatch("????????.PCX", alias)) << alias;
    EXPECT_EQ(alias.find(' '), std::string::npos) << alias;
    EXPECT_EQ(d.Entries[0].Size(), 300);
    // The alias is a name DOS opens.
    pc::FileHandle h = -1;
    ASSERT_EQ(pc::DosOpen(alias, pc::OpenMode::Read, h), pc::kDosOk);
    uint32_t size = 0;
    pc::DosFileSize(h, size);
    EXPECT_EQ(size, 300u);
    pc::DosClose(h);
}

TEST_F(DirListTest, NothingListedForEmptyMaskNoMatchOrBadPath) {
    Make("A.PCX");
    for (const char* mask : {"", "*.GIF", "NOWHERE\\*.PCX", "Q:\\*.PCX"}) {
        SCOPED_TRACE(mask);
        DirList d;
        d.Init(mask);
        EXPECT_FALSE(d.Listed());
        EXPECT_EQ(d.EntryCount(), 0);
        EXPECT_EQ(d.EntryText(1), "");
        d.Sort(kSortSize);
        EXPECT_EQ(d.SortKind, kSortNone);  // an empty list is not sorted, nor marked
    }
}

TEST_F(DirListTest, IndexOutsideTheListGivesEmptyText) {
    Make("A.PCX");
    Make("B.PCX");
    DirList d;
    d.Init("*.PCX");
    for (int32_t i : {-1, 0, 3, 65537}) EXPECT_EQ(d.EntryText(i), "") << i;
    EXPECT_NE(d.EntryText(2), "");
}

TEST_F(DirListTest, ShortMaskIsTheFirstTwelveCharacters) {
    DirList d;
    d.Init("*.PCX");
    EXPECT_EQ(d.ShortMask(), "*.PCX");
    d.Init("PICTURES\\*.PCX~*.PZF");
    EXPECT_EQ(d.ShortMask(), "PICTURES\\*.P");
}

TEST_F(DirListTest, EveryDisplayFormat) {
    Make("PIC.PCX");
    Make("ABCDEFGH.P");
    Make("README");
    DirList d;
    d.Init("*.*");
    d.Sort(kSortName);
    ASSERT_EQ(d.EntryCount(), 3);
    struct Case {
        uint8_t format;
        Names texts;  // ABCDEFGH.P, PIC.PCX, README
    };
    const Case cases[] = {
        {0, {"ABCDEFGH.P  ", "PIC.PCX", "README    "}},
        {1, {"ABCDEFGH.P", "PIC     .PCX", "README"}},
        {2, {"  ABCDEFGH.P", "     PIC.PCX", "      README"}},
        {3, {"ABCDEFGH", "PIC", "README"}},
    };
    for (const Case& c : cases) {
        d.SetFormat(c.format);
        EXPECT_EQ(Texts(d), c.texts) << "format " << int(c.format);
    }
}

TEST_F(DirListTest, SortsByEachKeyWithBlankPadding) {
    // name, size, age in days
    Make("ABC.PCX", 40, 1);
    Make("AB.PCX", 10, 3);
    Make("AB", 30, 2);
    Make("ABC.P", 20, 4);
    Make("B.A", 50, 0);
    DirList d;
    d.Init("*.*");
    d.SetFormat(0);
    struct Case {
        uint8_t kind;
        Names order;
    };
    const Case cases[] = {
        // a shorter name first, a name without extension before the same name with one
        {kSortName, {"AB    ", "AB.PCX", "ABC.P  ", "ABC.PCX", "B.A  "}},
        // no extension first, then by extension, then by name
        {kSortExt, {"AB    ", "B.A  ", "ABC.P  ", "AB.PCX", "ABC.PCX"}},
        {kSortTime, {"ABC.P  ", "AB.PCX", "AB    ", "ABC.PCX", "B.A  "}},
        {kSortSize, {"AB.PCX", "ABC.P  ", "AB    ", "ABC.PCX", "B.A  "}},
        {9, {"AB    ", "AB.PCX", "ABC.P  ", "ABC.PCX", "B.A  "}},  // unknown kinds sort by name
    };
    for (const Case& c : cases) {
        d.Sort(c.kind);
        EXPECT_EQ(d.SortKind, c.kind);
        EXPECT_EQ(Texts(d), c.order) << "kind " << int(c.kind);
    }
}

TEST_F(DirListTest, TimeThenNameSortsTwiceAndEqualKeysKeepBothEntries) {
    Make("C.PCX", 7, 0);
    Make("A.PCX", 7, 2);
    Make("B.PCX", 9, 1);
    DirList d;
    d.Init("*.PCX");
    d.Sort(kSortTime);
    EXPECT_EQ(Texts(d), (Names{"A.PCX", "B.PCX", "C.PCX"}));
    d.Sort(kSortSize);
    // Equal sizes have no order between them, but both are there, before the larger one.
    Names bySize = Texts(d);
    EXPECT_EQ(bySize[2], "B.PCX");
    std::sort(bySize.begin(), bySize.begin() + 2);
    EXPECT_EQ(bySize, (Names{"A.PCX", "C.PCX", "B.PCX"}));
    d.Sort(kSortName);
    EXPECT_EQ(Texts(d), (Names{"A.PCX", "B.PCX", "C.PCX"}));
}

TEST_F(DirListTest, EqualKeysEndWhereTheMiddlePivotPartitioningLeavesThem) {
    // The player sees the order the partitioning leaves equal sizes in; a stable or another
    // quicksort lists them differently. Each case starts from the list sorted by name.
    struct Case {
        std::vector<size_t> sizes;  // of A.PCX, B.PCX, ...
        Names bySize;
    };
    const Case cases[] = {
        {{5, 5, 5, 5, 5}, {"D.PCX", "E.PCX", "C.PCX", "A.PCX", "B.PCX"}},
        {{2, 1, 2, 1, 2, 1}, {"D.PCX", "B.PCX", "F.PCX", "E.PCX", "A.PCX", "C.PCX"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (size_t i = 0; i < c.sizes.size(); ++i)
            Make(std::string(1, static_cast<char>('A' + i)) + ".PCX", c.sizes[i]);
        DirList d;
        d.Init("*.PCX");
        d.Sort(kSortName);
        d.Sort(kSortSize);
        EXPECT_EQ(Texts(d), c.bySize);
    }
}

TEST_F(DirListTest, SortingAgainInTheSameOrderLeavesTheArrayAlone) {
    Make("A.PCX", 1, 0);
    Make("B.PCX", 2, 1);
    DirList d;
    d.Init("*.PCX");
    d.Sort(kSortName);
    // Disturb the array behind the list's back: a sort of the kind in force must not touch it.
    std::swap(d.Entries[0], d.Entries[1]);
    d.Sort(kSortName);
    EXPECT_EQ(Texts(d), (Names{"B.PCX", "A.PCX"}));
    d.Sort(kSortTime);
    EXPECT_EQ(Texts(d), (Names{"B.PCX", "A.PCX"}));  // B is the older
    d.Sort(kSortName);
    EXPECT_EQ(Texts(d), (Names{"A.PCX", "B.PCX"}));
}

TEST_F(DirListTest, MoreThanTheLimitListsTheFirst2848) {
    for (int i = 0; i < kMaxDirEntries + 52; ++i) Make("F" + std::to_string(i) + ".PCX", 0);
    Make("OTHER.PZF");
    DirList d;
    d.Init("*.PCX~*.PZF");  // the limit is over all masks together
    ASSERT_TRUE(d.Listed());
    EXPECT_EQ(d.EntryCount(), kMaxDirEntries);
    EXPECT_NE(d.EntryText(kMaxDirEntries), "");
    EXPECT_EQ(d.EntryText(kMaxDirEntries + 1), "");
    for (int i = 1; i <= kMaxDirEntries; ++i) ASSERT_NE(d.EntryText(i), "OTHER.PZF");
    d.Sort(kSortName);
    EXPECT_EQ(d.EntryText(1), "F0.PCX");
}

TEST_F(DirListTest, NoMemoryForTheArrayKeepsTheCountButListsNothing) {
    for (const char* n : {"A.PCX", "B.PCX", "C.PCX"}) Make(n);
    // Spend the heap so that the 69-byte array cannot be had.
    std::vector<void*> spent;
    while (void* p = pc::GetMem(64)) spent.push_back(p);
    while (void* p = pc::GetMem(1)) spent.push_back(p);
    DirList d;
    d.Init("*.PCX");
    EXPECT_FALSE(d.Listed());
    EXPECT_EQ(d.EntryCount(), 3);
    EXPECT_EQ(d.EntryText(1), "");
    d.Sort(kSortName);  // nothing to sort, nothing to crash on
    EXPECT_EQ(d.EntryText(1), "");
    for (void* p : spent) pc::FreeMem(p);
    // With memory again, a new listing works.
    d.Init("*.PCX");
    EXPECT_TRUE(d.Listed());
    EXPECT_EQ(d.EntryCount(), 3);
}

}  // namespace
