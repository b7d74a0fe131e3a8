// options_test.cpp: the host's command line: what each option sets, what goes to the program,
// and the message for each malformed option.
#include "app/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every field, so a case also shows that an option touched nothing else.
std::string Describe(const HostOptions& o) {
    std::ostringstream s;
    // The casts print the enums and the two version bytes as plain numbers; a byte-sized field
    // would otherwise come out of the stream as a character. A field added to HostOptions must be
    // added here too, or no case would notice an option changing it.
    s << "headless=" << o.headless << " help=" << o.help << " version=" << o.version << " demo=" << o.demo
      << " script=[" << o.script << "] capture=[" << o.capture << "] programDir=[" << o.programDir
      << "] adapter=" << static_cast<int>(o.adapter) << " noMouse=" << o.noMouse << " dos=" << int{o.dosMajor}
      << "." << int{o.dosMinor} << " heapKb=" << o.heapKb << " time=" << o.timeOfDayMs
      << " disk=" << o.diskSpace << " fullscreen=" << o.fullscreen << " scale=" << static_cast<int>(o.scale)
      << " aspect=" << o.aspect << " args=";
    // Each argument gets its own brackets so that where one ends and the next begins counts in the
    // comparison: {"a b"} gives [a b], while {"a", "b"} gives [a][b].
    for (const std::string& a : o.programArgs) s << "[" << a << "]";
    return s.str();
}

