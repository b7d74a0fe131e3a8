// dos.cpp: DOS files over the host's: 8.3 names, case-insensitive lookup, aliases for long names.
#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/internal.h"

namespace pc {

namespace {

// Offers DOS-style file calls on top of the host's files. Calls that take a name go through
// Resolve, which walks the path directory by directory and matches each part against the DOS names
// ListHostDir makes up for the host's entries. Open files sit in a fixed table indexed by handle,
// and calls that take a handle look it up there first. FindFirst keeps a snapshot of its matches
// in `searches`, and FindNext steps through it by the id in the caller's record. These tables, the
// id counter and the disk space limit are shared state that DosReset puts back to its starting
// values.
constexpr int kFirstHandle = 5;
constexpr int kHandles = 20;  // FILES=20: handles 5..19 are the program's

struct OpenFile {
    bool open = false;
    int fd = -1;
    OpenMode mode = OpenMode::Read;
    // Set by the create calls and by DosWrite; tells DosClose to stamp the file's time.
    bool written = false;
};

// Both names are kept because look-ups compare `dos` while calls to the host need `host`.
struct DirEntry {
    std::string host;  // name on the host
    std::string dos;   // name as DOS shows it
    bool dir = false;
    bool readOnly = false;
    bool hidden = false;
    uint32_t size = 0;
    time_t mtime = 0;
};

// The matches are copied when the search starts, so files made or deleted later do not change what
// FindNext returns. `next` is the index of the first match not yet handed out.
struct Search {
    std::vector<DirEntry> results;
    size_t next = 0;
};

OpenFile files[kHandles];
// Ids rise from 1 and the map is ordered, so begin() is the oldest search; FindFirst relies on
// this when it makes room.
std::map<int32_t, Search> searches;
int32_t nextSearchId = 1;
// Bytes that writes may still use up; a negative value means no limit.
int64_t diskSpace = -1;

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperString(std::string s) {
    for (char& c : s) c = Upper(c);
    return s;
}

bool Valid83Char(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Blanks, control codes and bytes from 0x80 up are refused, so a UTF-8 host name with accented
    // letters gets an alias.
    if (u >= 0x80 || u <= 0x20) return false;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// Is a host name already a DOS name (apart from its case)?
bool IsValid83(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    // A host name such as ".profile" has an empty base here and so needs an alias.
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    for (char c : base)
        if (!Valid83Char(c)) return false;
    // The full stop is not a valid character, so a name with two of them, such as "A.B.C", fails
    // here: its extension is "B.C".
    for (char c : ext)
        if (!Valid83Char(c)) return false;
    return true;
}

// Unusable characters are dropped, not replaced: "my file+1" becomes "MYFILE1".
std::string ValidCharsUpper(const std::string& s) {
    std::string out;
    for (char c : s)
        if (Valid83Char(c)) out.push_back(Upper(c));
    return out;
}

// A long host name's alias depends on that name alone: its first two letters, "~" and five
// characters of a hash of the whole host name (HOLIDAY PHOTO C.PCX gives HO~XXXXX.PCX). Only
// when that alias is already a real 8.3 name in the folder, or another long name's (about
// one pair in sixty million), does the later name in host order take its next candidate, so
// adding or removing other files never moves a picture away from its save.
constexpr uint64_t kHashRadix = 36;
constexpr uint64_t kFnvOffset = 14695981039346656037u, kFnvPrime = 1099511628211u;

uint64_t AliasHash(const std::string& host, int round) {
    uint64_t h = kFnvOffset;  // FNV-1a over the host name's bytes
    for (char c : host) {
        h ^= static_cast<unsigned char>(c);
        h *= kFnvPrime;
    }
    h += static_cast<uint64_t>(static_cast<unsigned>(round)) * uint64_t{0x9E3779B97F4A7C15};
    h ^= h >> 30;  // the finish of splitmix64: every bit of the name reaches the digits
    h *= uint64_t{0xBF58476D1CE4E5B9};
    h ^= h >> 27;
    h *= uint64_t{0x94D049BB133111EB};
    h ^= h >> 31;
    return h;
}

std::string AliasOf(const std::string& host, int round) {
    const size_t dot = host.rfind('.');
    const bool hasExt = dot != std::string::npos && dot > 0;
    std::string prefix = ValidCharsUpper(hasExt ? host.substr(0, dot) : host).substr(0, 2);
    if (prefix.empty()) prefix = "_";
    const std::string ext = hasExt ? ValidCharsUpper(host.substr(dot + 1)).substr(0, 3) : "";
    uint64_t h = AliasHash(host, round);
    std::string alias = prefix + "~";
    while (alias.size() < 8) {
        alias.push_back("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[h % kHashRadix]);
        h /= kHashRadix;
    }
    if (!ext.empty()) alias += "." + ext;
    return alias;
}

// Fills in what a directory entry's stat gives; false when it is gone or is neither a file
// nor a directory (a pipe, a device, a broken link).
bool StatEntry(const std::string& hostDir, DirEntry& de) {
    struct stat st {};
    if (stat((hostDir + "/" + de.host).c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return false;
    de.dir = S_ISDIR(st.st_mode);
    de.readOnly = !de.dir && (st.st_mode & S_IWUSR) == 0;
    de.size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    de.mtime = st.st_mtime;
    return true;
}

// The DOS view of a host directory, in host name order: valid 8.3 names in upper case, the
// rest (and a second name of one in another case) under their aliases. Only the names are
// read here (and the kind where the folder does not tell it); a caller stats the entries it
// uses, so a folder of many files costs one sort, not a stat of each.
std::vector<DirEntry> ListHostDir(const std::string& hostDir) {
    std::vector<DirEntry> entries;
    DIR* d = opendir(hostDir.c_str());
    if (!d) return entries;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        DirEntry de;
        de.host = name;
        de.hidden = name[0] == '.';
        if (e->d_type == DT_DIR) {
            de.dir = true;
        } else if (e->d_type != DT_REG && !StatEntry(hostDir, de)) {
            continue;  // a link or an entry of unknown kind: what it leads to decides
        }
        entries.push_back(std::move(de));
    }
    closedir(d);
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.host < b.host; });
    std::unordered_set<std::string> taken;
    taken.reserve(entries.size() * 2);
    for (DirEntry& de : entries) {
        if (IsValid83(de.host) && taken.insert(UpperString(de.host)).second) de.dos = UpperString(de.host);
    }
    for (DirEntry& de : entries) {
        for (int round = 0; de.dos.empty(); ++round) {
            std::string candidate = AliasOf(de.host, round);
            if (taken.insert(candidate).second) de.dos = std::move(candidate);
        }
    }
    return entries;
}

// The alias a long host name was given before aliases were made from the name alone, worked
// out over `entries` (one folder, in host name order) as that listing did it: the valid
// characters of the name cut to fit, "~" and the first number whose alias no 8.3 name of the
// folder and no long name before it had (HOLIDA~2.PCX). Saves made then still carry it. Only
// long names of the same extension can take each other's aliases, and an alias once taken
// stays taken, so each stem and number length remembers where its next free number may be.
// Empty for an 8.3 host name (even a second one in another case, which had a numbered alias:
// only long names are looked after) and when no number was free.
std::string FormerAliasAmong(const std::vector<DirEntry>& entries, const std::string& host) {
    auto extOf = [](const std::string& name, size_t& dot) {
        dot = name.rfind('.');
        if (dot == std::string::npos || dot == 0) {
            dot = std::string::npos;
            return std::string();
        }
        return ValidCharsUpper(name.substr(dot + 1)).substr(0, 3);
    };
    if (IsValid83(host)) return {};
    std::unordered_set<std::string> taken;
    std::vector<bool> ownName(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        ownName[i] = IsValid83(entries[i].host) && taken.insert(UpperString(entries[i].host)).second;
    size_t dot = 0;
    const std::string ext = extOf(host, dot);
    std::unordered_map<std::string, int> nextFree;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].host;
        if (ownName[i] || extOf(name, dot) != ext) continue;
        std::string base = ValidCharsUpper(name.substr(0, dot));
        if (base.empty()) base = "_";
        std::string alias;
        for (int digits = 1, low = 1; digits <= 6 && alias.empty(); ++digits, low *= 10) {
            const std::string stem = base.substr(0, static_cast<size_t>(7 - digits)) + "~";
            int& n = nextFree.try_emplace(stem + static_cast<char>('0' + digits), low).first->second;
            for (; n < low * 10 && alias.empty(); ++n) {
                std::string candidate = stem + std::to_string(n) + (ext.empty() ? "" : "." + ext);
                if (taken.insert(candidate).second) alias = std::move(candidate);
            }
        }
        if (name == host) return alias;
    }
    return {};
}

// One component of a DOS path made canonical: blanks before the full stop and at the end
// dropped, the name cut to 8 and the extension to 3 characters, upper case.
bool NormalizeComponent(const std::string& raw, bool allowWild, std::string& out) {
    if (raw == "." || raw == "..") {
        out = raw;
        return true;
    }
    const size_t dot = raw.find('.');
    std::string base = raw.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : raw.substr(dot + 1);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    // Refuses names such as ".TXT" as well as an empty or all-blank one.
    if (base.empty()) return false;
    // "LONGFILENAME.TEXT" becomes LONGFILE.TEX and is looked up under that name, not under the
    // alias of a long host name. The cut comes before the character check, so a bad character
    // beyond it does no harm.
    if (base.size() > 8) base.resize(8);
    if (ext.size() > 3) ext.resize(3);
    for (const std::string* part : {&base, &ext}) {
        for (char c : *part) {
            if (allowWild && (c == '*' || c == '?')) continue;
            if (!Valid83Char(c)) return false;
        }
    }
    out = UpperString(base);
    // An empty extension leaves no full stop behind: "README." and "README" give the same name.
    if (!ext.empty()) out += "." + UpperString(ext);
    return true;
}

// With `error` set the other fields are not to be used. No error but `exists` false means that the
// folder was found and the name in it was not, which is what the create calls need for a new file.
struct Resolved {
    uint16_t error = kDosOk;
    std::string hostDir;  // the host folder that holds (or would hold) the last component
    std::string last;     // the last component, canonical (may hold wildcards when allowed)
    bool exists = false;
    DirEntry entry;     // when exists
    bool root = false;  // hostDir is a drive's root
};

// The host folder a path starts from: that of the drive it names (C: the current directory,
// Z: the program's) or the current one; false for any other drive. Takes the drive off `path`.
bool StartFolder(std::string& path, std::string& root) {
    const Config& cfg = CurrentConfig();
    root = cfg.currentDir;
    if (path.size() < 2 || path[1] != ':') return true;
    const char drive = Upper(path[0]);
    if (drive == 'Z')
        root = cfg.programDir;
    else if (drive != 'C')
        return false;
    path = path.substr(2);
    return true;
}

// The components between separators (either slash); empty where two meet or at an end.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    parts.push_back(cur);
    return parts;
}

std::string HostFolder(const std::string& root, const std::vector<std::string>& hostNames) {
    std::string dir = root;
    for (const auto& h : hostNames) dir += "/" + h;
    return dir;
}

// Walks from `root` through the folders `parts` names before its last component: "." stays,
// ".." goes up but never above the root, any other name must be a folder's DOS name where
// the walk is. Gives the host names of the folders walked into; false on a name of none.
bool WalkFolders(const std::string& root, const std::vector<std::string>& parts,
                 std::vector<std::string>& hostNames) {
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].empty() || parts[i] == ".") continue;
        if (parts[i] == "..") {
            if (!hostNames.empty()) hostNames.pop_back();
            continue;
        }
        std::string comp;
        if (!NormalizeComponent(parts[i], false, comp)) return false;
        const std::vector<DirEntry> entries = ListHostDir(HostFolder(root, hostNames));
        const auto folder = std::find_if(entries.begin(), entries.end(),
                                         [&](const DirEntry& de) { return de.dir && de.dos == comp; });
        if (folder == entries.end()) return false;
        hostNames.push_back(folder->host);
    }
    return true;
}

