// batch.h: turning every photo in the play folder into a picture for the game, once each.
#pragma once

#include <functional>
#include <set>
#include <string>

namespace art {

// The file, in the play folder, that says which picture was made from which photo.
constexpr const char* kPhotoIndexName = ".jigsaw16-photos";
// The file, beside it, that a batch holds locked while it works in the folder.
constexpr const char* kPhotoLockName = ".jigsaw16-photos.lock";

// Whether a file name ends in .png, .jpg, .jpeg, .bmp or .gif, in any case.
bool IsPhotoName(const std::string& name);

// A DOS 8.3 name, NAME.PCX, for a picture made from `photoName`: its stem in capitals, only
// letters, digits, '_' and '-' kept, at most 8 of them ("PHOTO" if none are left). If that
// name is in `taken` (capitals), the stem is cut and numbered as ~1, ~2, ... until it is not.
std::string PcxNameFor(const std::string& photoName, const std::set<std::string>& taken);

struct BatchCounts {
    int converted = 0, skipped = 0, failed = 0;
};

// Converts each photo in `folder` that has no picture of its own yet into a 16-colour PCX
// (640 x `lines`) under a fresh 8.3 name, in the order of their names; one line to `say` for each, with
// its place in the count ("[2/5] beach.jpg -> BEACH.PCX"), one for a photo that cannot be read
// (which is then skipped). A photo has its own picture when the folder's index names one for it
// that exists and is no older than the photo; a photo changed since gets its picture made again
// under the same name, and a save of the picture it replaces is kept aside as NAME.PZF.old (the
// line says so). Photos are only read. The folder is locked while the batch works (a second batch
// waits), and each photo is recorded in the index before its picture, written whole under a
// temporary name, takes its name.
BatchCounts ConvertFolder(const std::string& folder, int lines,
                          const std::function<void(const std::string&)>& say);

// Converts one photo from anywhere (a file dropped on the window) into `folder` under a fresh
// 8.3 name. False with `error` (one line) when it cannot be read or written.
bool ConvertInto(const std::string& photo, const std::string& folder, int lines, std::string& pcxName,
                 std::string& error);

}  // namespace art
