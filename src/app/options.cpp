// options.cpp: parsing the host options.
#include "app/options.h"

#include <cstdlib>
#include <utility>

namespace {

// Turns the command line into HostOptions, and those into the machine's configuration.
// ParseHostOptions looks each argument up in two tables: kFlags leads to a bool member to switch
// on, kValued to a setter that reads the argument after it. The setters share one signature and
// refuse a value through Fail, so the first bad one ends the parse with a one-line message.
// Arguments that do not begin with two dashes are collected for the game itself, and MachineConfig
// later hands them on with the rest.
bool ParseUint(const std::string& s, unsigned long max, unsigned long& v) {
    // Nine digits reach at most 999,999,999, which fits even a 32-bit unsigned long, so strtoul
    // cannot overflow.
    if (s.empty() || s.size() > 9) return false;
    // strtoul would accept leading spaces and a sign, turning "-1" into a huge number; the digit
    // check refuses both.
    for (char c : s)
        if (c < '0' || c > '9') return false;
    v = std::strtoul(s.c_str(), nullptr, 10);
    // `v` has been written even when it exceeds `max`, so a caller may use it only after true.
    return v <= max;
}

bool ParseTime(const std::string& s, int64_t& ms) {
    // HH:MM:SS
    if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
    unsigned long h, m, sec;
    if (!ParseUint(s.substr(0, 2), 23, h) || !ParseUint(s.substr(3, 2), 59, m) ||
        !ParseUint(s.substr(6, 2), 59, sec))
        return false;
    // 12:30:05 gives (750 * 60 + 5) * 1000 = 45,005,000. `ms` is written only once all three parts
    // have passed, so a refused time leaves the option as it was.
    ms = static_cast<int64_t>(((h * 60 + m) * 60 + sec) * 1000);
    return true;
}

// Sets `error` and gives false, for a parser's refusal in one line.
bool Fail(std::string& error, const std::string& message) {
    // The constant false lets a setter end in `... || Fail(...)`, where the message is built only
    // after a failure.
    error = message;
    return false;
}

// The value of `v` among `names`, when it is one of them.
template <typename T, size_t N>
bool Pick(const std::string& v, const std::pair<const char*, T> (&names)[N], T& out) {
    // The match is exact and case-sensitive, so "VGA" is not "vga". Without a match `out` keeps
    // its earlier value.
    for (const auto& [name, value] : names)
        if (v == name) {
            out = value;
            return true;
        }
    return false;
}

// An option that takes a value: false with a message when the value is not one it takes.
using SetValue = bool (*)(const std::string& v, HostOptions& o, std::string& error);

// The member is a template argument, so each text option gets its own plain function that fits
// SetValue. Any text is accepted, even an empty one.
template <std::string HostOptions::*field>
bool SetText(const std::string& v, HostOptions& o, std::string&) {
    o.*field = v;
    return true;
}

bool SetAdapter(const std::string& v, HostOptions& o, std::string& error) {
    static constexpr std::pair<const char*, pc::Adapter> names[] = {
        {"vga", pc::Adapter::VGA},           {"ega", pc::Adapter::EGA},
        {"cga", pc::Adapter::CGA},           {"mcga", pc::Adapter::MCGA},
        {"hercules", pc::Adapter::Hercules}, {"egamono", pc::Adapter::EGAMono},
        {"pc3270", pc::Adapter::PC3270},
    };
    return Pick(v, names, o.adapter) || Fail(error, "--adapter: unknown adapter " + v);
}

bool SetDosVersion(const std::string& v, HostOptions& o, std::string& error) {
    const size_t dot = v.find('.');
    unsigned long major, minor;
    // "6.22" splits into 6 and 22. The minor part is read as a whole number, so "6.2" means minor
    // 2, not 20, and "6.2.2" fails on its second dot.
    if (dot == std::string::npos || !ParseUint(v.substr(0, dot), 255, major) ||
        !ParseUint(v.substr(dot + 1), 99, minor))
        return Fail(error, "--dos-version: expected X.Y, got " + v);
    o.dosMajor = static_cast<uint8_t>(major);
    o.dosMinor = static_cast<uint8_t>(minor);
    return true;
}

// A whole number up to `max` into `field`; else `refusal` and the value in `error`.
template <typename T>
bool SetCount(const std::string& v, unsigned long max, const char* refusal, T& field, std::string& error) {
    unsigned long n;
    if (!ParseUint(v, max, n)) return Fail(error, refusal + v);
    // The cast comes after the range check, so `max` must be a value that T can hold.
    field = static_cast<T>(n);
    return true;
}

bool SetHeapKb(const std::string& v, HostOptions& o, std::string& error) {
    return SetCount(v, 4096, "--heap-kb: expected a number of KiB up to 4096, got ", o.heapKb, error);
}

bool SetTime(const std::string& v, HostOptions& o, std::string& error) {
    return ParseTime(v, o.timeOfDayMs) || Fail(error, "--time: expected HH:MM:SS, got " + v);
}

bool SetDiskSpace(const std::string& v, HostOptions& o, std::string& error) {
    // The limit is the largest number ParseUint can read, so here only the form of the text can
    // cause a refusal. Zero is accepted.
    return SetCount(v, 999999999, "--disk-space: expected a number of bytes, got ", o.diskSpace, error);
}

bool SetScale(const std::string& v, HostOptions& o, std::string& error) {
    static constexpr std::pair<const char*, Scaling> names[] = {
        {"sharp", Scaling::Sharp}, {"fit", Scaling::Fit}, {"integer", Scaling::Integer}};
    return Pick(v, names, o.scale) || Fail(error, "--scale: expected sharp, fit or integer, got " + v);
}

bool SetAspect(const std::string& v, HostOptions& o, std::string& error) {
    static constexpr std::pair<const char*, bool> names[] = {{"on", true}, {"off", false}};
    return Pick(v, names, o.aspect) || Fail(error, "--aspect: expected on or off, got " + v);
}

// A flag can only be switched on; giving it twice changes nothing. A new one needs a row here and
// a line in HostUsage.
constexpr std::pair<const char*, bool HostOptions::*> kFlags[] = {
    {"--headless", &HostOptions::headless}, {"--help", &HostOptions::help},
    {"--version", &HostOptions::version},   {"--demo", &HostOptions::demo},
    {"--no-mouse", &HostOptions::noMouse},  {"--fullscreen", &HostOptions::fullscreen},
};

constexpr std::pair<const char*, SetValue> kValued[] = {
    {"--script", SetText<&HostOptions::script>},
    {"--capture", SetText<&HostOptions::capture>},
    {"--adapter", SetAdapter},
    {"--dos-version", SetDosVersion},
    {"--program-dir", SetText<&HostOptions::programDir>},
    {"--heap-kb", SetHeapKb},
    {"--time", SetTime},
    {"--disk-space", SetDiskSpace},
    {"--scale", SetScale},
    {"--aspect", SetAspect},
};

}  // namespace