// The entry r.last names in r.hostDir, when it holds no wildcards and there is one.
void FindEntry(Resolved& r) {
    if (r.last.find_first_of("*?") != std::string::npos) return;
    for (DirEntry& de : ListHostDir(r.hostDir)) {
        if (de.dos == r.last) {
            r.exists = StatEntry(r.hostDir, de);
            if (r.exists) r.entry = std::move(de);
            return;
        }
    }
}

Resolved Resolve(const std::string& name, bool allowWild) {
    Resolved r;
    std::string rest = name, root;
    if (!StartFolder(rest, root)) {
        r.error = kDosPathNotFound;
        return r;
    }
    const std::vector<std::string> parts = SplitPath(rest);
    std::vector<std::string> hostNames;
    if (parts.back().empty() || !WalkFolders(root, parts, hostNames)) {  // "DIR\" names no file
        r.error = kDosPathNotFound;
        return r;
    }
    r.hostDir = HostFolder(root, hostNames);
    r.root = hostNames.empty();
    const std::string& lastRaw = parts.back();
    if (lastRaw == "." || lastRaw == "..") {
        r.error = kDosPathNotFound;
        return r;
    }
    if (!NormalizeComponent(lastRaw, allowWild, r.last)) {
        r.error = allowWild ? kDosPathNotFound : kDosFileNotFound;
        return r;
    }
    FindEntry(r);
    return r;
}