// Works by comparing two descriptions: each case applies its lambda to a fresh HostOptions for the
// wanted state, parses its arguments into another, and both go through Describe. Since both start
// from the same defaults, the test does not depend on what the defaults are.
TEST(HostOptions, EachOptionSetsItsOwnFieldAndTheRestGoesToTheProgram) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(HostOptions&)> expect;  // applied to the defaults
    };
    // Numbers sit at the edges of what is accepted, and the refusal test below holds their
    // neighbours: 4096 KiB passes and 4097 does not. The count of digits matters as well as the
    // value: 000000128 has nine and is read as 128, while the ten digits of 0000000001 are
    // refused. Times become milliseconds since midnight: 01:02:03 is 3600 + 120 + 3 = 3723
    // seconds, so 3723000. "--aspect off" before "--aspect on" makes the "on" visible even if it
    // is the default already.
    const Case cases[] = {
        {{}, [](HostOptions&) {}},
        {{"--headless"}, [](HostOptions& o) { o.headless = true; }},
        {{"--help"}, [](HostOptions& o) { o.help = true; }},
        {{"--version"}, [](HostOptions& o) { o.version = true; }},
        {{"--demo"}, [](HostOptions& o) { o.demo = true; }},
        {{"--no-mouse"}, [](HostOptions& o) { o.noMouse = true; }},
        {{"--fullscreen"}, [](HostOptions& o) { o.fullscreen = true; }},
        {{"--script", "s.txt"}, [](HostOptions& o) { o.script = "s.txt"; }},
        {{"--capture", "out"}, [](HostOptions& o) { o.capture = "out"; }},
        {{"--program-dir", "data"}, [](HostOptions& o) { o.programDir = "data"; }},
        {{"--adapter", "vga"}, [](HostOptions& o) { o.adapter = pc::Adapter::VGA; }},
        {{"--adapter", "ega"}, [](HostOptions& o) { o.adapter = pc::Adapter::EGA; }},
        {{"--adapter", "cga"}, [](HostOptions& o) { o.adapter = pc::Adapter::CGA; }},
        {{"--adapter", "mcga"}, [](HostOptions& o) { o.adapter = pc::Adapter::MCGA; }},
        {{"--adapter", "hercules"}, [](HostOptions& o) { o.adapter = pc::Adapter::Hercules; }},
        {{"--adapter", "egamono"}, [](HostOptions& o) { o.adapter = pc::Adapter::EGAMono; }},
        {{"--adapter", "pc3270"}, [](HostOptions& o) { o.adapter = pc::Adapter::PC3270; }},
        {{"--dos-version", "3.30"},
         [](HostOptions& o) {
             // The part after the dot is a whole number of its own, not a decimal fraction: 3.30
             // has the minor version 30, not 3.
             o.dosMajor = 3;
             o.dosMinor = 30;
         }},
        {{"--dos-version", "255.99"},
         [](HostOptions& o) {
             // The largest version accepted: 256.0 and 6.100 are both refused in the test below.
             o.dosMajor = 255;
             o.dosMinor = 99;
         }},
        {{"--dos-version", "0.0"},
         [](HostOptions& o) {
             // Zero is a valid version in both parts and must not be taken for a missing value.
             o.dosMajor = 0;
             o.dosMinor = 0;
         }},
        {{"--heap-kb", "4096"}, [](HostOptions& o) { o.heapKb = 4096; }},
        {{"--heap-kb", "0"}, [](HostOptions& o) { o.heapKb = 0; }},
        {{"--heap-kb", "000000128"}, [](HostOptions& o) { o.heapKb = 128; }},
        {{"--time", "00:00:00"}, [](HostOptions& o) { o.timeOfDayMs = 0; }},
        {{"--time", "23:59:59"}, [](HostOptions& o) { o.timeOfDayMs = 86399000; }},
        {{"--time", "01:02:03"}, [](HostOptions& o) { o.timeOfDayMs = 3723000; }},
        {{"--disk-space", "0"}, [](HostOptions& o) { o.diskSpace = 0; }},
        {{"--disk-space", "999999999"}, [](HostOptions& o) { o.diskSpace = 999999999; }},
        {{"--scale", "sharp"}, [](HostOptions& o) { o.scale = Scaling::Sharp; }},
        {{"--scale", "fit"}, [](HostOptions& o) { o.scale = Scaling::Fit; }},
        {{"--scale", "integer"}, [](HostOptions& o) { o.scale = Scaling::Integer; }},
        {{"--aspect", "off"}, [](HostOptions& o) { o.aspect = false; }},
        {{"--aspect", "off", "--aspect", "on"}, [](HostOptions& o) { o.aspect = true; }},
        // The last of a repeated option wins.
        {{"--adapter", "ega", "--adapter", "cga"}, [](HostOptions& o) { o.adapter = pc::Adapter::CGA; }},
        // Anything not starting with "--" goes to the program, in order, among the options.
        {{"/M", "--headless", "-x", "/N"},
         [](HostOptions& o) {
             // The option between the program's arguments is taken out and the others keep their
             // order; "-x" has a single dash and so counts as the program's.
             o.headless = true;
             o.programArgs = {"/M", "-x", "/N"};
         }},
        // "--" hands everything after it to the program, options and a second "--" too.
        {{"--demo", "--", "--headless", "--", "/N"},
         [](HostOptions& o) {
             // The first "--" is dropped and ends the host's options, so "--headless" stays mere
             // text here and the headless field keeps its default.
             o.demo = true;
             o.programArgs = {"--headless", "--", "/N"};
         }},
        {{"--"}, [](HostOptions&) {}},
        // A value is the next argument whatever it looks like.
        {{"--script", "--headless"}, [](HostOptions& o) { o.script = "--headless"; }},
        {{"--capture", "--", "/M"},
         [](HostOptions& o) {
             // Standing where a value is expected, "--" is the capture folder's name and does not
             // end the options.
             o.capture = "--";
             o.programArgs = {"/M"};
         }},
    };
    for (const Case& c : cases) {
        // The arguments in brackets label the case in a failure report; the case without arguments
        // has an empty label.
        std::string joined;
        for (const std::string& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        HostOptions want;
        c.expect(want);
        HostOptions got;
        std::string error;
        // ParseHostOptions fills both got and error; on an unexpected refusal its own message is
        // printed, which tells which argument it stumbled over.
        EXPECT_TRUE(ParseHostOptions(c.args, got, error)) << error;
        // Success must leave the message empty, so a caller never finds a stale or partial text
        // beside a true result.
        EXPECT_EQ(error, "");
        EXPECT_EQ(Describe(got), Describe(want));
    }
}

