// dos_test.cpp: DOS names over host files: matching, case, aliases, blanks, searches, handles, stamps.
#include "platform/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

// The loop ends on whatever is not kDosOk, so a folder that does not exist and one with no match
// both give an empty list. Tests that must tell them apart call FindFirst themselves. The names
// come in search order, without their folder.
std::vector<std::string> Find(const std::string& mask, uint8_t attr = pc::kAttrArchive) {
    std::vector<std::string> names;
    pc::SearchRec rec;
    for (uint16_t e = pc::FindFirst(mask, attr, rec); e == pc::kDosOk; e = pc::FindNext(rec))
        names.push_back(rec.name);
    return names;
}

std::string ReadAll(const std::string& name) {
    pc::FileHandle h;
    if (pc::DosOpen(name, pc::OpenMode::Read, h) != pc::kDosOk) return "<none>";
    std::string out;
    char buf[100];
    uint16_t done = 0;
    do {
        pc::DosRead(h, buf, sizeof buf, done);
        out.append(buf, done);
    } while (done > 0);
    pc::DosClose(h);
    return out;
}

// Gives the first error met, and closes the handle even when the write failed. The length is cut
// to 16 bits, so the bytes must number no more than 65535.
uint16_t WriteAll(const std::string& name, const std::string& bytes) {
    pc::FileHandle h;
    uint16_t e = pc::DosCreate(name, h);
    if (e) return e;
    uint16_t done;
    e = pc::DosWrite(h, bytes.data(), static_cast<uint16_t>(bytes.size()), done);
    pc::DosClose(h);
    return e;
}

TEST(DosNames, WildcardMatchTable) {
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    };
    // The results are those of a mask spread over 8 + 3 places: "*" fills the rest of its part
    // with "?", whatever follows it there is ignored, and "?" also matches the blank after a short
    // name. So "P*X.PCX" is P and seven "?", which takes PQ.PCX, and "PIC?.*" takes PIC.PCX but
    // not PIC12.PCX. "*" alone has a blank extension and matches only names without one.
    const Case cases[] = {
        {"*.PCX", "PIC.PCX", true},    {"*.PCX", "pic.pcx", true},  {"*.PCX", "PIC.PZF", false},
        {"*.*", "README", true},       {"*.*", "A.B", true},        {"*", "README", true},
        {"*", "PIC.PCX", false},       {"*.", "README", true},      {"*.", "PIC.PCX", false},
        {"PIC?.*", "PIC1.PCX", true},  {"PIC?.*", "PIC.PCX", true}, {"PIC?.*", "PIC12.PCX", false},
        {"?????.PCX", "AB.PCX", true}, {"P*X.PCX", "PQ.PCX", true}, {"*.P?X", "A.PCX", true},
        {"*.P?X", "A.PZF", false},     {"A*.*", "B.PCX", false},    {"LONGNAMES.PCX", "LONGNAME.PCX", true},
        {"*.PC", "A.PCX", false},      {"*.PC?", "A.PC", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pc::WildcardMatch(c.mask, c.name), c.match) << c.mask << " vs " << c.name;
}