// An existing file keeps the host's spelling; a new one gets the canonical DOS name, so files made
// here are in upper case on the host.
std::string HostPath(const Resolved& r) {
    return r.hostDir + "/" + (r.exists ? r.entry.host : r.last);
}

// Gives the lowest free handle, or -1 when all 15 are in use.
int FreeHandle() {
    for (int h = kFirstHandle; h < kHandles; ++h)
        if (!files[h].open) return h;
    return -1;
}

// The pointer leads into the table itself. Once DosClose has reset the slot, the same handle gives
// null until the slot is used again.
OpenFile* Lookup(FileHandle h) {
    if (h < kFirstHandle || h >= kHandles || !files[h].open) return nullptr;
    return &files[h];
}

// `fallback` is the answer for host errors without a DOS counterpart in the list; DosWrite passes
// a write fault, the calls that open files pass access denied.
uint16_t FromErrno(int e, uint16_t fallback) {
    switch (e) {
        case ENOENT:
            return kDosFileNotFound;
        case ENOTDIR:
            return kDosPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
            return kDosAccessDenied;
        case EROFS:
            return kDosWriteProtected;
        case EMFILE:
        case ENFILE:
            return kDosTooManyFiles;
        case ENOSPC:
            return kDosWriteFault;
        default:
            return fallback;
    }
}

