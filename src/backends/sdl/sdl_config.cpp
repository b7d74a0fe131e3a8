// sdl_config.cpp: reading and writing window.conf in the user's configuration folder.
#include "backends/sdl/sdl_config.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace sdlhost {
namespace {

// Turns the window settings into key=value text and back, and keeps that text in a per-user file.
// Loading parses the file line by line over a default struct, so a file that cannot be opened
// simply yields the defaults. Saving formats the struct into a neighbouring file and renames that
// into place. No state is held between calls, and an empty path makes loading return defaults and
// saving return false.
constexpr int kMinWidth = 320, kMinHeight = 200, kMaxSide = 16384;

// A whole decimal number and nothing else; false otherwise.
bool ToInt(const std::string& s, int& value) {
    // Six digits give at most 999999, so the sum below cannot overflow an int. On failure value is
    // left untouched.
    if (s.empty() || s.size() > 6) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

}  // namespace

std::string WindowConfPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative path here is passed over and HOME is tried instead.
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/jigsaw16/window.conf";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/jigsaw16/window.conf";
    return {};
}

WindowConf ParseWindowConf(const std::string& text) {
    WindowConf conf;
    int width = 0, height = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary, so a CRLF ending leaves a '\r' that ToInt would reject.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        int v = 0;
        if (!ToInt(value, v)) continue;
        // The last valid line wins: width=800 followed by width=100 keeps 800.
        if (key == "width" && v >= kMinWidth && v <= kMaxSide) width = v;
        if (key == "height" && v >= kMinHeight && v <= kMaxSide) height = v;
        if (key == "fullscreen" && v <= 1) conf.fullscreen = v == 1;
    }
    // A size is only of use whole.
    if (width != 0 && height != 0) {
        conf.width = width;
        conf.height = height;
    }
    return conf;
}

std::string FormatWindowConf(const WindowConf& conf) {
    std::ostringstream out;
    if (conf.width > 0 && conf.height > 0)
        out << "width=" << conf.width << "\nheight=" << conf.height << "\n";
    out << "fullscreen=" << (conf.fullscreen ? 1 : 0) << "\n";
    return out.str();
}

WindowConf LoadWindowConf(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return ParseWindowConf(text.str().substr(0, 4096));
}

bool SaveWindowConf(const std::string& path, const WindowConf& conf) {
    if (path.empty()) return false;
    std::error_code ec;
    // The error is not checked here: if the folder is missing, opening the temporary file fails.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Written beside and renamed over, so that a crash mid-way never leaves half a file.
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << FormatWindowConf(conf);
        // Flushing before the rename lets a failed write leave the old file in place.
        if (!out.flush()) return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace sdlhost