TEST(DosNames, PackedDateAndTimeTable) {
    struct Case {
        uint16_t y;
        uint8_t mo, d, h, mi, s;
        uint32_t packed;
    };
    // From the top: seven bits of year since 1980, four of month, five of day, five of hour, six
    // of minute and five of seconds halved. The first row is year 0, month 1 << 21 and day 1 <<
    // 16, or 00210000h; 2107 is the last year, 127. A second of 59 is stored as 29 and comes back
    // as 58.
    const Case cases[] = {
        {1980, 1, 1, 0, 0, 0, 0x00210000},
        {1996, 6, 15, 12, 0, 0, (16u << 25) | (6u << 21) | (15u << 16) | (12u << 11)},
        {2023, 12, 31, 23, 59, 58, (43u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u},
        {2107, 12, 31, 23, 59, 59, (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc::PackTime(c.y, c.mo, c.d, c.h, c.mi, c.s), c.packed) << c.y;
        uint16_t y;
        uint8_t mo, d, h, mi, s;
        pc::UnpackTime(c.packed, y, mo, d, h, mi, s);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(mo, c.mo);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(mi, c.mi);
        EXPECT_EQ(s, c.s & ~1);  // two-second steps
    }
    // A year before 1980 does not wrap round; the whole stamp becomes 1 January 1980, midnight.
    EXPECT_EQ(pc::PackTime(1970, 5, 5, 5, 5, 5), 0x00210000u);  // before DOS began
}

TEST(DosFiles, NamesAreCaseInsensitiveAndBlanksBeforeTheStopDoNotCount) {
    TestMachine m;
    m.WriteFile("pic.pcx", "lower");
    // The folders mix their case so that "SUB" and "sub\\deep" have to be found without regard to
    // it, just as the file is.
    std::filesystem::create_directories(m.Dir() + "/sub/Deep");
    // Two rules besides case: blanks that pad a name out to eight places, or trail it, are
    // dropped, and ".." at the root stays at the root, so "..\\PIC.PCX" is still the file itself.
    for (const char* name :
         {"PIC.PCX", "pic.pcx", "Pic.Pcx", "C:\\PIC.PCX", "c:/pic.pcx", "PIC     .PCX", "PIC.PCX  ",
          "\\PIC.PCX", "SUB\\..\\PIC.PCX", "..\\PIC.PCX", "sub\\deep\\..\\..\\pic.pcx"})
        EXPECT_EQ(ReadAll(name), "lower") << name;
    EXPECT_EQ(ReadAll("PIC.PC"), "<none>");
    EXPECT_EQ(ReadAll("PIC"), "<none>");
    EXPECT_EQ(ReadAll("NOSUB\\..\\PIC.PCX"), "<none>");  // every directory on the way must exist
}

TEST(DosFiles, CreatingAnExistingNameInAnotherCaseReplacesThatFile) {
    TestMachine m;
    m.WriteFile("pic.pzf", "old contents");
    ASSERT_EQ(WriteAll("PIC.PZF", "new"), pc::kDosOk);
    EXPECT_EQ(m.ReadFile("pic.pzf"), "new");
    // The existing host file keeps its lower-case name. On a host that tells case apart, a second
    // file PIC.PZF would leave two files for one DOS name.
    EXPECT_FALSE(std::filesystem::exists(m.Dir() + "/PIC.PZF"));
    ASSERT_EQ(WriteAll("fresh.pzf", "made"), pc::kDosOk);
    EXPECT_EQ(m.ReadFile("FRESH.PZF"), "made");  // DOS names its new files in upper case
}

// The DOS name each host file shows as, host name to DOS name.
std::map<std::string, std::string> DosNames(const TestMachine& m) {
    std::map<std::string, std::string> byHost;
    // Hidden is asked for so that host names starting with a dot are listed too; directories are
    // not asked for and stay out.
    for (const std::string& dos : Find("*.*", pc::kAttrHidden)) {
        const std::string path = pc::HostPathOf(dos);
        // The host path is the machine's folder, a slash and the name, so cutting the folder's
        // length plus one leaves the bare host name.
        byHost[path.substr(m.Dir().size() + 1)] = dos;
    }
    return byHost;
}

TEST(DosFiles, LongHostNamesAppearAsAliasesMadeFromTheirOwnName) {
    TestMachine m;
    struct Case {
        const char* host;
        const char* shape;  // the alias: two letters of the name, "~", five of its hash
    };
    // Letters outside ASCII and inner dots are dropped before the first two letters are taken:
    // "a.b.c" gives AB. With one letter left, or none, which gives "_", the hash runs to six
    // places, so the name part still fills all eight. "photo.jpeg" needs an alias for its
    // four-letter extension alone.
    const Case cases[] = {
        {"Mountain Lake.pcx", "MO~?????.PCX"}, {"mountainpeak.pcx", "MO~?????.PCX"},
        {"photo.jpeg", "PH~?????.JPE"},        {"a.b.c", "AB~?????.C"},
        {".hidden file", "HI~?????"},          {"\xC3\xA9t\xC3\xA9.pcx", "T~??????.PCX"},
        {"\xC3\xA9.pcx", "_~??????.PCX"},
    };
    // Each file holds its own host name, so reading through an alias tells exactly which file it
    // led to.
    for (const Case& c : cases) m.WriteFile(c.host, c.host);
    m.WriteFile("SHORT.PCX", "short");
    const std::map<std::string, std::string> names = DosNames(m);
    EXPECT_EQ(names.at("SHORT.PCX"), "SHORT.PCX");
    std::set<std::string> distinct;
    for (const Case& c : cases) {
        const std::string& alias = names.at(c.host);
        // The length is compared as well because "?" also matches a blank: the mask alone would
        // pass an alias with a shorter hash.
        EXPECT_TRUE(pc::WildcardMatch(c.shape, alias) && alias.size() == std::string(c.shape).size())
            << c.host << " shows as " << alias;
        EXPECT_EQ(ReadAll(alias), c.host);
        distinct.insert(alias);
    }
    EXPECT_EQ(distinct.size(), std::size(cases));
    EXPECT_EQ(ReadAll("MOUNTAINPEAK.PCX"), "<none>");  // DOS cuts the name to MOUNTAIN.PCX
    // Saves made under an alias stay paired with their picture from one version to the next.
    EXPECT_EQ(names.at("Mountain Lake.pcx"), "MO~51UE6.PCX");
}

TEST(DosFiles, AnAliasDependsOnItsNameAloneWhateverElseTheFolderHolds) {
    // Each step changes the folder; every long name keeps the alias it had alone in it.
    const char* const pictures[] = {"Holiday photo B.pcx", "Holiday photo C.pcx"};
    // Each picture gets a machine to itself here, so the alias noted is the one it has with no
    // neighbour at all.
    std::map<std::string, std::string> alone;
    for (const char* p : pictures) {
        TestMachine m;
        m.WriteFile(p, p);
        alone[p] = DosNames(m).at(p);
    }
    TestMachine m;
    for (const char* p : pictures) m.WriteFile(p, p);
    // The steps run in this order on one folder and add up: the files named HOLIDA~1.PCX and
    // HOLIDA~2.PCX are still there when the 300 others arrive.
    const std::function<void()> steps[] = {
        [&] { m.WriteFile("Holiday photo A.pcx", "A"); },   // sorts before both
        [&] { m.WriteFile("HOLIDA~1.PCX", "converter"); },  // the converter's names for a clash
        [&] { m.WriteFile("HOLIDA~2.PCX", "converter"); },
        [&] { std::filesystem::remove(m.Dir() + "/Holiday photo A.pcx"); },
        [&] {
            for (int i = 0; i < 300; ++i) m.WriteFile("Holiday photo " + std::to_string(i) + ".pcx", "x");
        },
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i]();
        const std::map<std::string, std::string> names = DosNames(m);
        for (const char* p : pictures) {
            EXPECT_EQ(names.at(p), alone[p]) << p << " after step " << i;
            EXPECT_EQ(ReadAll(alone[p]), p) << "after step " << i;
        }
        // Before step 1 has made the real file, HOLIDA~1.PCX must open nothing, which shows that
        // numbered names no longer stand for long ones. From then on it must open the real file,
        // not a picture.
        EXPECT_EQ(ReadAll("HOLIDA~1.PCX"), i >= 1 ? "converter" : "<none>");
    }
}

TEST(DosFiles, ARealShortNameIsNeverGivenToAnotherFile) {
    TestMachine m;
    m.WriteFile("Holiday photo C.pcx", "long");
    const std::string alias = DosNames(m).at("Holiday photo C.pcx");
    // A file whose real name is that alias arrives: it keeps its name, and the long name
    // takes another alias of its own.
    m.WriteFile(alias, "short");
    const std::map<std::string, std::string> names = DosNames(m);
    EXPECT_EQ(names.at(alias), alias);
    EXPECT_EQ(ReadAll(alias), "short");
    const std::string moved = names.at("Holiday photo C.pcx");
    EXPECT_NE(moved, alias);
    // The new alias keeps the letters and the shape and differs in the hash part only.
    EXPECT_TRUE(pc::WildcardMatch("HO~?????.PCX", moved)) << moved;
    EXPECT_EQ(ReadAll(moved), "long");
}

// Saves made when a long name's alias was numbered among the folder's long names carry that
// alias; it is worked out again over the folder as it is: the first number no 8.3 name of the
// folder and no long name before it (in host order) had taken, of the name's own extension.
TEST(DosFiles, TheFormerNumberedAliasOfALongNameIsWorkedOutOverTheFolder) {
    struct Case {
        const char* what;
        std::vector<std::string> folder;
        // The keys are host names; the test looks up the alias each has now and asks FormerAlias
        // with that.
        std::map<std::string, std::string> former;  // host name -> former alias ("" for none)
    };
    std::vector<std::string> eleven;
    std::map<std::string, std::string> elevenAliases;
    // The leading zero keeps host order the same as number order. Without it "Holiday photo 10"
    // would sort before "Holiday photo 2" and the numbers expected below would shift.
    for (int i = 1; i <= 11; ++i) {
        const std::string name =
            "Holiday photo " + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".pcx";
        eleven.push_back(name);
        // The name part holds eight places: HOLIDA~9 uses six letters and one digit, so from ten
        // on a letter goes, as in HOLID~10.
        elevenAliases[name] =
            i < 10 ? "HOLIDA~" + std::to_string(i) + ".PCX" : "HOLID~" + std::to_string(i) + ".PCX";
    }
    // In the first row HOLIDA~1.PCX is a real file, so photo A starts at 2. HOLIDA~3.PZF has
    // another extension and does not stop photo B from taking 3, which leaves 4 for photo C. The
    // .jpg counts within its own extension and gets 1.
    const Case cases[] = {
        {"real 8.3 names of the extension take numbers, those of others and other extensions do not",
         {"Holiday photo A.pcx", "Holiday photo B.pcx", "Holiday photo C.pcx", "HOLIDA~1.PCX", "HOLIDA~3.PZF",
          "HOLIDAYP.PCX", "Holiday photo.jpg"},
         {{"Holiday photo A.pcx", "HOLIDA~2.PCX"},
          {"Holiday photo B.pcx", "HOLIDA~3.PCX"},
          {"Holiday photo C.pcx", "HOLIDA~4.PCX"},
          {"Holiday photo.jpg", "HOLIDA~1.JPG"},
          {"HOLIDA~1.PCX", ""},
          {"HOLIDAYP.PCX", ""}}},
        {"a tenth long name of a stem gives up a letter for its number", eleven, elevenAliases},
        {"odd names",
         {"a.b.c", ".hidden file", "\xC3\xA9.pcx", "photo.jpeg", "PIC.PCX", "pic.pcx"},
         {{"a.b.c", "AB~1.C"},
          {".hidden file", "HIDDEN~1"},
          {"\xC3\xA9.pcx", "_~1.PCX"},
          {"photo.jpeg", "PHOTO~1.JPE"},
          {"pic.pcx", ""}}},  // an 8.3 name in another case: no long name, never given a former alias
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine m;
        for (const std::string& name : c.folder) m.WriteFile(name, name);
        const std::map<std::string, std::string> names = DosNames(m);
        for (const auto& [host, former] : c.former) {
            EXPECT_EQ(pc::FormerAlias(names.at(host)), former) << host;
            // A drive given with the name is put back in front as it was typed, but a file with no
            // former alias gives an empty string, not a bare "c:".
            EXPECT_EQ(pc::FormerAlias("c:" + names.at(host)), former.empty() ? "" : "c:" + former) << host;
        }
    }
    TestMachine m;
    std::filesystem::create_directory(m.Dir() + "/Sub");
    m.WriteFile("Sub/Holiday photo C.pcx", "C");
    // The search gives the name without its folder, so the folder has to be put in front again for
    // the calls below.
    const std::string alias = Find("SUB\\*.PCX").at(0);
    EXPECT_EQ(pc::FormerAlias("sub\\" + alias), "sub\\HOLIDA~1.PCX") << "the folder part is kept";
    EXPECT_EQ(pc::FormerAlias("SUB\\HOLIDA~1.PCX"), "") << "a file that is not there had no alias";
}

// Ten thousand long names: each gets an alias of its own, and listing the folder and the file
// accesses of a load and a save stay quick (once, each access rebuilt every alias and took
// seconds).
TEST(DosFiles, AFolderOfTenThousandLongNamesIsListedAndOpenedQuickly) {
    TestMachine m;
    m.WriteFile("Holiday photo mine.pcx", "mine");
    // The alias is noted while the file is alone in the folder; the reads below still use it among
    // ten thousand others, which works only because an alias does not depend on its neighbours.
    const std::string mine = Find("*.PCX").at(0);
    constexpr int kNames = 10000;
    for (int i = 0; i < kNames; ++i) {
        // The unnamed stream makes an empty file and closes it at the end of the statement, so the
        // loop does not run out of host file handles.
        std::ofstream(m.Dir() + "/Holiday photo " + std::to_string(i) + ".pcx");
    }
    // The clock starts after the files are made, so only the listing and the DOS calls count.
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> listed = Find("*.PCX");
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), size_t{kNames + 1});
    // The save takes the alias's name part with another extension: picture and save are paired by
    // those eight characters.
    const std::string save = mine.substr(0, mine.find('.')) + ".PZF";
    for (int round = 0; round < 5; ++round) {  // a load and a save touch the folder about this often
        EXPECT_EQ(ReadAll(mine), "mine");
        EXPECT_EQ(WriteAll(save.substr(0, save.find('.')) + ".$$$", "record"), pc::kDosOk);
        // From the second round on the save is already there, so the rename also goes through
        // replacing a file.
        EXPECT_EQ(pc::DosRename(save.substr(0, save.find('.')) + ".$$$", save), pc::kDosOk);
        EXPECT_EQ(ReadAll(save), "record");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The limit is wide so that a slow host passes. It is there to fail when the work for each
    // access grows with the whole folder, not to measure small differences.
    EXPECT_LT(seconds, 10.0) << "the folder's aliases cost more than a sort";
}

