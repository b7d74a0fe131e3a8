// batch.cpp: the play folder's photos converted once each, with a small index of what came
// from what, so that a sample or another photo's picture is never written over.
#include "batch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>
#include <vector>

#include "convert.h"
#include "pcxwrite.h"

namespace art {
namespace {

namespace fs = std::filesystem;

// The cast to unsigned char is needed because toupper is undefined for a negative char, and a file
// name may hold bytes of 0x80 and up.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The index holds one line a picture: its 8.3 name, a space, the photo's file name with bytes
// below 0x21, 0x7F and '%' written as %XX (a name may hold any byte but '/' and NUL).
std::string Escape(const std::string& name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // Escaping the space and the line feed keeps a picture to one line with one space, and
        // escaping '%' itself lets Unescape tell an escape from plain text: "my cat.jpg" becomes
        // "my%20cat.jpg", "50%.png" becomes "50%25.png".
        if (c <= 0x20 || c == 0x7F || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// The reverse of Escape, for text that may be damaged. When it returns false, `name` may hold a
// part of the result, so callers must not use it.
bool Unescape(const std::string& text, std::string& name) {
    name.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            name += text[i];
            continue;
        }
        // The length test comes first so the two digits are never looked up past the end: in "a%2"
        // the '%' is at 1, and 1 + 2 >= 3 fails the line. With both digits checked, stoi below
        // cannot throw.
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            return false;
        }
        name += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    // A '/' is refused, since the name is later joined to the folder and must stay a single name
    // in it.
    return !name.empty() && name.find('/') == std::string::npos;
}

// Takes just the form PcxNameFor makes: one to eight characters and ".PCX". A dot or slash in the
// stem is refused, so a picture name read from the index cannot point outside the folder it is
// written to.
bool SafePcxName(const std::string& name) {
    if (name.size() < 5 || name.size() > 12 || name.substr(name.size() - 4) != ".PCX") return false;
    for (size_t i = 0; i + 4 < name.size(); ++i) {
        const char c = name[i];
        if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
              c == '_' || c == '-' || c == '~')) {
            return false;
        }
    }
    return true;
}

// photo name -> picture name
std::map<std::string, std::string> ReadIndex(const fs::path& path) {
    // With no index file the first getline fails and the map stays empty, so every photo counts as
    // new.
    std::map<std::string, std::string> index;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        std::string photo;
        if (space == std::string::npos || !SafePcxName(line.substr(0, space)) ||
            !Unescape(line.substr(space + 1), photo)) {
            continue;  // a damaged line is forgotten: its photo is converted again
        }
        // If a photo stands on two lines, the later one wins.
        index[photo] = line.substr(0, space);
    }
    return index;
}

// Our files in the making are named so that they are no picture and no save: the game lists
// neither. A batch cut short leaves one behind, and the next batch, holding the lock, removes it.
constexpr const char* kTempPrefix = ".jigsaw16-";
constexpr const char* kTempSuffix = ".tmp";

fs::path TempFor(const fs::path& folder, const std::string& name) {
    return folder / (kTempPrefix + name + "." + std::to_string(static_cast<long>(getpid())) + kTempSuffix);
}

void RemoveLeftovers(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kTempPrefix, 0) == 0 && name.size() > std::strlen(kTempSuffix) &&
            name.compare(name.size() - std::strlen(kTempSuffix), std::string::npos, kTempSuffix) == 0) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

void Discard(const fs::path& temp) {
    std::error_code ignored;
    if (!temp.empty()) fs::remove(temp, ignored);
}

// Gives a finished temporary file its name.
bool Publish(const fs::path& temp, const fs::path& path, std::string& error) {
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (!ec) return true;
    error = "cannot write " + path.string() + ": " + ec.message();
    return false;
}

bool WriteIndex(const fs::path& path, const std::map<std::string, std::string>& index, std::string& error) {
    std::string text;
    for (const auto& [photo, pcx] : index) text += pcx + " " + Escape(photo) + "\n";
    const fs::path temp = TempFor(path.parent_path(), kPhotoIndexName + 1);
    if (!WriteFileWhole(temp.string(), std::vector<uint8_t>(text.begin(), text.end()), error)) {
        error = "cannot write " + path.string() + ": " + error;
        return false;
    }
    return Publish(temp, path, error);
}