// The messages are compared word for word, so rewording one in the parser means changing it here.
// Each quotes the value exactly as given, without trimming: an empty value leaves the message
// ending in a blank, and "12:00:00 " is refused for its trailing blank. Names and values are case
// sensitive, and a time needs two digits in every part, so 1:00:00 fails.
TEST(HostOptions, MalformedOptionsAreRefusedWithTheirMessage) {
    // Where two arguments are wrong, the first one is reported: "--bogus" comes before the bad
    // adapter, and the message names only "--bogus".
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--Headless"}, "unknown option --Headless"},
        {{"--headless=1"}, "unknown option --headless=1"},
        {{"---"}, "unknown option ---"},
        // Parsing goes on after --help, so a bad option later is still refused.
        {{"--help", "--bogus"}, "unknown option --bogus"},
        {{"--bogus", "--adapter", "x"}, "unknown option --bogus"},
        {{"--adapter", "VGA"}, "--adapter: unknown adapter VGA"},
        {{"--adapter", "svga"}, "--adapter: unknown adapter svga"},
        {{"--adapter", ""}, "--adapter: unknown adapter "},
        {{"--dos-version", "6"}, "--dos-version: expected X.Y, got 6"},
        {{"--dos-version", "6."}, "--dos-version: expected X.Y, got 6."},
        {{"--dos-version", ".22"}, "--dos-version: expected X.Y, got .22"},
        {{"--dos-version", "256.0"}, "--dos-version: expected X.Y, got 256.0"},
        {{"--dos-version", "6.100"}, "--dos-version: expected X.Y, got 6.100"},
        {{"--dos-version", "6.22.1"}, "--dos-version: expected X.Y, got 6.22.1"},
        {{"--dos-version", "-6.22"}, "--dos-version: expected X.Y, got -6.22"},
        {{"--heap-kb", "4097"}, "--heap-kb: expected a number of KiB up to 4096, got 4097"},
        {{"--heap-kb", "-1"}, "--heap-kb: expected a number of KiB up to 4096, got -1"},
        {{"--heap-kb", ""}, "--heap-kb: expected a number of KiB up to 4096, got "},
        {{"--heap-kb", "64k"}, "--heap-kb: expected a number of KiB up to 4096, got 64k"},
        {{"--heap-kb", "0000000001"}, "--heap-kb: expected a number of KiB up to 4096, got 0000000001"},
        {{"--time", "24:00:00"}, "--time: expected HH:MM:SS, got 24:00:00"},
        {{"--time", "12:60:00"}, "--time: expected HH:MM:SS, got 12:60:00"},
        {{"--time", "12:00:60"}, "--time: expected HH:MM:SS, got 12:00:60"},
        {{"--time", "1:00:00"}, "--time: expected HH:MM:SS, got 1:00:00"},
        {{"--time", "12-00-00"}, "--time: expected HH:MM:SS, got 12-00-00"},
        {{"--time", "12:00:00 "}, "--time: expected HH:MM:SS, got 12:00:00 "},
        {{"--time", "+1:00:00"}, "--time: expected HH:MM:SS, got +1:00:00"},
        {{"--disk-space", "1000000000"}, "--disk-space: expected a number of bytes, got 1000000000"},
        {{"--disk-space", "-1"}, "--disk-space: expected a number of bytes, got -1"},
        {{"--scale", "Sharp"}, "--scale: expected sharp, fit or integer, got Sharp"},
        {{"--scale", "smooth"}, "--scale: expected sharp, fit or integer, got smooth"},
        {{"--aspect", "yes"}, "--aspect: expected on or off, got yes"},
        {{"--aspect", "ON"}, "--aspect: expected on or off, got ON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        HostOptions o;
        std::string error;
        // Only the result and the message are fixed by this test; what a refused parse leaves in o
        // is not checked, so callers should not rely on it.
        EXPECT_FALSE(ParseHostOptions(c.args, o, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(HostOptions, AnOptionAtTheEndWithoutItsValueNamesItself) {
    // These are the options that take a value, and a new one of that kind belongs in this list.
    // The missing value is reported before any check of its form, so all of them share one
    // message.
    for (const char* option : {"--script", "--capture", "--adapter", "--dos-version", "--program-dir",
                               "--heap-kb", "--time", "--disk-space", "--scale", "--aspect"}) {
        HostOptions o;
        std::string error;
        // "/M" goes first so that the option is the last argument but not the only one; the good
        // argument before it must not hide the missing value.
        EXPECT_FALSE(ParseHostOptions({"/M", option}, o, error)) << option;
        // The std::string is needed because two C strings cannot be joined with +.
        EXPECT_EQ(error, std::string(option) + " needs a value");
    }
}

}  // namespace
