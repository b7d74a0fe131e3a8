// web_files.cpp: sample pictures into the page's folder, and the converter for the player's pictures.
#include "backends/web/web_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "convert.h"
#include "pcxwrite.h"

namespace webhost {
namespace {

// A directory of that name counts too, while a stat that fails for whatever reason reads as
// absent.
bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The source is read into memory before the target is opened, so a source that cannot be opened
// leaves an existing target untouched.
bool Copy(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) return false;
    std::vector<char> bytes;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(in);
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (out == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write. It also
    // flushes the last buffered bytes, so a full disk may show up only here.
    return std::fclose(out) == 0 && ok;
}

}  // namespace

bool AddMissingSamples(const std::string& samples, const std::string& folder) {
    DIR* dir = opendir(samples.c_str());
    if (dir == nullptr) return false;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string to = folder + "/" + name;
        // A name already present in the folder is kept as it is, so repeated calls do not
        // overwrite it.
        if (!Exists(to)) Copy(samples + "/" + name, to);
    }
    closedir(dir);
    return true;
}

// An empty string means success, otherwise the text is the error. The target is written as the
// last step, after the picture has been loaded, fitted, reduced to the palette and encoded in
// memory.
std::string ConvertPicture(const std::string& source, const std::string& target, int lines) {
    art::ColourImage picture;
    std::string error;
    if (!art::LoadPicture(source, picture, error)) return error;
    // Only 480 selects the 480-line screen; every other value gives 350.
    const art::ColourImage screen = art::FitToScreen(picture, lines == 480 ? 480 : 350, art::Fit::Whole);
    const auto palette = art::ChoosePalette(screen);
    const art::IndexedImage result = art::MapToPalette(screen, palette, art::Dither::Diffusion);
    if (!art::WriteFileAtomically(target, art::EncodePcx(result), error)) return error;
    return {};
}

}  // namespace webhost
