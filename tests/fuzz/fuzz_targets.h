// fuzz_targets.h: the file readers' fuzz entry points, shared by the libFuzzer mains and the
// regression test that replays the kept inputs in every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Each takes one input and gives 0; a broken expectation aborts (so the fuzzer reports it).
// PCX loader: byte 0 chooses the screen (350 lines page 0, 350 lines page 1, 480 lines);
// the rest is the file.
int Pcx(const uint8_t* data, size_t size);
// GetPictureSize: the name asked for up to the first NUL byte, then the file's bytes.
int PictureSize(const uint8_t* data, size_t size);
// .PZF reader and consistency check: byte 0 chooses the screen height, the rest is the file.
int SavedPuzzle(const uint8_t* data, size_t size);
// Help file reader: the whole input is the file.
int HelpFile(const uint8_t* data, size_t size);
// Tune player: up to four tunes separated by newlines, played one after the other.
int Tune(const uint8_t* data, size_t size);
// Directory listing: line 1 the mask, every further line a host file name (a trailing "/"
// makes a folder), created in an empty folder.
int DirListing(const uint8_t* data, size_t size);
// The whole game: byte 0 chooses the machine (bit 0 EGA, bit 1 no mouse driver, bit 2 /M,
// bit 3 /N, bits 4 to 6 the heap budget); the rest is a script of player actions, one step a
// line, in the test runs' script language.
int Game(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    int (*run)(const uint8_t*, size_t);
};
// Every target by its name (the corpus and regression folders carry the same names).
extern const Target kTargets[];
extern const size_t kTargetCount;

// Standard output of the machine goes nowhere while fuzzing (it is the process's own).
void QuietStdout();

// A new folder of this process's own, named `name`-XXXXXX, removed with all in it when the
// process ends; in a memory file system where there is one, since file creation on a disk
// costs more than the readers themselves.
std::string MakeProcessFolder(const char* name);

}  // namespace fuzz