TEST(DosFiles, TwoHostNamesDifferingInCaseGetTwoDosNames) {
    TestMachine m;
    m.WriteFile("PIC.PCX", "upper");
    m.WriteFile("pic.pcx", "lower");
    const std::map<std::string, std::string> names = DosNames(m);
    // Both names fit 8.3, but one DOS name can lead to only one of them. The first in byte order
    // keeps it ("P" is 50h, "p" is 70h) and the other gets an alias as if it were long. This needs
    // a host that tells case apart.
    EXPECT_EQ(names.at("PIC.PCX"), "PIC.PCX");  // host names in byte order: "P" before "p"
    EXPECT_TRUE(pc::WildcardMatch("PI~?????.PCX", names.at("pic.pcx"))) << names.at("pic.pcx");
    EXPECT_EQ(ReadAll("PIC.PCX"), "upper");
    EXPECT_EQ(ReadAll(names.at("pic.pcx")), "lower");
}

TEST(DosFiles, SearchAttributesSelectDirectoriesAndHiddenEntries) {
    TestMachine m;
    m.WriteFile("A.PCX", "a");
    m.WriteFile(".hidden", "h");
    std::filesystem::create_directory(m.Dir() + "/pics");
    m.WriteFile("pics/in.pcx", "inside");
    // Asking for plain files leaves out both the directory and the name with a leading dot, which
    // counts as hidden.
    EXPECT_EQ(Find("*.*"), (std::vector<std::string>{"A.PCX"}));
    EXPECT_EQ(Find("*.*", pc::kAttrDirectory), (std::vector<std::string>{"A.PCX", "PICS"}));
    EXPECT_EQ(Find("*.*", pc::kAttrAnyFile).size(), 3u);
    // A subdirectory lists "." and ".." first; the root, two lines up, has neither.
    EXPECT_EQ(Find("PICS\\*.*", pc::kAttrDirectory), (std::vector<std::string>{".", "..", "IN.PCX"}));
    EXPECT_EQ(ReadAll("pics\\IN.PCX"), "inside");
    EXPECT_TRUE(Find("NOPE\\*.*").empty());
    // Find gives an empty list for each of these, so the codes are read from FindFirst: a missing
    // or malformed folder is a path error, while a good folder with no match is the end of the
    // files.
    pc::SearchRec rec;
    EXPECT_EQ(pc::FindFirst("NOPE\\*.*", pc::kAttrArchive, rec), pc::kDosPathNotFound);
    EXPECT_EQ(pc::FindFirst("BAD|*.*", pc::kAttrArchive, rec), pc::kDosPathNotFound);
    EXPECT_EQ(pc::FindFirst("*.XYZ", pc::kAttrArchive, rec), pc::kDosNoMoreFiles);
}

