// textfile.cpp: reading DOS text files the way the run-time library does (lines, numbers).
#include "dosutil/textfile.h"

#include <cstdlib>

#include "platform/machine.h"

namespace {

constexpr char kCtrlZ = 0x1A;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

// Whatever was loaded before is dropped first, so a failed open or read leaves the object closed
// and empty. The handle is closed on both ways out of the read loop.
uint16_t TextFile::Open(const std::string& name) {
    Close();
    pc::FileHandle h = -1;
    uint16_t err = pc::DosOpen(name, pc::OpenMode::Read, h);
    if (err != pc::kDosOk) return err;
    char chunk[4096];
    for (;;) {
        uint16_t done = 0;
        err = pc::DosRead(h, chunk, sizeof chunk, done);
        if (err != pc::kDosOk) {
            pc::DosClose(h);
            data_.clear();
            return err;
        }
        // A read that succeeds with zero bytes marks the end of the file.
        if (done == 0) break;
        data_.append(chunk, done);
    }
    pc::DosClose(h);
    // A Ctrl+Z ends a DOS text file.
    size_t z = data_.find(kCtrlZ);
    // Cutting the data here lets every reader test only pos_ against the size.
    if (z != std::string::npos) data_.resize(z);
    pos_ = 0;
    open_ = true;
    return pc::kDosOk;
}

void TextFile::Close() {
    open_ = false;
    data_.clear();
    pos_ = 0;
}

// A file that is not open counts as ended, so a loop on Eof stops at once.
bool TextFile::Eof() const {
    return !open_ || pos_ >= data_.size();
}

int32_t TextFile::ReadInt() {
    int32_t value = 0;
    if (!TryReadInt(value)) pc::RunError(106);  // invalid numeric format
    return value;
}

// On false, result is 0 and pos_ is already past the bad word, so the next call goes on with the
// word after it.
bool TextFile::TryReadInt(int32_t& result) {
    if (!open_) pc::RunError(104);  // file not open for input
    result = 0;
    while (pos_ < data_.size() && (IsBlank(data_[pos_]) || IsLineEnd(data_[pos_]))) ++pos_;
    // This 0 looks the same as a 0 read from the file; only Eof tells them apart.
    if (pos_ >= data_.size()) return true;
    size_t start = pos_;
    while (pos_ < data_.size() && !IsBlank(data_[pos_]) && !IsLineEnd(data_[pos_])) ++pos_;
    std::string word = data_.substr(start, pos_ - start);
    // A sign, then decimal digits, or "$" and hexadecimal digits.
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    int base = 10;
    if (i < word.size() && word[i] == '$') {
        base = 16;
        ++i;
    }
    // A lone sign or "$" has no digits and is refused.
    if (i >= word.size()) return false;
    int64_t value = 0;
    for (; i < word.size(); ++i) {
        char c = word[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        value = value * base + d;
        // The limit is one above INT32_MAX so that "-2147483648" gets through; without the minus,
        // the range check below refuses it. Testing after each digit also keeps a long word from
        // overflowing value.
        if (value > 0x80000000LL) return false;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return false;
    result = static_cast<int32_t>(value);
    return true;
}

// CR, LF or the pair CR LF counts as one line end; at the end of the data nothing moves.
void TextFile::SkipLine() {
    if (!open_) pc::RunError(104);
    while (pos_ < data_.size() && !IsLineEnd(data_[pos_])) ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\r') ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
}

std::string TextFile::ReadLine(size_t maxLen) {
    if (!open_) pc::RunError(104);
    size_t start = pos_;
    while (pos_ < data_.size() && !IsLineEnd(data_[pos_])) ++pos_;
    std::string line = data_.substr(start, pos_ - start);
    // The characters cut off are lost, since pos_ has already passed them.
    if (line.size() > maxLen) line.resize(maxLen);
    SkipLine();
    return line;
}
