// options.cpp: parsing the host options.
#include "app/options.h"

#include <cstdlib>

namespace {

// Accepts plain decimal digits only. The value is stored before the range check, so v may hold a
// number above max when the result is false; callers must use it only on true.
bool ParseUint(const std::string& s, unsigned long max, unsigned long& v) {
    // Nine digits reach at most 999,999,999, which fits even a 32-bit unsigned long, so strtoul
    // cannot overflow. Leading zeros count towards the nine.
    if (s.empty() || s.size() > 9) return false;
    // strtoul by itself would skip leading spaces, accept a sign and stop quietly at the first
    // stray letter; this check refuses all three.
    for (char c : s)
        if (c < '0' || c > '9') return false;
    v = std::strtoul(s.c_str(), nullptr, 10);
    return v <= max;
}

// Needs exactly two digits in each field, so "9:30:00" is refused. The output is written only on
// success, which leaves a caller's -1 in place after an error.
bool ParseTime(const std::string& s, int64_t& ms) {
    // HH:MM:SS
    if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
    unsigned long h, m, sec;
    if (!ParseUint(s.substr(0, 2), 23, h) || !ParseUint(s.substr(3, 2), 59, m) ||
        !ParseUint(s.substr(6, 2), 59, sec))
        return false;
    // 12:00:00 becomes 43,200,000 and the latest time, 23:59:59, becomes 86,399,000, so the
    // product fits 32 bits.
    ms = static_cast<int64_t>(((h * 60 + m) * 60 + sec) * 1000);
    return true;
}

}  // namespace