TEST(DosFiles, SearchGivesSizeTimeAndReadOnly) {
    pc::Config cfg;
    // Milliseconds since midnight: 14:30:10 is 52210 seconds, or 52210000. The 10 seconds are even
    // and so survive the two-second steps of a DOS stamp.
    cfg.startTimeOfDayMs = (14 * 3600 + 30 * 60 + 10) * 1000LL;
    TestMachine m(cfg);
    ASSERT_EQ(WriteAll("NEW.DAT", "12345"), pc::kDosOk);
    const std::string ro = m.WriteFile("RO.DAT", "x");
    // A host file without write permission is what shows as read-only in DOS.
    chmod(ro.c_str(), 0444);
    pc::SearchRec rec;
    ASSERT_EQ(pc::FindFirst("NEW.DAT", pc::kAttrArchive, rec), pc::kDosOk);
    EXPECT_EQ(rec.size, 5u);
    EXPECT_EQ(rec.attr, pc::kAttrArchive);
    // closed files carry the machine's date and time, as DOS stamps them
    EXPECT_EQ(rec.time, pc::PackTime(1996, 6, 15, 14, 30, 10));
    ASSERT_EQ(pc::FindFirst("RO.DAT", pc::kAttrArchive, rec), pc::kDosOk);
    EXPECT_EQ(rec.attr, pc::kAttrArchive | pc::kAttrReadOnly);
    pc::FileHandle h;
    EXPECT_EQ(pc::DosOpen("RO.DAT", pc::OpenMode::ReadWrite, h), pc::kDosAccessDenied);
    EXPECT_EQ(pc::DosCreate("RO.DAT", h), pc::kDosAccessDenied);
    // The host by itself goes by the folder's permissions when a file is deleted, so the refusal
    // has to come from the file's read-only attribute.
    EXPECT_EQ(pc::DosDelete("RO.DAT"), pc::kDosAccessDenied);
    EXPECT_EQ(pc::DosOpen("RO.DAT", pc::OpenMode::Read, h), pc::kDosOk);
    pc::DosClose(h);
}

