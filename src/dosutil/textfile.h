// textfile.h: reading DOS text files the way the run-time library does (lines, numbers).
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos.h"

// A text file open for reading. The whole file is read into memory at Open (text files
// here are small: help files), so no handle stays open between calls.
class TextFile {
public:
    TextFile() = default;
    ~TextFile() { Close(); }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Opens for reading only; gives the DOS error (0 = opened). A read-only file opens.
    uint16_t Open(const std::string& name);
    void Close();
    bool IsOpen() const { return open_; }

    // Read(f, n) for an integer: skips blanks, tabs and line ends, then reads up to the next
    // blank, tab, line end or end of file. Not a number: run-time error 106. Nothing left: 0.
    int32_t ReadInt();
    // The same read, false instead of the run-time error when the word is not a number.
    bool TryReadInt(int32_t& value);
    // Readln(f, s) for a string of at most maxLen characters: the rest of the current line
    // (cut to maxLen), then moves past the line end. At end of file: empty.
    std::string ReadLine(size_t maxLen = 255);
    // Readln(f): moves past the next line end.
    void SkipLine();
    // True at end of file (a Ctrl+Z counts as the end).
    bool Eof() const;

private:
    bool open_ = false;
    std::string data_;
    size_t pos_ = 0;
};
