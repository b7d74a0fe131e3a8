// dos.h: DOS file services over the host's files: 8.3 names, case-insensitive, long host
// names through short aliases, directory search with wildcards.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// DOS error codes the calls give back (0 = success).
enum DosError : uint16_t {
    kDosOk = 0,
    kDosFileNotFound = 2,
    kDosPathNotFound = 3,
    kDosTooManyFiles = 4,
    kDosAccessDenied = 5,
    kDosInvalidHandle = 6,
    kDosInvalidAccess = 12,
    kDosNoMoreFiles = 18,
    kDosWriteProtected = 19,
    kDosWriteFault = 29,  // a write that could not be completed (disk full)
    kDosFileExists = 80,
};

enum class OpenMode : uint8_t { Read = 0, Write = 1, ReadWrite = 2 };

using FileHandle = int16_t;

// Names: a drive letter is optional ("C:" is the current directory's root; "Z:" is the
// program's own folder), "\" and "/" both separate directories, blanks before the full stop
// and at the end are not part of a name, matching is case-insensitive, and ".." never
// leads above a drive's root.
uint16_t DosOpen(const std::string& name, OpenMode mode, FileHandle& handle);
uint16_t DosCreate(const std::string& name, FileHandle& handle);  // truncates or makes the file
// INT 21h function 5Bh: makes a new file, and fails with kDosFileExists when one is there.
uint16_t DosCreateNew(const std::string& name, FileHandle& handle);
uint16_t DosRead(FileHandle h, void* buffer, uint16_t count, uint16_t& done);
uint16_t DosWrite(FileHandle h, const void* buffer, uint16_t count, uint16_t& done);
uint16_t DosSeek(FileHandle h, int32_t offset, uint8_t whence, uint32_t& position);  // 0 start, 1 here, 2 end
uint16_t DosFileSize(FileHandle h, uint32_t& size);
uint16_t DosClose(FileHandle h);
uint16_t DosDelete(const std::string& name);
// Renames a file; an existing file of the new name is replaced in one step (what a safe save
// needs), so that either the old or the new file is there afterwards, never neither.
uint16_t DosRename(const std::string& oldName, const std::string& newName);
// Flushes a file's data to the disk (so a replacing rename never exposes a half file).
uint16_t DosCommit(FileHandle h);

// Attribute bits of directory entries and search masks.
enum : uint8_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrSystem = 0x04,
    kAttrVolume = 0x08,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
    kAttrAnyFile = 0x3F,
};

// FindFirst/FindNext as DOS gives them: name upper case 8.3, the attribute, the packed date
// and time and the size. A host name that is no 8.3 name (or a second one of a name in another
// case) shows as an alias made from it alone: its first two letters, "~" and five characters
// of a hash of the whole host name, the extension cut to three ("Holiday photo C.pcx" becomes
// HO~ plus five letters or digits, .PCX). A real 8.3 name of the folder always keeps its name;
// only where an alias would be taken (by such a name, or by another long name's alias) does
// the later long name in host order take the next of its own candidates.
struct SearchRec {
    uint8_t attr = 0;
    uint32_t time = 0;  // packed: date in the high word, time in the low word
    uint32_t size = 0;
    std::string name;
    // the search in progress (for FindNext)
    int32_t searchId = -1;
};
uint16_t FindFirst(const std::string& mask, uint8_t attr, SearchRec& rec);
uint16_t FindNext(SearchRec& rec);
void FindClose(SearchRec& rec);  // frees the search (DOS needs none; we do)

// DOS wildcard match of one 8.3 name against a mask such as "*.PCX" or "PIC?.*".
bool WildcardMatch(const std::string& mask, const std::string& name);

// DOS packed date and time (FAT layout).
uint32_t PackTime(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second);
void UnpackTime(uint32_t packed, uint16_t& year, uint8_t& month, uint8_t& day, uint8_t& hour, uint8_t& minute,
                uint8_t& second);

// INT 21h function 30h: AL = major, AH = minor.
uint16_t DosVersion();

// The running program's full DOS path (DOS 3 and later), e.g. "Z:\JIGSAW16.EXE".
std::string ProgramPath();

// The alias the file `dosName` had before aliases were made from the name alone (a long name's
// letters cut to fit, "~" and its number among the folder's long names of that stem:
// HOLIDA~2.PCX), worked out over the folder as it is now, with the folder part of `dosName`
// before it. Empty when there is no such file or its host name is an 8.3 name of its own.
std::string FormerAlias(const std::string& dosName);

// The host path a DOS name resolves to (for tests and diagnostics); empty when invalid.
std::string HostPathOf(const std::string& dosName);

// Test hook: every write after `bytes` more bytes fails as on a full disk (-1 = never).
void SetDiskSpaceForTests(int64_t bytes);

}  // namespace pc