TEST(DosFiles, BadNamesAndHandlesGiveDosErrors) {
    TestMachine m;
    pc::FileHandle h = 0;
    struct Case {
        const char* name;
        uint16_t error;
    };
    // The table keeps only a pointer to this string's characters, so the string must live as long
    // as the table. Cut to eight letters it is a valid name that simply does not exist, hence file
    // not found.
    const std::string tooLong(300, 'A');
    // A drive or folder that is wrong, or a name with no file part at all, is a path error; a bad
    // or missing file name in a good folder is a file error. "BAD|NAME.PCX" and "BAD|\\A.PCX" show
    // the same character on either side of that line.
    const Case opens[] = {
        {"MISSING.PCX", pc::kDosFileNotFound}, {"NODIR\\A.PCX", pc::kDosPathNotFound},
        {"A:\\A.PCX", pc::kDosPathNotFound},   {"BAD|NAME.PCX", pc::kDosFileNotFound},
        {"*.PCX", pc::kDosFileNotFound},       {"", pc::kDosPathNotFound},
        {"DIR\\", pc::kDosPathNotFound},       {".PCX", pc::kDosFileNotFound},
        {"BAD|\\A.PCX", pc::kDosPathNotFound}, {".", pc::kDosPathNotFound},
        {"..", pc::kDosPathNotFound},          {tooLong.c_str(), pc::kDosFileNotFound},
    };
    for (const Case& c : opens) EXPECT_EQ(pc::DosOpen(c.name, pc::OpenMode::Read, h), c.error) << c.name;
    EXPECT_EQ(pc::DosCreate("NODIR\\A.PCX", h), pc::kDosPathNotFound);
    // Creating differs from opening here: a wildcard in the name is a path error, not a missing
    // file.
    EXPECT_EQ(pc::DosCreate("A?.PCX", h), pc::kDosPathNotFound);
    uint16_t done;
    char buf[4];
    // None of these numbers was ever given out; a negative one or one past the table must be
    // refused before it is used as an index.
    EXPECT_EQ(pc::DosRead(99, buf, 4, done), pc::kDosInvalidHandle);
    EXPECT_EQ(pc::DosRead(-1, buf, 4, done), pc::kDosInvalidHandle);
    EXPECT_EQ(pc::DosClose(3), pc::kDosInvalidHandle);
    EXPECT_EQ(pc::DosWrite(7, buf, 4, done), pc::kDosInvalidHandle);
}