// Options are applied as they are met: a repeated one overrides the earlier value, and on failure
// those before the bad one have already changed o. The program's own arguments are appended in
// their order.
bool ParseHostOptions(const std::vector<std::string>& args, HostOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            // The first increment steps over the "--" itself. The rest is copied unread, so even
            // "--help" after it goes to the program.
            for (++i; i < args.size(); ++i) o.programArgs.push_back(args[i]);
            break;
        }
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. "/M", "-x" and an empty argument all go to the program.
        if (a.rfind("--", 0) != 0) {
            o.programArgs.push_back(a);
            continue;
        }
        // Takes the next argument and moves i onto it, so the loop does not read it again as an
        // option. It is taken as it stands: "--script --headless" names a file called
        // "--headless". The reference a still points at the option itself, so messages name the
        // right one.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--help")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--demo")
            o.demo = true;
        else if (a == "--no-mouse")
            o.noMouse = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--capture") {
            if (!value(o.capture)) return false;
        } else if (a == "--adapter") {
            if (!value(v)) return false;
            // Names are matched exactly, in lower case; anything else falls through to the error.
            if (v == "vga")
                o.adapter = pc::Adapter::VGA;
            else if (v == "ega")
                o.adapter = pc::Adapter::EGA;
            else if (v == "cga")
                o.adapter = pc::Adapter::CGA;
            else if (v == "mcga")
                o.adapter = pc::Adapter::MCGA;
            else if (v == "hercules")
                o.adapter = pc::Adapter::Hercules;
            else if (v == "egamono")
                o.adapter = pc::Adapter::EGAMono;
            else if (v == "pc3270")
                o.adapter = pc::Adapter::PC3270;
            else {
                error = "--adapter: unknown adapter " + v;
                return false;
            }
        } else if (a == "--dos-version") {
            if (!value(v)) return false;
            const size_t dot = v.find('.');
            unsigned long major, minor;
            // "6.22" gives 6 and 22, but "6.2" gives minor 2, not 20. "6.2.2" fails because the
            // split is at the first dot and the rest then contains another. The missing dot is
            // tested first, since the substr calls depend on it.
            if (dot == std::string::npos || !ParseUint(v.substr(0, dot), 255, major) ||
                !ParseUint(v.substr(dot + 1), 99, minor)) {
                error = "--dos-version: expected X.Y, got " + v;
                return false;
            }
            // The limits of 255 and 99 above make these narrowing casts lossless.
            o.dosMajor = static_cast<uint8_t>(major);
            o.dosMinor = static_cast<uint8_t>(minor);
        } else if (a == "--program-dir") {
            if (!value(v)) return false;
            o.programDir = v;
        } else if (a == "--heap-kb") {
            if (!value(v)) return false;
            unsigned long kb;
            // The cap also keeps the later conversion to bytes in range: 4096 * 1024 is 4,194,304.
            // Zero is accepted.
            if (!ParseUint(v, 4096, kb)) {
                error = "--heap-kb: expected a number of KiB up to 4096, got " + v;
                return false;
            }
            o.heapKb = static_cast<uint32_t>(kb);
        } else if (a == "--time") {
            if (!value(v)) return false;
            if (!ParseTime(v, o.timeOfDayMs)) {
                error = "--time: expected HH:MM:SS, got " + v;
                return false;
            }
        } else if (a == "--disk-space") {
            if (!value(v)) return false;
            unsigned long bytes;
            // This limit is the largest number ParseUint can take, so a tenth digit is refused in
            // any case. Zero is valid and means a disk that is already full, unlike the default of
            // -1, which sets no limit.
            if (!ParseUint(v, 999999999, bytes)) {
                error = "--disk-space: expected a number of bytes, got " + v;
                return false;
            }
            o.diskSpace = static_cast<int64_t>(bytes);
        } else if (a == "--scale") {
            if (!value(v)) return false;
            if (v == "sharp")
                o.scale = Scaling::Sharp;
            else if (v == "fit")
                o.scale = Scaling::Fit;
            else if (v == "integer")
                o.scale = Scaling::Integer;
            else {
                error = "--scale: expected sharp, fit or integer, got " + v;
                return false;
            }
        } else if (a == "--aspect") {
            if (!value(v)) return false;
            if (v == "on")
                o.aspect = true;
            else if (v == "off")
                o.aspect = false;
            else {
                error = "--aspect: expected on or off, got " + v;
                return false;
            }
        } else {
            // An unknown "--" word is an error and is not handed to the program, so a misspelt
            // option is noticed. The form "--scale=fit" ends here too, as values must be separate
            // arguments.
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

// main prints this to stdout for --help and to stderr after a parse error. The defaults quoted in
// the text are written out by hand, so a change to those in HostOptions has to be repeated here.
std::string HostUsage() {
    return "usage: jigsaw16 [host options] [/M] [/N]\n"
           "  /M, /N                 the game's own switches: no mouse, no title screens\n"
           "host options:\n"
           "  --headless             no window and no sound: a virtual clock and an input script\n"
           "  --script FILE          the input script of a headless run\n"
           "  --capture DIR          where screenshots and tones.log go (default: here)\n"
           "  --adapter NAME         vga (default), ega, cga, mcga, hercules, egamono, pc3270\n"
           "  --no-mouse             no mouse driver installed\n"
           "  --dos-version X.Y      the DOS version the program sees (default 6.22)\n"
           "  --heap-kb N            the program's heap in KiB (default 560)\n"
           "  --program-dir DIR      the folder the program was started from (help files, titles)\n"
           "  --time HH:MM:SS        the time of day at start (headless default 12:00:00)\n"
           "  --disk-space BYTES     writes fail as on a full disk once BYTES more are written\n"
           "  --fullscreen           start the window in full screen\n"
           "  --scale sharp|fit|integer  sharp (default): whole multiples, then smoothly to fit;\n"
           "                         fit: nearest pixel to fit; integer: whole multiples only\n"
           "  --aspect on|off        show the 350-line mode stretched to 4:3 (default on)\n"
           "  --help, --version\n";
}

// A plain translation with no checks of its own; it relies on the ranges enforced by
// ParseHostOptions. main adds the folders afterwards, and for a headless run replaces a start time
// of -1 with noon.
pc::Config MachineConfig(const HostOptions& o) {
    pc::Config config;
    config.adapter = o.adapter;
    config.mouseDriver = !o.noMouse;
    config.dosMajor = o.dosMajor;
    config.dosMinor = o.dosMinor;
    // KiB to bytes: the default of 560 becomes 573,440.
    config.heapBytes = o.heapKb * 1024;
    config.programName = "JIGSAW16.EXE";
    config.args = o.programArgs;
    config.startTimeOfDayMs = o.timeOfDayMs;
    return config;
}