uint32_t PackHostTime(time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    // The host counts years from 1900 and months from 0, hence the two additions; StampNow takes
    // them off again.
    return PackTime(static_cast<uint16_t>(tm.tm_year + 1900), static_cast<uint8_t>(tm.tm_mon + 1),
                    static_cast<uint8_t>(tm.tm_mday), static_cast<uint8_t>(tm.tm_hour),
                    static_cast<uint8_t>(tm.tm_min), static_cast<uint8_t>(tm.tm_sec));
}

// DOS stamps a written file with the machine's date and time when it is closed.
void StampNow(int fd) {
    uint16_t y;
    uint8_t mo, d, w, h, mi, s, hs;
    GetDate(y, mo, d, w);
    GetTime(h, mi, s, hs);
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // -1 leaves it to mktime to work out whether summer time applies on that date.
    tm.tm_isdst = -1;
    const time_t t = mktime(&tm);
    // A date the host cannot express leaves the file with the time the host gave it.
    if (t == static_cast<time_t>(-1)) return;
    timespec times[2] = {{t, 0}, {t, 0}};
    futimens(fd, times);
}

// Leaves `searchId` alone, because FindFirst and FindNext manage it themselves.
void FillRec(const DirEntry& de, SearchRec& rec) {
    rec.name = de.dos;
    rec.size = de.dir ? 0 : de.size;
    rec.time = PackHostTime(de.mtime);
    rec.attr = de.dir ? static_cast<uint8_t>(kAttrDirectory)
                      : static_cast<uint8_t>(kAttrArchive | (de.readOnly ? kAttrReadOnly : 0));
    if (de.hidden) rec.attr |= kAttrHidden;
}

}  // namespace