TEST(DosFiles, HandlesRunOutAfterFifteen) {
    TestMachine m;
    m.WriteFile("A.DAT", "a");
    std::vector<pc::FileHandle> open;
    pc::FileHandle h;
    while (pc::DosOpen("A.DAT", pc::OpenMode::Read, h) == pc::kDosOk) open.push_back(h);
    // DOS gives a program twenty handles and its five standard devices take the first ones, which
    // leaves fifteen. The loop stops at whatever error comes first, so the next line checks that
    // it was the lack of handles.
    EXPECT_EQ(open.size(), 15u);
    EXPECT_EQ(pc::DosOpen("A.DAT", pc::OpenMode::Read, h), pc::kDosTooManyFiles);
    for (pc::FileHandle x : open) EXPECT_EQ(pc::DosClose(x), pc::kDosOk);
    // A handle that has been closed is refused, so closing twice is an error, not a second close
    // of something else.
    EXPECT_EQ(pc::DosClose(open[0]), pc::kDosInvalidHandle);
}

TEST(DosFiles, ReadPastTheEndSeekSizeAndModes) {
    TestMachine m;
    m.WriteFile("D.DAT", "0123456789");
    pc::FileHandle h;
    ASSERT_EQ(pc::DosOpen("D.DAT", pc::OpenMode::Read, h), pc::kDosOk);
    uint32_t size = 0, pos = 0;
    EXPECT_EQ(pc::DosFileSize(h, size), pc::kDosOk);
    EXPECT_EQ(size, 10u);
    // Origin 2 counts from the end: 10 - 3 = 7.
    EXPECT_EQ(pc::DosSeek(h, -3, 2, pos), pc::kDosOk);
    EXPECT_EQ(pos, 7u);
    char buf[8] = {};
    uint16_t done = 0;
    // Eight bytes are asked for and three are left. A short read is no error; only the count
    // tells.
    EXPECT_EQ(pc::DosRead(h, buf, 8, done), pc::kDosOk);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(std::string(buf, 3), "789");
    EXPECT_EQ(pc::DosWrite(h, buf, 1, done), pc::kDosAccessDenied);
    pc::DosClose(h);
    ASSERT_EQ(pc::DosOpen("D.DAT", pc::OpenMode::Write, h), pc::kDosOk);
    EXPECT_EQ(pc::DosRead(h, buf, 1, done), pc::kDosAccessDenied);
    // Origin 0 counts from the start, so the empty write that follows cuts the file after "0123".
    EXPECT_EQ(pc::DosSeek(h, 4, 0, pos), pc::kDosOk);
    EXPECT_EQ(pc::DosWrite(h, buf, 0, done), pc::kDosOk);  // a write of nothing cuts the file here
    EXPECT_EQ(pc::DosCommit(h), pc::kDosOk);
    pc::DosClose(h);
    EXPECT_EQ(m.ReadFile("D.DAT"), "0123");
}