// Options take effect as they are read: a repeated one overrides the earlier value, and those
// before a refused argument stay set in `o`. --help does not end the parse, so a bad option after
// it is still an error.
bool ParseHostOptions(const std::vector<std::string>& args, HostOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            // The "--" itself is dropped, and everything after it goes to the game, even words
            // that look like host options.
            for (++i; i < args.size(); ++i) o.programArgs.push_back(args[i]);
            break;
        }
        // rfind from position 0 tests only the start of the string, so "/M" and "-x" both go to
        // the game.
        if (a.rfind("--", 0) != 0) {
            o.programArgs.push_back(a);
            continue;
        }
        bool HostOptions::*flag = nullptr;
        if (Pick(a, kFlags, flag)) {
            o.*flag = true;
            continue;
        }
        SetValue set = nullptr;
        if (!Pick(a, kValued, set)) return Fail(error, "unknown option " + a);
        // This check must come before the ++i below, which would otherwise index past the end.
        if (i + 1 >= args.size()) return Fail(error, a + " needs a value");
        // The next argument is taken as the value whatever it looks like: "--script --demo" names
        // a script called "--demo".
        if (!set(args[++i], o, error)) return false;
    }
    return true;
}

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

// Leaves currentDir and programDir for MachineSetUp to fill in afterwards.
pc::Config MachineConfig(const HostOptions& o) {
    pc::Config config;
    config.adapter = o.adapter;
    config.mouseDriver = !o.noMouse;
    config.dosMajor = o.dosMajor;
    config.dosMinor = o.dosMinor;
    // KiB to bytes: 560 becomes 573,440, and the largest accepted value, 4096, becomes 4,194,304.
    config.heapBytes = o.heapKb * 1024;
    config.programName = "JIGSAW16.EXE";
    config.args = o.programArgs;
    // A negative time stands for none given; main then puts noon in its place for a headless run.
    config.startTimeOfDayMs = o.timeOfDayMs;
    return config;
}