// Held while a batch reads the folder's names and index and writes pictures, so that two
// batches (two launchers started at once) never give one photo two pictures: the second waits,
// then finds the photos done. Without a lock file (a read-only folder) nothing can be written
// anyway.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder)
        : fd_(open((folder / kPhotoLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ >= 0)
            while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock() {
        if (fd_ >= 0) close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

// Every name in the folder, in capitals: a new picture takes none of them.
std::set<std::string> NamesIn(const fs::path& folder) {
    // Subfolders count as well as files. If the folder cannot be listed, the loop ends and the
    // names gathered so far are returned.
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.insert(Upper(it->path().filename().string()));
    }
    return names;
}

// The picture of `photo`, written whole under a temporary name; `temp` is set to it.
bool ConvertToTemp(const fs::path& photo, const fs::path& folder, const std::string& pcx, int lines,
                   fs::path& temp, std::string& error) {
    ColourImage picture;
    if (!LoadPicture(photo.string(), picture, error)) return false;
    const ColourImage screen = FitToScreen(picture, lines, Fit::Whole);
    const IndexedImage result = MapToPalette(screen, ChoosePalette(screen), Dither::Diffusion);
    temp = TempFor(folder, pcx);
    if (WriteFileWhole(temp.string(), EncodePcx(result), error)) return true;
    error = "cannot write " + (folder / pcx).string() + ": " + error;
    return false;
}

// A save left by the picture that `pcx` is about to replace belongs to that picture: its pieces
// would be resumed on another one. It is renamed to NAME.PZF.old (.old2, ...), which is no save,
// so the player keeps it. Returns the name it got, or "" when there was none.
std::string KeepSaveAside(const fs::path& folder, const std::string& pcx, std::string& error) {
    const std::string save = Upper(pcx.substr(0, pcx.size() - 4) + ".PZF");
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (Upper(name) != save) continue;
        const std::set<std::string> names = NamesIn(folder);  // in any case, as the game sees them
        for (int n = 1;; ++n) {
            const std::string aside = name + ".old" + (n == 1 ? "" : std::to_string(n));
            if (names.count(Upper(aside)) != 0) continue;
            std::error_code e;
            fs::rename(it->path(), folder / aside, e);
            if (e) error = "cannot keep the old save " + name + " aside: " + e.message();
            return e ? "" : aside;
        }
    }
    return "";
}

// The reason in `error` without the file's path in front, which the line names already.
std::string Reason(const std::string& error, const fs::path& photo) {
    const std::string prefix = photo.string() + ": ";
    // A message that does not begin with the photo's path, such as one about writing the picture,
    // is returned whole.
    return error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error;
}

}  // namespace

bool IsPhotoName(const std::string& name) {
    const size_t dot = name.rfind('.');
    // A name whose only dot is its first character, such as ".png", has no stem and is not a
    // photo.
    if (dot == std::string::npos || dot == 0) return false;
    const std::string ext = Upper(name.substr(dot + 1));
    return ext == "PNG" || ext == "JPG" || ext == "JPEG" || ext == "BMP" || ext == "GIF";
}

std::string PcxNameFor(const std::string& photoName, const std::set<std::string>& taken) {
    const size_t dot = photoName.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? photoName : photoName.substr(0, dot);
    std::string base;
    for (char ch : stem) {
        const auto c = static_cast<unsigned char>(ch);
        // The test against 0x80 keeps the result ASCII whatever the locale calls a letter, so a
        // stem with no ASCII letters, digits, '_' or '-' ends up as "PHOTO".
        if (std::isalnum(c) != 0 && c < 0x80) {
            base += static_cast<char>(std::toupper(c));
        } else if (c == '_' || c == '-') {
            base += ch;
        }
        if (base.size() == 8) break;
    }
    if (base.empty()) base = "PHOTO";
    if (taken.count(base + ".PCX") == 0) return base + ".PCX";
    for (int n = 1;; ++n) {
        const std::string tail = "~" + std::to_string(n);
        // The stem gives way to the number so that both fit in 8: HOLIDAYP becomes HOLIDA~1, and
        // from ~10 on HOLID~10. A short stem is kept whole, as in CAT~1.
        const std::string name = base.substr(0, std::min(base.size(), 8 - tail.size())) + tail + ".PCX";
        if (taken.count(name) == 0) return name;
    }
}