TEST(DosFiles, FullDiskWritesWhatFitsAndSaysSo) {
    TestMachine m;
    // The disk is given room for four bytes in all, not four for each write.
    pc::SetDiskSpaceForTests(4);
    pc::FileHandle h;
    ASSERT_EQ(pc::DosCreate("F.DAT", h), pc::kDosOk);
    uint16_t done = 0;
    // The part that fits is written and counted even though the call reports an error, so a caller
    // must look at both. With no room left the next write gives the same error and a count of 0.
    EXPECT_EQ(pc::DosWrite(h, "abcdef", 6, done), pc::kDosWriteFault);
    EXPECT_EQ(done, 4);
    EXPECT_EQ(pc::DosWrite(h, "x", 1, done), pc::kDosWriteFault);
    EXPECT_EQ(done, 0);
    pc::DosClose(h);
    EXPECT_EQ(m.ReadFile("F.DAT"), "abcd");
}

TEST(DosFiles, RenameReplacesAnExistingFileOfTheNewName) {
    TestMachine m;
    m.WriteFile("pic.pzf", "old");
    m.WriteFile("PIC.$$$", "new");
    EXPECT_EQ(pc::DosRename("PIC.$$$", "PIC.PZF"), pc::kDosOk);
    // The replaced file keeps its own lower-case host name, as it does when a file is created over
    // it, and the folder ends up with a single entry.
    EXPECT_EQ(m.ReadFile("pic.pzf"), "new");
    EXPECT_FALSE(std::filesystem::exists(m.Dir() + "/PIC.$$$"));
    EXPECT_EQ(Find("*.*"), (std::vector<std::string>{"PIC.PZF"}));
    EXPECT_EQ(pc::DosRename("GONE.PZF", "X.PZF"), pc::kDosFileNotFound);
    EXPECT_EQ(pc::DosDelete("PIC.PZF"), pc::kDosOk);
    EXPECT_EQ(pc::DosDelete("PIC.PZF"), pc::kDosFileNotFound);
}

