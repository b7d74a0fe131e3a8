// dosutil.cpp: error texts and the shared string, file-name, integer and machine routines.
#include "dosutil/dosutil.h"

#include <cstring>

#include "dosutil/state.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/machine.h"

namespace {

struct ErrorEntry {
    int code;
    const char* text;
};

// ErrorText searches this from the top, so the order is free. Codes in the gaps, such as 7, have
// no text.
constexpr ErrorEntry kErrorTexts[] = {
    {1, "Invalid DOS function number"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {100, "Attempted read past EOF on typed file"},
    {101, "Disk full on write/close/flush/page"},
    {102, "File handle not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format in text file read"},
    {150, "Disk is write-protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow"},
    {203, "Heap overflow"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay manager not installed"},
    {209, "Overlay file read error"},
    {210, "Object not initialized"},
    {211, "Call to abstract method"},
    {212, "Stream registration error"},
    {213, "Collection index out of range"},
    {214, "Collection overflow error"},
};

// The longest string these routines make when they pad or quote.
constexpr size_t kMaxString = 255;

std::string Cut(std::string s, size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

}  // namespace

// Forgets the stored version, so the next DosVersionNumber asks DOS again.
void StartDosUtil() {
    dosutil::g.dosVersionKnown = false;
    dosutil::g.dosVersion = 0.0;
}

// An unknown code gives an empty string, which a caller can test for.
std::string ErrorText(int code) {
    for (const ErrorEntry& e : kErrorTexts)
        if (e.code == code) return e.text;
    return std::string();
}

std::string HexWord(uint16_t w) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s(4, '0');
    // Filled from the right, since the lowest four bits are the last digit: 0x1A2F yields F, 2, A,
    // 1. There are always four digits, so 0x2F becomes "002F".
    for (int i = 3; i >= 0; --i) {
        s[static_cast<size_t>(i)] = kDigits[w & 0xF];
        w = static_cast<uint16_t>(w >> 4);
    }
    return s;
}

std::string Quote(const std::string& s) {
    // Text over 253 characters has no room for both quotes and gives an empty string instead of a
    // shortened one. Quotes inside the text are left as they are.
    if (s.size() > kMaxString - 2) return std::string();
    return '"' + s + '"';
}

std::string IntToStrFill(int32_t value, int width, char fill) {
    std::string s = std::to_string(value);
    if (width > 0 && s.size() < static_cast<size_t>(width))
        s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
    // The cut keeps the first 8 characters, so `width` should not be above 8. It comes before the
    // filling, which turns the padding blanks into `fill`: -5 at width 3 with '0' goes from " -5"
    // to "0-5". A fill of '\0' keeps the blanks.
    s = Cut(s, 8);
    if (fill != '\0')
        for (char& ch : s)
            if (ch == ' ') ch = fill;
    return s;
}

// Text already n long or longer comes back whole, and a zero or negative n adds nothing. "42" with
// n = 5 gets three blanks in front.
std::string PadLeft(const std::string& s, int n) {
    std::string r = s;
    if (n > static_cast<int>(kMaxString)) n = static_cast<int>(kMaxString);
    if (n > 0 && r.size() < static_cast<size_t>(n)) r.insert(0, static_cast<size_t>(n) - r.size(), ' ');
    return r;
}

std::string PadRight(const std::string& s, int n) {
    std::string r = s;
    if (n > static_cast<int>(kMaxString)) n = static_cast<int>(kMaxString);
    if (n > 0 && r.size() < static_cast<size_t>(n)) r.append(static_cast<size_t>(n) - r.size(), ' ');
    return r;
}

// Only blanks are removed, not tabs. A string of nothing but blanks becomes empty.
std::string TrimRight(const std::string& s) {
    size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ') --end;
    return s.substr(0, end);
}

std::string TrimLeft(const std::string& s) {
    size_t start = 0;
    while (start < s.size() && s[start] == ' ') ++start;
    return s.substr(start);
}

std::string Trim(const std::string& s) {
    return TrimLeft(TrimRight(s));
}

// Changes a to z only, whatever the locale; accented letters keep their codes.
std::string UpperCase(const std::string& s) {
    std::string r = s;
    for (char& ch : r)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return r;
}

int CountChar(const std::string& s, char c) {
    int n = 0;
    for (char ch : s)
        if (ch == c) ++n;
    return n;
}

// Positions count from 1 and both ends are included: 2 to 4 of "ABCDE" is "BCD".
std::string SubString(const std::string& s, int from, int to) {
    // Positions outside the text are clamped rather than read past its end.
    if (from < 1) from = 1;
    if (to > static_cast<int>(s.size())) to = static_cast<int>(s.size());
    // Also catches an empty text and a start past the end, because `to` has just been brought down
    // to the length.
    if (to < from) return std::string();
    return s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

std::string BeforeFirst(const std::string& s, char c) {
    size_t p = s.find(c);
    return p == std::string::npos ? s : s.substr(0, p);
}

// Without the character the result is empty, whereas BeforeFirst then returns the whole text.
std::string AfterLast(const std::string& s, char c) {
    size_t p = s.rfind(c);
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

// The position counts from 1, so 0 is free to mean that there are fewer than n separators. In
// "A,B,C" the second comma is at 4.
int SeparatorPos(const std::string& s, char c, int n) {
    if (n <= 0) return 0;
    int seen = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == c && ++seen == n) return static_cast<int>(i) + 1;
    return 0;
}

std::string Field(const std::string& s, char c, int n) {
    if (n < 1) return std::string();
    // The last field has no separator after it, so it is taken before the general case, which
    // needs one on each side. In "A,B,C" there are two commas, so n = 3 gives "C".
    if (n - 1 == CountChar(s, c)) return AfterLast(s, c);
    if (n == 1) return BeforeFirst(s, c);
    int from = SeparatorPos(s, c, n - 1);
    int to = SeparatorPos(s, c, n);
    // Field 2 of "A,B,C" lies between the commas at 2 and 4, so position 3 is returned. A number
    // past the last field finds no separator and gives empty text.
    if (from == 0 || to == 0) return std::string();
    return SubString(s, from + 1, to - 1);
}

// The name is cut to 12 characters before the dot is looked for, and a directory in front would
// count towards them. Without a dot at most 8 characters are kept: "LONGFILENAME" becomes
// "LONGFILE".
std::string NameWithoutExtension(const std::string& name) {
    std::string s = Cut(name, 12);
    size_t p = s.find('.');
    if (p != std::string::npos) return s.substr(0, p);
    return Cut(s, 8);
}

bool FileExists(const std::string& name) {
    // Opened for reading only, so a read-only file counts as there.
    pc::FileHandle h = -1;
    // Any failure to open counts as not there, whatever its cause. The handle is closed at once so
    // that the test doesn't use one up.
    if (pc::DosOpen(Cut(name, 79), pc::OpenMode::Read, h) != pc::kDosOk) return false;
    pc::DosClose(h);
    return true;
}

bool InRange(int16_t x, int16_t a, int16_t b) {
    // The limits may come in either order and both belong to the range, so 5 is in range for 9 and
    // 2. They are copies, so the caller's values stay put.
    if (a > b) std::swap(a, b);
    return x >= a && x <= b;
}

void Swap(int16_t& a, int16_t& b) {
    int16_t t = a;
    a = b;
    b = t;
}

int32_t SpanLength(int16_t a, int16_t b) {
    // Worked out in 32 bits, since the widest span, -32768 to 32767, is 65536 long. Both ends
    // count: 3 to 7 gives 5, in either order.
    int32_t d = static_cast<int32_t>(a) - static_cast<int32_t>(b);
    return (d < 0 ? -d : d) + 1;
}

void ZeroFill(void* buffer, uint16_t n) {
    if (buffer == nullptr || n == 0) return;
    // Remembered so that a caller already running with interrupts off doesn't get them switched
    // on.
    bool wasEnabled = pc::InterruptsEnabled();
    pc::Cli();
    // Clears the even part of the count; an odd last byte follows once interrupts are restored.
    // For n = 7 this does 6 bytes and the last line does buffer[6].
    std::memset(buffer, 0, static_cast<size_t>(n & ~1u));
    if (wasEnabled) pc::Sti();
    if (n & 1u) static_cast<uint8_t*>(buffer)[n - 1] = 0;
}

uint8_t BiosVideoMode() {
    pc::Regs r;
    r.ax = pc::AhAl(pc::video::kGetMode);  // the current video mode in AL
    pc::Intr(pc::kIntVideo, r);
    return r.al();
}

double DosVersionNumber() {
    // DOS is asked once and the answer kept until StartDosUtil forgets it.
    if (!dosutil::g.dosVersionKnown) {
        uint16_t v = pc::DosVersion();  // AL major, AH minor
        uint8_t major = static_cast<uint8_t>(v & 0xFF);
        uint8_t minor = static_cast<uint8_t>(v >> 8);
        if (major == 0) std::swap(major, minor);
        // The minor number counts as hundredths, so major 3 and minor 30 give 3.3.
        dosutil::g.dosVersion = major + minor / 100.0;
        dosutil::g.dosVersionKnown = true;
    }
    return dosutil::g.dosVersion;
}

void SetPaletteRegister(uint8_t index, uint8_t colour) {
    // The BIOS keeps the display controller's base port at 0040:0063. On a colour display that is
    // 3D4h, and 6 more is the status port 3DAh.
    uint16_t status = static_cast<uint16_t>(pc::PeekW(0x40, 0x63) + 6);
    // Wait for the vertical retrace; bounded so a machine without one cannot hang us here.
    for (int i = 0; i < 100000 && (pc::In(status) & 0x08) == 0; ++i) {
    }
    // Port 3C0h takes an index and a value by turns, so an interrupt handler using it between
    // these writes would upset the pairing. Interrupts go back on only if they were on before.
    bool wasEnabled = pc::InterruptsEnabled();
    pc::Cli();
    (void)pc::In(status);  // resets the attribute controller's address flip-flop
    pc::Out(0x3C0, index);
    pc::Out(0x3C0, colour);
    (void)pc::In(status);
    pc::Out(0x3C0, 0x20);  // display back on
    if (wasEnabled) pc::Sti();
}