namespace detail {
// Closes the descriptors directly and not through DosClose, so files still open here are not
// stamped.
void DosReset() {
    for (OpenFile& f : files) {
        if (f.open && f.fd >= 0) close(f.fd);
        f = OpenFile{};
    }
    searches.clear();
    nextSearchId = 1;
    diskSpace = -1;
}
}  // namespace detail

uint16_t DosOpen(const std::string& name, OpenMode mode, FileHandle& handle) {
    Service();
    Resolved r = Resolve(name, false);
    if (r.error) return r.error;
    if (!r.exists) return kDosFileNotFound;
    if (r.entry.dir) return kDosAccessDenied;
    // Decided from the attribute before the host is asked, so a read-only file is refused even
    // where the process would have the right to write to it.
    if (r.entry.readOnly && mode != OpenMode::Read) return kDosAccessDenied;
    // The slot is found before the file is opened, so a full table leaves no descriptor to close
    // again.
    const int h = FreeHandle();
    if (h < 0) return kDosTooManyFiles;
    const int flags = (mode == OpenMode::Read    ? O_RDONLY
                       : mode == OpenMode::Write ? O_WRONLY
                                                 : O_RDWR) |
                      O_CLOEXEC;
    const int fd = open(HostPath(r).c_str(), flags);
    if (fd < 0) return FromErrno(errno, kDosAccessDenied);
    files[h] = OpenFile{true, fd, mode, false};
    handle = static_cast<FileHandle>(h);
    return kDosOk;
}

uint16_t DosCreate(const std::string& name, FileHandle& handle) {
    Service();
    Resolved r = Resolve(name, false);
    if (r.error) return r.error == kDosFileNotFound ? static_cast<uint16_t>(kDosPathNotFound) : r.error;
    if (r.exists && (r.entry.dir || r.entry.readOnly)) return kDosAccessDenied;
    const int h = FreeHandle();
    if (h < 0) return kDosTooManyFiles;
    // An existing file is emptied under its own host name. For a new one O_EXCL makes the open
    // fail if something has appeared under that name since the look-up, instead of emptying it.
    const int flags = r.exists ? (O_RDWR | O_TRUNC | O_CLOEXEC) : (O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC);
    const int fd = open(HostPath(r).c_str(), flags, 0644);
    if (fd < 0) return FromErrno(errno, kDosAccessDenied);
    // Marked as written from the start, so a file that is created and closed without a write is
    // stamped too.
    files[h] = OpenFile{true, fd, OpenMode::ReadWrite, true};
    handle = static_cast<FileHandle>(h);
    return kDosOk;
}