TEST(DosFiles, CreateNewRefusesAnyFileOfThatName) {
    TestMachine m;
    m.WriteFile("keep.$$$", "mine");
    pc::FileHandle h = -1;
    // The name is compared without regard to case, and the file found is neither opened nor
    // emptied.
    EXPECT_EQ(pc::DosCreateNew("KEEP.$$$", h), pc::kDosFileExists);
    EXPECT_EQ(m.ReadFile("keep.$$$"), "mine");
    ASSERT_EQ(pc::DosCreateNew("FRESH.$$$", h), pc::kDosOk);
    uint16_t done = 0;
    EXPECT_EQ(pc::DosWrite(h, "new", 3, done), pc::kDosOk);
    pc::DosClose(h);
    EXPECT_EQ(m.ReadFile("FRESH.$$$"), "new");
    // A file made by an earlier call counts like any other, so each name can be created this way
    // only once.
    EXPECT_EQ(pc::DosCreateNew("FRESH.$$$", h), pc::kDosFileExists);
    EXPECT_EQ(pc::DosCreateNew("NOWHERE\\X.$$$", h), pc::kDosPathNotFound);
}

TEST(DosFiles, ProgramDriveAndPathAndVersion) {
    pc::Config cfg;
    cfg.dosMajor = 3;
    cfg.dosMinor = 30;
    TestMachine m(cfg);
    EXPECT_EQ(pc::ProgramPath(), "Z:\\JIGSAW16.EXE");
    EXPECT_EQ(pc::ParamStr(0), "Z:\\JIGSAW16.EXE");
    // The major number is the low byte and the minor the high one, as DOS returns them in AL and
    // AH: 3.30 is 1E03h.
    EXPECT_EQ(pc::DosVersion(), 3 | (30 << 8));
    EXPECT_NE(ReadAll("Z:\\GENERAL.HLP"), "<none>");  // the build copies the help files beside the program
}

}  // namespace

namespace {

TEST(DosFiles, NoNameLeadsOutOfTheDrive) {
    TestMachine m;
    std::filesystem::create_directory(m.Dir() + "/sub");
    // The root is made canonical because the temporary folder may itself be reached through a
    // symbolic link; the resolved paths below would then not begin with it.
    const std::string root = std::filesystem::canonical(m.Dir()).string();
    const char* names[] = {"..\\..\\..\\PASSWD", "C:..\\X.TXT", "/../../X.TXT",          "SUB\\..\\..\\X.TXT",
                           "SUB/../../../X",     "\\\\..\\\\X", "C:\\..\\SUB\\..\\X.TXT"};
    for (const char* name : names) {
        const std::string host = pc::HostPathOf(name);
        ASSERT_FALSE(host.empty()) << name;
        // The parent is resolved rather than the file, which need not exist. weakly_canonical
        // follows the part that is there and works out the rest, so any ".." left in the host path
        // would show up here.
        const std::string parent =
            std::filesystem::weakly_canonical(std::filesystem::path(host).parent_path()).string();
        // rfind with position 0 looks only at the start of the string, so 0 means that the parent
        // begins with the root.
        EXPECT_EQ(parent.rfind(root, 0), 0u) << name << " -> " << host;
    }
    // Bytes of every kind in a name: refused or resolved, never out of bounds.
    for (int c = 0; c < 256; ++c) {
        // The byte is added as a character, so the zero byte stays inside the name instead of
        // ending it. Some bytes change its meaning: ":" makes A a drive and "\\" makes it a
        // folder, both path errors, while an ordinary letter gives a file that is not there.
        const std::string name = std::string("A") + static_cast<char>(c) + "B.PCX";
        pc::FileHandle h;
        const uint16_t e = pc::DosOpen(name, pc::OpenMode::Read, h);
        EXPECT_TRUE(e == pc::kDosFileNotFound || e == pc::kDosPathNotFound) << c;
    }
}

}  // namespace
