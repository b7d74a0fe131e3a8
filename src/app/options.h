// options.h: the host's own command-line options, taken off before the program sees its arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

// How the desktop and the browser scale the screen to their window.
enum class Scaling {
    Sharp,    // the largest whole multiple, then smoothly to the largest fit
    Fit,      // the largest fit, nearest pixel
    Integer,  // the largest whole multiple, nearest pixel, bars around
};

struct HostOptions {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool demo = false;  // run the small machine demo instead of the game
    std::string script;
    std::string capture;     // empty: the current directory
    std::string programDir;  // empty: beside the executable, or the installed data folder
    pc::Adapter adapter = pc::Adapter::VGA;
    bool noMouse = false;
    uint8_t dosMajor = 6, dosMinor = 22;
    uint32_t heapKb = 560;
    int64_t timeOfDayMs = -1;  // -1: not given
    int64_t diskSpace = -1;    // bytes the disk can still take; -1: no limit
    bool fullscreen = false;
    Scaling scale = Scaling::Sharp;
    bool aspect = true;
    std::vector<std::string> programArgs;
};

// Parses argv[1..]; false with a message in `error` for an unknown or malformed host option.
// Arguments that do not start with "--" go to the program in order; "--" alone passes
// everything after it to the program.
bool ParseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error);

std::string HostUsage();

// The machine the options ask for: adapter, mouse, DOS version, memory, the program's name and
// arguments, and the time of day (-1 when not given: the host's own). The folders are the back
// end's to fill in.
pc::Config MachineConfig(const HostOptions& options);

// The small demo program: a few shapes in the 350-line mode and a tone, then a key ends it.
void DemoMain();