uint16_t DosCreateNew(const std::string& name, FileHandle& handle) {
    Service();
    Resolved r = Resolve(name, false);
    if (r.error) return r.error == kDosFileNotFound ? static_cast<uint16_t>(kDosPathNotFound) : r.error;
    // A directory of that name counts as existing as well.
    if (r.exists) return kDosFileExists;
    const int h = FreeHandle();
    if (h < 0) return kDosTooManyFiles;
    // O_EXCL: a file that appeared on the host since the look-up is not taken over either.
    const int fd = open(HostPath(r).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? static_cast<uint16_t>(kDosFileExists) : FromErrno(errno, kDosAccessDenied);
    files[h] = OpenFile{true, fd, OpenMode::ReadWrite, true};
    handle = static_cast<FileHandle>(h);
    return kDosOk;
}

uint16_t DosRead(FileHandle h, void* buffer, uint16_t count, uint16_t& done) {
    // Set first, so the caller finds 0 when the handle or its mode is refused.
    done = 0;
    OpenFile* f = Lookup(h);
    if (!f) return kDosInvalidHandle;
    if (f->mode == OpenMode::Write) return kDosAccessDenied;
    auto* p = static_cast<uint8_t*>(buffer);
    // The host may return less than was asked for, so the loop goes on until the count is met or
    // the file ends. A short `done` together with kDosOk therefore means the end of the file.
    while (done < count) {
        const ssize_t n = read(f->fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FromErrno(errno, kDosAccessDenied);
        }
        if (n == 0) break;
        done = static_cast<uint16_t>(done + n);
    }
    return kDosOk;
}

uint16_t DosWrite(FileHandle h, const void* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    OpenFile* f = Lookup(h);
    if (!f) return kDosInvalidHandle;
    if (f->mode == OpenMode::Read) return kDosAccessDenied;
    f->written = true;
    if (count == 0) {  // DOS: a write of nothing cuts the file at the position
        // ftruncate can also lengthen a file: after a seek beyond the end, a write of nothing
        // extends it to that position and the gap reads as zeros.
        const off_t pos = lseek(f->fd, 0, SEEK_CUR);
        if (pos < 0 || ftruncate(f->fd, pos) != 0) return FromErrno(errno, kDosWriteFault);
        return kDosOk;
    }
    uint16_t allowed = count;
    // With 100 bytes left and 512 asked for, 100 are written, `done` is 100 and the result is
    // kDosWriteFault, as on a disk that fills up part way.
    if (diskSpace >= 0 && diskSpace < count) allowed = static_cast<uint16_t>(diskSpace);
    const auto* p = static_cast<const uint8_t*>(buffer);
    while (done < allowed) {
        const ssize_t n = write(f->fd, p + done, allowed - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FromErrno(errno, kDosWriteFault);
        }
        done = static_cast<uint16_t>(done + n);
    }
    if (diskSpace >= 0) diskSpace -= done;
    return done < count ? kDosWriteFault : kDosOk;
}

uint16_t DosSeek(FileHandle h, int32_t offset, uint8_t whence, uint32_t& position) {
    OpenFile* f = Lookup(h);
    if (!f) return kDosInvalidHandle;
    if (whence > 2) return 1;  // invalid function
    // A position beyond the end is accepted and does not by itself change the size; one before the
    // start fails and gives error 25.
    const off_t at = lseek(f->fd, offset, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
    if (at < 0) return 25;  // seek error
    position = static_cast<uint32_t>(at);
    return kDosOk;
}

uint16_t DosFileSize(FileHandle h, uint32_t& size) {
    OpenFile* f = Lookup(h);
    if (!f) return kDosInvalidHandle;
    struct stat st {};
    // Asking for the size this way leaves the file position where it was.
    if (fstat(f->fd, &st) != 0) return kDosAccessDenied;
    size = static_cast<uint32_t>(st.st_size);
    return kDosOk;
}

uint16_t DosClose(FileHandle h) {
    OpenFile* f = Lookup(h);
    if (!f) return kDosInvalidHandle;
    // Must come before close, since the stamp is set through the descriptor.
    if (f->written) StampNow(f->fd);
    close(f->fd);
    *f = OpenFile{};
    return kDosOk;
}

uint16_t DosDelete(const std::string& name) {
    Service();
    Resolved r = Resolve(name, false);
    if (r.error) return r.error;
    if (!r.exists) return kDosFileNotFound;
    // The host lets a file be unlinked according to the rights on its directory, not on the file,
    // so the read-only attribute has to be enforced here.
    if (r.entry.dir || r.entry.readOnly) return kDosAccessDenied;
    if (unlink(HostPath(r).c_str()) != 0) return FromErrno(errno, kDosAccessDenied);
    return kDosOk;
}

uint16_t DosRename(const std::string& oldName, const std::string& newName) {
    Service();
    Resolved from = Resolve(oldName, false);
    if (from.error) return from.error;
    if (!from.exists) return kDosFileNotFound;
    if (from.entry.dir) return kDosAccessDenied;
    Resolved to = Resolve(newName, false);
    if (to.error) return to.error == kDosFileNotFound ? static_cast<uint16_t>(kDosPathNotFound) : to.error;
    std::string target;
    // Matching ignores case, so renaming "Readme" to "README" finds the file itself as the target.
    // HostPath would then return the old spelling and the rename would change nothing; `last`
    // gives the new one.
    if (to.exists && to.hostDir == from.hostDir && to.entry.host == from.entry.host) {
        target = to.hostDir + "/" + to.last;  // the same file: only its case changes
    } else if (to.exists) {
        if (to.entry.dir || to.entry.readOnly) return kDosAccessDenied;
        target = HostPath(to);
    } else {
        target = to.hostDir + "/" + to.last;
    }
    if (rename(HostPath(from).c_str(), target.c_str()) != 0) return FromErrno(errno, kDosAccessDenied);
    return kDosOk;
}

uint16_t DosCommit(FileHandle h) {
    OpenFile* f = Lookup(h);
    if (!f) return kDosInvalidHandle;
    // EINVAL means that this kind of file cannot be synchronised, and is not counted as a failure.
    if (fsync(f->fd) != 0 && errno != EINVAL) return kDosWriteFault;
    return kDosOk;
}

bool WildcardMatch(const std::string& mask, const std::string& name) {
    // Both become the 11 characters of a directory entry: 8 of name, 3 of extension,
    // padded with blanks; "*" fills the rest of its field with "?".
    auto fields = [](const std::string& s, bool pattern, char out[11]) {
        std::fill(out, out + 11, ' ');
        std::string base = s, ext;
        // "." and ".." are kept whole in the name field; split at the full stop they would lose
        // their name, and "." would become all blanks.
        if (s != "." && s != "..") {
            const size_t dot = s.find('.');
            if (dot != std::string::npos) {
                base = s.substr(0, dot);
                ext = s.substr(dot + 1);
            }
        }
        auto fill = [pattern](const std::string& part, char* dst, size_t width) {
            for (size_t i = 0; i < part.size() && i < width; ++i) {
                if (pattern && part[i] == '*') {
                    std::fill(dst + i, dst + width, '?');
                    return;
                }
                dst[i] = Upper(part[i]);
            }
        };
        fill(base, out, 8);
        fill(ext, out + 8, 3);
    };
    char m[11], n[11];
    fields(mask, true, m);
    fields(name, false, n);
    // "?" also matches the blank padding, so "PIC?.*" accepts both PIC1.PCX and PIC.PCX. A mask of
    // "*" alone leaves the extension blank and so matches just names without one, while "*.*"
    // matches everything.
    for (int i = 0; i < 11; ++i)
        if (m[i] != '?' && m[i] != n[i]) return false;
    return true;
}

uint16_t FindFirst(const std::string& mask, uint8_t attr, SearchRec& rec) {
    Service();
    FindClose(rec);
    Resolved r = Resolve(mask, true);
    if (r.error)
        return r.error == kDosPathNotFound ? static_cast<uint16_t>(kDosPathNotFound)
                                           : static_cast<uint16_t>(kDosNoMoreFiles);
    Search search;
    auto wanted = [attr](const DirEntry& de) {
        uint8_t special = 0;
        if (de.dir) special |= kAttrDirectory;
        if (de.hidden) special |= kAttrHidden;
        return (special & ~attr) == 0;
    };
    if (!r.root) {
        for (const char* dots : {".", ".."}) {
            DirEntry de;
            de.host = dots;
            de.dos = dots;
            de.dir = true;
            struct stat st {};
            if (stat(r.hostDir.c_str(), &st) == 0) de.mtime = st.st_mtime;
            if (wanted(de) && WildcardMatch(r.last, de.dos)) search.results.push_back(de);
        }
    }
    for (DirEntry& de : ListHostDir(r.hostDir))
        if (wanted(de) && WildcardMatch(r.last, de.dos) && StatEntry(r.hostDir, de))
            search.results.push_back(std::move(de));
    if (search.results.empty()) return kDosNoMoreFiles;
    FillRec(search.results[0], rec);
    search.next = 1;
    if (search.results.size() > 1) {
        // A program that never finishes its searches must not fill memory with them.
        while (searches.size() >= 64) searches.erase(searches.begin());
        rec.searchId = nextSearchId++;
        searches[rec.searchId] = std::move(search);
    }
    return kDosOk;
}

uint16_t FindNext(SearchRec& rec) {
    auto it = searches.find(rec.searchId);
    if (it == searches.end()) {
        rec.searchId = -1;
        return kDosNoMoreFiles;
    }
    Search& s = it->second;
    if (s.next >= s.results.size()) {
        // Running off the end frees the search, so a program that loops until kDosNoMoreFiles need
        // not call FindClose.
        searches.erase(it);
        rec.searchId = -1;
        return kDosNoMoreFiles;
    }
    FillRec(s.results[s.next++], rec);
    return kDosOk;
}

void FindClose(SearchRec& rec) {
    if (rec.searchId >= 0) searches.erase(rec.searchId);
    // Makes a second FindClose on the same record do nothing.
    rec.searchId = -1;
}

// The date word holds the year from 1980 in 7 bits, the month in 4 and the day in 5; the time word
// holds the hour in 5, the minute in 6 and half the seconds in 5. 14 March 1995, 10:20:31 gives
// 0x1E6E and 0x528F, so the result is 0x1E6E528F.
uint32_t PackTime(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second) {
    // Earlier years cannot be stored, so the whole stamp becomes midnight on 1 January 1980.
    if (year < 1980) {
        year = 1980;
        month = 1;
        day = 1;
        hour = minute = second = 0;
    }
    // 2107 is 1980 + 127, the most that 7 bits hold; the month, day and time are kept.
    if (year > 2107) year = 2107;
    const uint32_t date = (static_cast<uint32_t>(year - 1980) << 9) | ((month & 0x0Fu) << 5) | (day & 0x1Fu);
    const uint32_t time = ((hour & 0x1Fu) << 11) | ((minute & 0x3Fu) << 5) | ((second / 2u) & 0x1Fu);
    return (date << 16) | time;
}

void UnpackTime(uint32_t packed, uint16_t& year, uint8_t& month, uint8_t& day, uint8_t& hour, uint8_t& minute,
                uint8_t& second) {
    const uint32_t date = packed >> 16, time = packed & 0xFFFF;
    year = static_cast<uint16_t>(1980 + (date >> 9));
    month = static_cast<uint8_t>((date >> 5) & 0x0F);
    day = static_cast<uint8_t>(date & 0x1F);
    hour = static_cast<uint8_t>(time >> 11);
    minute = static_cast<uint8_t>((time >> 5) & 0x3F);
    // The lowest bit of the seconds was lost in packing, so 31 comes back as 30.
    second = static_cast<uint8_t>((time & 0x1F) * 2);
}

uint16_t DosVersion() {
    const Config& c = CurrentConfig();
    // Version 3.30 gives 0x1E03: 3 in the low byte, 30 in the high one.
    return static_cast<uint16_t>(c.dosMajor | (c.dosMinor << 8));
}

std::string ProgramPath() {
    std::string name = UpperString(CurrentConfig().programName);
    // Z: is the letter that Resolve maps to the program's folder.
    return "Z:\\" + name;
}

// A well-formed name that does not exist yet still gives a path, the one a create call would use.
std::string HostPathOf(const std::string& dosName) {
    Resolved r = Resolve(dosName, false);
    if (r.error) return {};
    return HostPath(r);
}

std::string FormerAlias(const std::string& dosName) {
    Service();
    Resolved r = Resolve(dosName, false);
    if (r.error || !r.exists || r.entry.dir) return {};
    const std::string alias = FormerAliasAmong(ListHostDir(r.hostDir), r.entry.host);
    if (alias.empty()) return {};
    const size_t folder = dosName.find_last_of("\\/:");
    return (folder == std::string::npos ? std::string() : dosName.substr(0, folder + 1)) + alias;
}

// Replaces whatever is left of an earlier limit; DosWrite counts it down, and DosReset lifts it.
void SetDiskSpaceForTests(int64_t bytes) {
    diskSpace = bytes;
}

}  // namespace pc
