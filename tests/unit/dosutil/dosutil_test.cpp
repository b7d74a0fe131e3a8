// dosutil_test.cpp: the shared string, number and file-name routines and the error texts.
#include "dosutil/dosutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ErrorText, KnownCodesHaveTheirTexts) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {1, "Invalid DOS function number"},
        {2, "File not found"},
        {5, "File access denied"},
        {17, "Cannot rename across drives"},
        {100, "Attempted read past EOF on typed file"},
        {106, "Invalid numeric format in text file read"},
        {150, "Disk is write-protected"},
        {162, "Hardware failure"},
        {200, "Division by zero"},
        {214, "Collection overflow error"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorText(c.code), c.text) << c.code;
}

// Apart from 0 and the far-off values, the codes sit in gaps or just past a known group: 99 and
// 107 lie either side of 100 to 106, 149 and 163 either side of 150 to 162. An unknown code gives
// an empty text, so a caller can tell it from a known one.
TEST(ErrorText, CodesOutsideTheTableHaveNone) {
    for (int code : {0, 7, 11, 13, 14, 18, 99, 107, 149, 163, 199, 215, 255, -1, 65535})
        EXPECT_EQ(ErrorText(code), "") << code;
}

// Leading zeros must stay, so 0x0A3F gives "0A3F" and zero gives four digits.
TEST(HexWord, FourUpperCaseDigits) {
    struct Case {
        uint16_t w;
        const char* text;
    } cases[] = {{0, "0000"}, {65535, "FFFF"}, {0x0A3F, "0A3F"}, {0x1234, "1234"}, {0xBEEF, "BEEF"}};
    for (const Case& c : cases) EXPECT_EQ(HexWord(c.w), c.text);
}

// The two quote marks count towards a limit of 255 characters, so 253 is the longest text that
// fits. One character more gives an empty text, not a shortened one.
TEST(Quote, WrapsUpTo253Characters) {
    EXPECT_EQ(Quote(""), "\"\"");
    EXPECT_EQ(Quote("Disk full"), "\"Disk full\"");
    std::string longest(253, 'x');
    EXPECT_EQ(Quote(longest).size(), 255u);
    EXPECT_EQ(Quote(longest + "x"), "");
}

