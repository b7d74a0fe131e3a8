// dosutil.h: error texts and the small string, file-name, integer and machine routines every module shares.
#pragma once

#include <cstdint>
#include <string>

// The utilities' start routine (nothing to set up beyond the cached DOS version, which is
// worked out on first use; kept so the start order reads as a list).
void StartDosUtil();

// Texts and numbers ----------------------------------------------------------------------

// The text for a DOS or run-time error code; empty for a code without one.
std::string ErrorText(int code);
// Four upper-case hexadecimal digits, most significant first.
std::string HexWord(uint16_t w);
// s between double quotes; empty when s is longer than 253 characters.
std::string Quote(const std::string& s);
// value in decimal right-aligned in width characters (no filling for width 0), at most 8
// characters; unless fill is character 0 every space becomes fill.
std::string IntToStrFill(int32_t value, int width, char fill);
std::string PadLeft(const std::string& s, int n);
std::string PadRight(const std::string& s, int n);
std::string TrimRight(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string Trim(const std::string& s);
std::string UpperCase(const std::string& s);
int CountChar(const std::string& s, char c);
// Characters from position `from` to position `to` (1-based, inclusive).
std::string SubString(const std::string& s, int from, int to);
std::string BeforeFirst(const std::string& s, char c);
std::string AfterLast(const std::string& s, char c);
// Position (1-based) of the n-th c in s; 0 when n is 0 or s has fewer.
int SeparatorPos(const std::string& s, char c, int n);
// The n-th piece of s cut at each c.
std::string Field(const std::string& s, char c, int n);

// File names and files -------------------------------------------------------------------

// The name cut to 12 characters, then the part before its first full stop, or its first 8
// characters when it has none.
std::string NameWithoutExtension(const std::string& name);
// True when the file (name cut to 79 characters) can be opened; read-only files count.
bool FileExists(const std::string& name);

// Integers, memory and the machine --------------------------------------------------------

// x between a and b inclusive, a and b in either order.
bool InRange(int16_t x, int16_t a, int16_t b);
void Swap(int16_t& a, int16_t& b);
// |a - b| + 1.
int32_t SpanLength(int16_t a, int16_t b);
// n bytes of buffer set to 0 (words with interrupts off, then the odd byte).
void ZeroFill(void* buffer, uint16_t n);
// The video mode INT 10h function 0Fh reports.
uint8_t BiosVideoMode();
// DOS version as major + minor / 100, asked once and kept.
double DosVersionNumber();
// Writes one of the adapter's 16 palette registers, waiting for the vertical retrace.
void SetPaletteRegister(uint8_t index, uint8_t colour);
