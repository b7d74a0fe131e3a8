// sdl_config.h: the window's size and full-screen state, kept between runs.
#pragma once

#include <string>

namespace sdlhost {

struct WindowConf {
    int width = 0;  // 0: not known (the host picks a size for the display)
    int height = 0;
    bool fullscreen = false;
};

// $XDG_CONFIG_HOME/jigsaw16/window.conf, else ~/.config/jigsaw16/window.conf; empty when
// neither variable is set.
std::string WindowConfPath();

// "width=W", "height=H", "fullscreen=0|1", one a line; unknown lines and values out of
// range (a size below 320 x 200 or above 16384) are ignored, so a damaged file gives the
// defaults back.
WindowConf ParseWindowConf(const std::string& text);
std::string FormatWindowConf(const WindowConf& conf);

WindowConf LoadWindowConf(const std::string& path);
// Creates the folder if needed; false when the file cannot be written.
bool SaveWindowConf(const std::string& path, const WindowConf& conf);

}  // namespace sdlhost