// The number is set to the right of the width, the fill takes the place of the blanks before it,
// and the result is cut to 8 characters from the left. A '\0' fill leaves the blanks. The fill
// goes in front of a minus sign, so -5 in width 3 gives "0-5". A 7 in width 12 with '*' becomes
// eleven stars and the digit, and the cut then loses the digit.
TEST(IntToStrFill, AlignsCutsAndFills) {
    struct Case {
        int32_t value;
        int width;
        char fill;
        const char* text;
    } cases[] = {
        {7, 3, '\0', "  7"},      {7, 3, '0', "007"},
        {7, 0, '0', "7"},         {12, 3, '0', "012"},
        {45, 3, '0', "045"},      {1234, 3, '0', "1234"},
        {-5, 4, '\0', "  -5"},    {-5, 3, '0', "0-5"},
        {0, 1, ' ', "0"},         {123456789, 0, '\0', "12345678"},
        {7, 12, '*', "********"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntToStrFill(c.value, c.width, c.fill), c.text) << c.value << " " << c.width;
}

// The width is a minimum: a longer text comes back whole, and a negative width changes nothing.
// Padding stops at 255 characters even when 400 are asked for.
TEST(Padding, PadsOnlyShortTexts) {
    EXPECT_EQ(PadLeft("ab", 5), "   ab");
    EXPECT_EQ(PadLeft("abcdef", 3), "abcdef");
    EXPECT_EQ(PadRight("ab", 5), "ab   ");
    EXPECT_EQ(PadRight("", 0), "");
    EXPECT_EQ(PadRight("abc", -4), "abc");
    EXPECT_EQ(PadRight("a", 400).size(), 255u);
}

// Blanks inside the text stay, tabs count as text, and a text of blanks alone becomes empty.
TEST(Trimming, RemovesOnlySpaces) {
    struct Case {
        const char* in;
        const char* left;
        const char* right;
        const char* both;
    } cases[] = {
        {"  a b  ", "a b  ", "  a b", "a b"}, {"", "", "", ""},     {"    ", "", "", ""},
        {"\ta\t", "\ta\t", "\ta\t", "\ta\t"}, {"x", "x", "x", "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimLeft(c.in), c.left);
        EXPECT_EQ(TrimRight(c.in), c.right);
        EXPECT_EQ(Trim(c.in), c.both);
    }
}

TEST(UpperCase, OnlyAsciiLetters) {
    EXPECT_EQ(UpperCase("pic1.pcx"), "PIC1.PCX");
    // The characters next to the letters in ASCII must stay as they are: '`' comes just before
    // 'a', '{' just after 'z' and '@' just before 'A'. So must the byte 0x84, which lies above
    // ASCII.
    EXPECT_EQ(UpperCase("\x84z{`@"), "\x84Z{`@");
}

// Positions count from 1, which leaves 0 free to mean that there is no such separator. With none
// in the text, BeforeFirst gives the whole text but AfterLast gives nothing.
TEST(Separators, CountPositionsAndEnds) {
    EXPECT_EQ(CountChar("A~B~C", '~'), 2);
    EXPECT_EQ(CountChar("", '~'), 0);
    EXPECT_EQ(SeparatorPos("A~B~C", '~', 1), 2);
    EXPECT_EQ(SeparatorPos("A~B~C", '~', 2), 4);
    EXPECT_EQ(SeparatorPos("A~B~C", '~', 3), 0);
    EXPECT_EQ(SeparatorPos("A~B~C", '~', 0), 0);
    EXPECT_EQ(BeforeFirst("A~B~C", '~'), "A");
    EXPECT_EQ(BeforeFirst("ABC", '~'), "ABC");
    EXPECT_EQ(BeforeFirst("", '~'), "");
    EXPECT_EQ(AfterLast("A~B~C", '~'), "C");
    EXPECT_EQ(AfterLast("ABC", '~'), "");
    EXPECT_EQ(AfterLast("AB~", '~'), "");
    // The two numbers are the first and last positions, both included, not a start and a length: 2
    // and 4 take "BCD".
    EXPECT_EQ(SubString("ABCDEF", 2, 4), "BCD");
    EXPECT_EQ(SubString("ABCDEF", 3, 3), "C");
}

// Pieces are numbered from 1, and separators at the ends or side by side enclose empty pieces:
// "~B~" has three, with "B" as the second. A number outside the pieces also gives an empty text,
// so the result alone can't tell the two apart.
TEST(Field, PiecesCutAtTheSeparator) {
    struct Case {
        const char* s;
        int n;
        const char* piece;
    } cases[] = {
        {"A~B~C", 1, "A"},
        {"A~B~C", 2, "B"},
        {"A~B~C", 3, "C"},
        {"A~B~C", 4, ""},
        {"A~B~C", 0, ""},
        {"~B~", 1, ""},
        {"~B~", 2, "B"},
        {"~B~", 3, ""},
        {"A~~C", 2, ""},
        {"A~~C", 3, "C"},
        {"A~B", 2, "B"},
        {"AB", 2, ""},
        // Without a separator the rules give nothing even for the first piece.
        {"ABC", 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Field(c.s, '~', c.n), c.piece) << c.s << " " << c.n;
}

// The name is cut at its first full stop and the base to 8 characters. "VERYLONGNAME.PCX" is
// already down to "VERYLONGNAME" after the cut to 12, and then to "VERYLONG".
TEST(NameWithoutExtension, BaseOfAnEightDotThreeName) {
    struct Case {
        const char* name;
        const char* base;
    } cases[] = {
        {"PUZZLE.PCX", "PUZZLE"},
        {"LONGFILENAME", "LONGFILE"},
        {"PIC", "PIC"},
        {"A.B.C", "A"},
        {".PCX", ""},
        {"VERYLONGNAME.PCX", "VERYLONG"},
        {"PIC     .PCX", "PIC     "},     // blanks a list name may carry stay
        {"ABCDEFGHIJKLM.X", "ABCDEFGH"},  // cut to 12 first: no full stop left
    };
    for (const Case& c : cases) EXPECT_EQ(NameWithoutExtension(c.name), c.base) << c.name;
}

// InRange includes both bounds and takes them in either order.
TEST(Integers, RangesSwapsAndSpans) {
    EXPECT_TRUE(InRange(5, 1, 10));
    EXPECT_TRUE(InRange(5, 10, 1));
    EXPECT_TRUE(InRange(1, 1, 1));
    EXPECT_FALSE(InRange(11, 10, 1));
    EXPECT_FALSE(InRange(-32768, -32767, 32767));
    EXPECT_TRUE(InRange(-32768, 32767, -32768));
    int16_t a = 3, b = -9;
    Swap(a, b);
    EXPECT_EQ(a, -9);
    EXPECT_EQ(b, 3);
    // Both ends count, so 3 to 10 is 10 - 3 + 1 = 8, whichever end comes first.
    EXPECT_EQ(SpanLength(10, 3), 8);
    EXPECT_EQ(SpanLength(3, 10), 8);
    EXPECT_EQ(SpanLength(4, 4), 1);
    // The widest span of 16-bit values is 65536, which needs a result wider than 16 bits.
    EXPECT_EQ(SpanLength(-32768, 32767), 65536);
}

TEST(ZeroFill, ClearsExactlyNBytes) {
    // The buffer is longer than the largest n, so a write past the end shows as a lost 0xAA. Odd
    // and even sizes are both tried, and 0 must leave the buffer alone.
    for (uint16_t n : std::initializer_list<uint16_t>{0, 1, 2, 7, 8}) {
        uint8_t buffer[10];
        std::fill(std::begin(buffer), std::end(buffer), 0xAA);
        ZeroFill(buffer, n);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(buffer[i], i < n ? 0 : 0xAA) << "n=" << n << " i=" << i;
    }
}

}  // namespace