BatchCounts ConvertFolder(const std::string& folderName, int lines,
                          const std::function<void(const std::string&)>& say) {
    BatchCounts counts;
    const fs::path folder(folderName);
    const FolderLock lock(folder);
    RemoveLeftovers(folder);
    const fs::path indexPath = folder / kPhotoIndexName;
    std::map<std::string, std::string> index = ReadIndex(indexPath);
    const std::map<std::string, std::string> indexBefore = index;
    std::set<std::string> taken = NamesIn(folder);
    for (const auto& [photo, pcx] : index) taken.insert(pcx);  // kept for its photo even if removed

    // The photos that need a picture, and the picture each gets.
    struct Job {
        std::string photo, pcx;
    };
    std::vector<std::string> photos;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (IsPhotoName(name) && it->is_regular_file(kind)) photos.push_back(name);
    }
    std::sort(photos.begin(), photos.end());
    std::vector<Job> jobs;
    for (const std::string& photo : photos) {
        const auto known = index.find(photo);
        if (known != index.end()) {
            std::error_code e1, e2;
            const auto pcxTime = fs::last_write_time(folder / known->second, e1);
            const auto photoTime = fs::last_write_time(folder / photo, e2);
            if (!e1 && !e2 && pcxTime >= photoTime) {
                ++counts.skipped;
                continue;
            }
            jobs.push_back({photo, known->second});  // changed or its picture removed: made again
            continue;
        }
        const std::string pcx = PcxNameFor(photo, taken);
        taken.insert(pcx);
        jobs.push_back({photo, pcx});
    }

    const std::string of = "/" + std::to_string(jobs.size()) + "] ";
    for (size_t i = 0; i < jobs.size(); ++i) {
        const std::string place = "[" + std::to_string(i + 1) + of;
        const Job& job = jobs[i];
        fs::path temp;
        std::string error, aside;
        bool ok = ConvertToTemp(folder / job.photo, folder, job.pcx, lines, temp, error);
        // The photo is recorded before its picture takes its name: a batch cut short in between
        // makes it again under the same name, never under a second one.
        if (ok && index[job.photo] != job.pcx) {
            index[job.photo] = job.pcx;
            ok = WriteIndex(indexPath, index, error);
            if (!ok) index.erase(job.photo);
        }
        if (ok) aside = KeepSaveAside(folder, job.pcx, error);
        ok = ok && error.empty() && Publish(temp, folder / job.pcx, error);
        if (ok) {
            ++counts.converted;
            say(place + job.photo + " -> " + job.pcx +
                (aside.empty() ? "" : " (the old picture's save kept as " + aside + ")"));
        } else {
            Discard(temp);
            ++counts.failed;
            say(place + job.photo + ": " + Reason(error, folder / job.photo) + "; skipped");
        }
    }
    // Photos no longer there are forgotten (their pictures stay, as the player's own).
    for (auto it = index.begin(); it != index.end();) {
        std::error_code e;
        it = fs::exists(folder / it->first, e) ? std::next(it) : index.erase(it);
    }
    if (index != indexBefore) {
        std::string error;
        if (!WriteIndex(indexPath, index, error)) say("cannot keep the list of converted photos: " + error);
    }
    return counts;
}

bool ConvertInto(const std::string& photo, const std::string& folderName, int lines, std::string& pcxName,
                 std::string& error) {
    const fs::path folder(folderName);
    const FolderLock lock(folder);
    std::set<std::string> taken = NamesIn(folder);
    for (const auto& [from, pcx] : ReadIndex(folder / kPhotoIndexName)) taken.insert(pcx);
    pcxName = PcxNameFor(fs::path(photo).filename().string(), taken);
    fs::path temp;
    bool ok = ConvertToTemp(photo, folder, pcxName, lines, temp, error);
    if (ok) KeepSaveAside(folder, pcxName, error);
    if (ok && error.empty() && Publish(temp, folder / pcxName, error)) return true;
    Discard(temp);
    error = Reason(error, photo);
    return false;
}

}  // namespace art
