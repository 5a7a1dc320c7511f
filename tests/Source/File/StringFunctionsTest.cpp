/*
 * Checks the engine's string functions case by case against tables of inputs and expected results.
 * The printf-like formatter is driven through Format, which puts canary bytes after a sized buffer
 * and checks both the returned count and the terminator. Its conversions differ from the C library
 * in places: q, l, u and o print nothing, '-' with '0' still zero-pads, and fractions are
 * truncated after seven significant digits. The scanner, the number parsers with their end
 * pointers, the thin C library wrappers, search and list helpers, path joins and wildcard matching
 * follow, each with its edge cases for empty, null, overflowing and truncated input.
 */
#include "Source/File/StringFunctions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

const int kFormatCanaryBytes = 16;
const char kFormatCanary = 0x5A;

// Formats through the bounded entry point into a buffer of bufferSize bytes followed by
// canary bytes, and checks that nothing was written past bufferSize.
struct Formatted
{
    std::string text;
    int result;
};

// Fills the buffer plus kFormatCanaryBytes with the canary and formats into the first bufferSize
// bytes. It then checks that the canaries are intact and that the result lies in 0..bufferSize - 1
// with a terminator there.
Formatted Format(int bufferSize, const char* fmt, ...)
{
    std::vector<char> buffer(bufferSize + kFormatCanaryBytes, kFormatCanary);
    va_list args;
    va_start(args, fmt);
    int result = _OS_vsnprintf(buffer.data(), bufferSize, fmt, args);
    va_end(args);
    for (int k = bufferSize; k < bufferSize + kFormatCanaryBytes; ++k)
        EXPECT_EQ(buffer[k], kFormatCanary) << "write past the buffer at " << k << " for \"" << fmt << "\"";
    EXPECT_GE(result, 0);
    EXPECT_LT(result, bufferSize);
    // A result outside the buffer would make the string constructor read the wrong length, so an
    // empty text is returned and the expectations fail instead.
    if (result < 0 || result >= bufferSize)
        return {std::string(), result};
    EXPECT_EQ(buffer[result], 0);
    return {std::string(buffer.data(), result), result};
}

// ---------------------------------------------------------------------------------------
// Formatter

struct IntFormatCase
{
    const char* fmt;
    int value;
    const char* expected;
};

TEST(QWFormatTest, OneIntegerArgument)
{
    // Several rows show this formatter's own rules. '-' with '0' still pads with zeros ("%-05d"
    // gives "00042"). Precision 0 prints nothing for zero, while "%.d" keeps the default. '+' has
    // no effect on hex. "%#x" of 0 has no prefix. %p is hex with a "0p" prefix under '#'. q prints
    // only its padding. l, u and o print nothing, and the letter after l is copied literally.
    const IntFormatCase cases[] = {
        {"abc%%def", 0, "abc%def"},
        {"%d", 0, "0"},
        {"%d", 42, "42"},
        {"%i", -7, "-7"},
        {"%d", INT_MIN, "-2147483648"},
        {"%d", INT_MAX, "2147483647"},
        {"%5d|", 42, "   42|"},
        {"%-5d|", 42, "42   |"},
        {"%-05d|", 42, "00042|"},
        {"%05d", -42, "-0042"},
        {"%+05d", 42, "+0042"},
        {"% d", 5, " 5"},
        {"% 05d", 42, " 0042"},
        {"%+ d", 5, "+5"},
        {"%-+6d|", 42, "+42   |"},
        {"%.3d", 7, "007"},
        {"%.3d", -7, "-007"},
        {"%10.4d|", 42, "      0042|"},
        {"%.0d|", 0, "|"},
        {"%.d|", 0, "0|"},
        {"%3.0d|", 0, "   |"},
        {"%D", 5, "5"},
        {"%I", 5, "5"},
        {"%x", 255, "ff"},
        {"%X", 255, "FF"},
        {"%x", -1, "ffffffff"},
        {"%#x", 255, "0xff"},
        {"%#X", 255, "0XFF"},
        {"%#x", 0, "0"},
        {"%#06x", 255, "0x00ff"},
        {"%#6x|", 255, "  0xff|"},
        {"%.4x", 255, "00ff"},
        {"%p", 255, "ff"},
        {"%#p", 255, "0pff"},
        {"%P", 255, "ff"},
        {"%c", 'A', "A"},
        {"%3c|", 'A', "  A|"},
        {"%-3c|", 'A', "A  |"},
        {"%03c|", 'A', "00A|"},
        {"%5q|", 0, "     |"},
        {"%-5q|", 0, "     |"},
        {"%ld|", 3, "d|"},
        {"%u|", 3, "|"},
        {"%o|", 8, "|"},
        {"%+x", 5, "5"},
    };
    for (const IntFormatCase& c : cases)
    {
        Formatted out = Format(64, c.fmt, c.value);
        EXPECT_EQ(out.text, c.expected) << c.fmt << " of " << c.value;
        // The result is always the length of the text written.
        EXPECT_EQ(out.result, static_cast<int>(std::strlen(c.expected))) << c.fmt;
    }
}

struct TwoIntFormatCase
{
    const char* fmt;
    int first;
    int second;
    const char* expected;
};

TEST(QWFormatTest, TwoIntegerArgumentsAndStars)
{
    // Like q, the l and u conversions take no argument here: in "%ld%d" the 'd' after l is literal
    // and %d receives the first argument, 1.
    const TwoIntFormatCase cases[] = {
        {"%+d %+d", 5, -5, "+5 -5"},
        {"%x %X", 255, 255, "ff FF"},
        {"%*d|", 4, 7, "   7|"},
        {"%-*d|", 4, 7, "7   |"},
        {"%.*d", 3, 7, "007"},
        {"%.*d|", -1, 0, "0|"},   // a negative precision leaves it unset
        {"%*d|", -4, 7, "7|"},    // a negative width never fills
        {"%q%d", 1, 2, "1"},      // q takes no argument
        {"%ld%d", 1, 2, "d1"},
        {"%u%d", 1, 2, "1"},
    };
    for (const TwoIntFormatCase& c : cases)
        EXPECT_EQ(Format(64, c.fmt, c.first, c.second).text, c.expected) << c.fmt;
}

TEST(QWFormatTest, WidthAndPrecisionFromArguments)
{
    // Width is taken before precision. Width 6 and precision 3 give "   007". With '0', the sign
    // goes ahead of the zeros, and it counts toward the width.
    EXPECT_EQ(Format(64, "%*.*d|", 6, 3, 7).text, "   007|");
    EXPECT_EQ(Format(64, "%0*d|", 5, -3).text, "-0003|");
}

struct StringFormatCase
{
    const char* fmt;
    const char* value;
    const char* expected;
};

TEST(QWFormatTest, Strings)
{
    // Strings take a '0' flag as zero padding, %S behaves as %s, and a null pointer prints
    // "(null)".
    const StringFormatCase cases[] = {
        {"%s", "hello", "hello"},
        {"%s|", "", "|"},
        {"%.2s|", "hello", "he|"},
        {"%.0s|", "hello", "|"},
        {"%.9s|", "hello", "hello|"},
        {"%07s|", "hi", "00000hi|"},
        {"%4s|", "ab", "  ab|"},
        {"%-4s|", "ab", "ab  |"},
        {"%1s|", "abc", "abc|"},
        {"%S", "up", "up"},
        {"%s", nullptr, "(null)"},
    };
    for (const StringFormatCase& c : cases)
        EXPECT_EQ(Format(64, c.fmt, c.value).text, c.expected) << c.fmt;
}

TEST(QWFormatTest, StringPrecisionNeverReadsPastIt)
{
    // Not terminated: the precision alone bounds the read (ASan checks it).
    std::unique_ptr<char[]> unterminated(new char[3]{'a', 'b', 'c'});
    EXPECT_EQ(Format(64, "%.3s|", unterminated.get()).text, "abc|");
}

struct FloatFormatCase
{
    const char* fmt;
    double value;
    const char* expected;
};

TEST(QWFormatTest, Fractions)
{
    // Digits are cut, not rounded, after seven significant digits. 98.7654321 keeps 9876543 and
    // pads with one zero to give "98.765430", and 2.7 with precision 0 gives "2". Negative zero
    // loses its sign, and values too large to print come out as "inf".
    const FloatFormatCase cases[] = {
        {"%f", 1.5, "1.500000"},
        {"%F", 1.5, "1.500000"},
        {"%f", -123.456, "-123.456000"},
        {"%f", 0.0, "0.000000"},
        {"%f", -0.0, "0.000000"},
        {"%f", 98.7654321, "98.765430"},
        {"%.0f", 2.7, "2"},
        {"%#.0f", 2.7, "2."},
        {"%.10f", 1.0 / 3.0, "0.3333333"},
        {"%010.3f|", -1.25, "-00001.250|"},
        {"%10.3f|", -1.25, "    -1.250|"},
        {"%-10.3f|", 1.25, "1.250     |"},
        {"%+f", 1.5, "+1.500000"},
        {"% .1f", 1.5, " 1.5"},
        {"%.2f", 0.05, "0.05"},
        {"%.3f", 0.001234, "0.001"},
        {"%.0f", 0.5, "0"},
        {"%#.0f", 0.5, "0."},
        // Seven significant digits, then zeros.
        {"%.3f", 12345678.0, "12345670.000"},
        {"%.1f", 100.0, "100.0"},
        {"%.f", 2.5, "2.500000"},   // '.' without a number leaves the default 6
        {"%f", INFINITY, "inf"},
        {"%f", -INFINITY, "-inf"},
        {"%f", 1e300, "inf"},
        {"%f", NAN, "nan"},
    };
    for (const FloatFormatCase& c : cases)
        EXPECT_EQ(Format(64, c.fmt, c.value).text, c.expected) << c.fmt << " of " << c.value;
}

TEST(QWFormatTest, CountStoresCharactersWrittenSoFar)
{
    // %n writes nothing; it stores the count written so far, here the two characters "ab".
    int stored = -1;
    EXPECT_EQ(Format(64, "ab%ncd", &stored).text, "abcd");
    EXPECT_EQ(stored, 2);
}

struct TruncationCase
{
    int bufferSize;
    const char* fmt;
    int value;
    const char* expected;
};

TEST(QWFormatTest, BufferSizeBoundsTheOutput)
{
    // When padding cannot fit, formatting stops after the digits. "%5d" into 5 bytes needs six
    // with the terminator, so only "1" is written and nothing after it. Precision zeros fill what
    // room there is, so the digit itself may never appear. A width past INT_MAX wraps, and
    // 4294967291 becomes -5, which never pads.
    const TruncationCase cases[] = {
        {5, "abcdefghij", 0, "abcd"},
        {5, "abcd", 0, "abcd"},
        {1, "abc", 0, ""},
        {4, "%5d", 1, "1"},      // the width does not fit: formatting stops
        {5, "%5d", 1, "1"},      // the widened result would reach bufferSize
        {6, "%5d", 1, "    1"},
        {6, "%5d|", 1, "    1"},
        {4, "%-5d|", 1, "1"},
        {4, "%d", 123456, "123"},
        {3, "%#x", 255, "0x"},
        {4, "%05d|x", 1, "1"},   // nothing after a stopped fill is written
        {8, "%.100d", 7, "0000000"},
        {64, "%.2000000000d", 7, "000000000000000000000000000000000000000000000000000000000000000"},
        {64, "%2000000000d|", 7, "7"},
        {64, "%4294967291d|", 7, "7|"},    // the width wraps to -5
    };
    for (const TruncationCase& c : cases)
    {
        Formatted out = Format(c.bufferSize, c.fmt, c.value);
        EXPECT_EQ(out.text, c.expected) << c.fmt << " into " << c.bufferSize;
        EXPECT_EQ(out.result, static_cast<int>(std::strlen(c.expected))) << c.fmt;
    }
    // Plain text, strings and fractions are cut at bufferSize - 1 characters as well: "hello" into
    // 3 bytes gives "he".
    EXPECT_EQ(Format(3, "%s", "hello").text, "he");
    EXPECT_EQ(Format(4, "%.6f", 1.5).text, "1.5");
}

TEST(QWFormatTest, HugePrecisionAndWidthStayInsideTheBuffer)
{
    EXPECT_EQ(Format(512, "%.300d", 7).text, std::string(299, '0') + "7");
    EXPECT_EQ(Format(512, "%300d", 7).text, std::string(299, ' ') + "7");
    EXPECT_EQ(Format(512, "%0300d", -7).text, "-" + std::string(298, '0') + "7");
    EXPECT_EQ(Format(512, "%.300f", 1.5).text, "1.5" + std::string(299, '0'));
    // A value below one stops after its seven significant digits even with a larger precision:
    // 0.25 prints "0.2500000". Zero and values of one or more fill the whole precision.
    EXPECT_EQ(Format(512, "%.300f", 0.25).text, "0.2500000");
    EXPECT_EQ(Format(512, "%.300f", 0.0).text, "0." + std::string(300, '0'));
    EXPECT_EQ(Format(512, "%.300s", "abc").text, "abc");
    Formatted capped = Format(64, "%.300f", 1.5);
    // Capped by a 64-byte buffer, the result is 63: the characters actually written, not the
    // length the full text would have needed.
    EXPECT_EQ(capped.result, 63);
    EXPECT_EQ(capped.text, "1.5" + std::string(60, '0'));
}

TEST(QWFormatTest, MalformedFormatsEndQuietly)
{
    // A '%' at the end, or a spec cut short, ends the output quietly. The text before it is kept.
    EXPECT_EQ(Format(64, "abc%").text, "abc");
    EXPECT_EQ(Format(64, "abc%-08.").text, "abc");
}

TEST(QWFormatTest, BufferSizeBelowOneWritesNothing)
{
    char buffer[4] = {kFormatCanary, kFormatCanary, kFormatCanary, kFormatCanary};
    // A size of zero or less returns 0 and leaves every byte of the buffer untouched.
    EXPECT_EQ(_OS_snprintf(buffer, 0, "abc"), 0);
    EXPECT_EQ(_OS_snprintf(buffer, -5, "abc"), 0);
    for (char c : buffer)
        EXPECT_EQ(c, kFormatCanary);
}

// QWvsnprintf takes the size last. It advances the caller's va_list, so the second call continues
// with the third and fourth arguments and returns the length of "22-bb".
int FormatTwice(char* first, char* second, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    QWvsnprintf(first, fmt, args, 32);
    int result = QWvsnprintf(second, fmt, args, 32);
    va_end(args);
    return result;
}

TEST(QWFormatTest, ArgumentListIsAdvancedForTheCaller)
{
    char first[32];
    char second[32];
    EXPECT_EQ(FormatTwice(first, second, "%d-%s", 1, "a", 22, "bb"), 5);
    EXPECT_STREQ(first, "1-a");
    EXPECT_STREQ(second, "22-bb");
}

TEST(QWFormatTest, UnboundedAndBoundedEntryPoints)
{
    char buffer[64];
    // The unbounded form returns the characters written, six for "a-5-ff". The bounded form
    // returns 3 because it stops at "abc".
    EXPECT_EQ(_OS_sprintf(buffer, "%s-%d-%x", "a", 5, 255), 6);
    EXPECT_STREQ(buffer, "a-5-ff");
    EXPECT_EQ(_OS_snprintf(buffer, 4, "%s", "abcdef"), 3);
    EXPECT_STREQ(buffer, "abc");
    // The C library would write "3"; the engine's formatter has no u conversion.
    EXPECT_EQ(_OS_sprintf(buffer, "%u", 3), 0);
}

// ---------------------------------------------------------------------------------------
// Scanner

TEST(QWScanTest, PartValues)
{
    int a = -1, b = -1;
    EXPECT_EQ(_OS_sscanf("12 34", "%d %d", &a, &b), 2);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 34);

    a = b = -1;
    // A suppressed conversion takes no pointer but still counts, so 6 goes into a and the result
    // is 2, where the C library would return 1.
    EXPECT_EQ(_OS_sscanf("5 6", "%*d %d", &a, &b), 2);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, -1);

    a = -1;
    // A numeric conversion with no digits still stores 0 and counts.
    EXPECT_EQ(_OS_sscanf("x", "%d", &a), 1);
    EXPECT_EQ(a, 0);

    a = -1;
    // A literal that does not match stops the scan before any conversion, so nothing is stored.
    EXPECT_EQ(_OS_sscanf("abd42", "abc%d", &a), 0);
    EXPECT_EQ(a, -1);

    a = b = -1;
    // "%%" needs a literal '%' and finds a space, so the scan stops after the first number.
    EXPECT_EQ(_OS_sscanf("1 2", "%d%%%d", &a, &b), 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, -1);

    a = b = -1;
    // q takes no pointer but counts, so 9 lands in a.
    EXPECT_EQ(_OS_sscanf("9", "%q%d", &a, &b), 2);
    EXPECT_EQ(a, 9);
    EXPECT_EQ(b, -1);

    // Empty or whitespace-only sources give 0 conversions.
    EXPECT_EQ(_OS_sscanf("", "%d", &a), 0);
    EXPECT_EQ(_OS_sscanf(" \t\r\n", "%d", &a), 0);
}

TEST(QWScanTest, SizesAndBases)
{
    int hex = 0, oct = 0;
    unsigned int u = 0;
    // %x accepts a 0x prefix, %o reads 17 as 15, and %u wraps -3 to 4294967293.
    EXPECT_EQ(_OS_sscanf("0xff 17 -3", "%x %o %u", &hex, &oct, &u), 3);
    EXPECT_EQ(hex, 255);
    EXPECT_EQ(oct, 15);
    EXPECT_EQ(u, 4294967293u);

    short s = 0;
    unsigned short us = 0;
    long l = 0;
    unsigned long ul = 0;
    // The h size truncates to 16 bits: 70000 - 65536 = 4464, and 65537 gives 1. %ld takes a value
    // beyond 32 bits, and %Lu stores an unsigned long.
    EXPECT_EQ(_OS_sscanf("70000 65537 -9000000000 7", "%hd %hu %ld %Lu", &s, &us, &l, &ul), 4);
    EXPECT_EQ(s, 4464);
    EXPECT_EQ(us, 1);
    EXPECT_EQ(l, -9000000000L);
    EXPECT_EQ(ul, 7ul);

    short hs = 0, hx = 0;
    long lo = 0;
    EXPECT_EQ(_OS_sscanf("777 1F 777777777777", "%ho %hX %lo", &hs, &hx, &lo), 3);
    EXPECT_EQ(hs, 511);
    EXPECT_EQ(hx, 31);
    EXPECT_EQ(lo, 0777777777777L);
}

TEST(QWScanTest, Fractions)
{
    float f = 0, g = 0;
    double d = 0, e = 0;
    // %g stores a float, while %lf and %LE store doubles.
    EXPECT_EQ(_OS_sscanf("1.5 -2.25e1 3e2 0.125", "%f %g %lf %LE", &f, &g, &d, &e), 4);
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_FLOAT_EQ(g, -22.5f);
    EXPECT_DOUBLE_EQ(d, 300.0);
    EXPECT_DOUBLE_EQ(e, 0.125);

    // 'h' with a fraction reads nothing and takes no argument, but counts.
    float first = -1, second = -1;
    EXPECT_EQ(_OS_sscanf("1.5", "%hf%f", &first, &second), 2);
    EXPECT_FLOAT_EQ(first, 1.5f);
    EXPECT_FLOAT_EQ(second, -1.0f);
}

TEST(QWScanTest, CharactersAndWords)
{
    char a = 0, b = 0;
    // Unlike the C library's %c, the second %c here skips the space and reads 'b'.
    EXPECT_EQ(_OS_sscanf("a b", "%c%c", &a, &b), 2);
    EXPECT_EQ(a, 'a');
    EXPECT_EQ(b, 'b');

    char first[16] = {}, second[16] = {};
    // %s stops at any white space, here a tab and a newline.
    EXPECT_EQ(_OS_sscanf("hello\tworld\n", "%s %s", first, second), 2);
    EXPECT_STREQ(first, "hello");
    EXPECT_STREQ(second, "world");

    int n = 0;
    EXPECT_EQ(_OS_sscanf("skip 4", "%*s %d", &n), 2);
    EXPECT_EQ(n, 4);
}

TEST(QWScanTest, LiteralsAndPercent)
{
    int value = 0;
    EXPECT_EQ(_OS_sscanf("50%", "%d%%", &value), 1);
    EXPECT_EQ(value, 50);
    int x = 0, y = 0;
    // Leading white space in the source, and spaces around the literals '=' and ',', are skipped
    // to match a format written without them.
    EXPECT_EQ(_OS_sscanf("  pos = 3 , 4", "pos=%d,%d", &x, &y), 2);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    // A lone '%' converts nothing.
    EXPECT_EQ(_OS_sscanf("7", "%", &value), 0);
}

// QWvsscanf advances the caller's va_list, so the second scan stores through the next pointer, b.
int ScanTwice(const char* first, const char* second, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    int count = QWvsscanf(first, fmt, args);
    count += QWvsscanf(second, fmt, args);
    va_end(args);
    return count;
}

TEST(QWScanTest, ArgumentListIsAdvancedForTheCaller)
{
    int a = 0, b = 0;
    EXPECT_EQ(ScanTwice("1", "2", "%d", &a, &b), 2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

// ---------------------------------------------------------------------------------------
// Number parsers

template <typename T>
void ExpectParsed(T (*parse)(const char*, const char**), const char* text, T expected, int consumed)
{
    // Checks the value and how many characters were taken, then parses again with a null end
    // pointer, which must be accepted and give the same value.
    const char* end = nullptr;
    EXPECT_EQ(parse(text, &end), expected) << "\"" << text << "\"";
    EXPECT_EQ(end - text, consumed) << "\"" << text << "\"";
    EXPECT_EQ(parse(text, nullptr), expected);
}

TEST(QWParseTest, DecimalIntegers)
{
    // A sign is consumed even with no digits after it, so "-" and "--5" both take one character
    // and give 0. Overflow wraps to the type's width, so "2147483648" gives INT_MIN and
    // "4294967297" gives 1.
    ExpectParsed<int>(QWatoi<int>, "-7xyz", -7, 2);
    ExpectParsed<int>(QWatoi<int>, "+12", 12, 3);
    ExpectParsed<int>(QWatoi<int>, " 5", 0, 0);     // no white space is skipped
    ExpectParsed<int>(QWatoi<int>, "", 0, 0);
    ExpectParsed<int>(QWatoi<int>, "-", 0, 1);
    ExpectParsed<int>(QWatoi<int>, "--5", 0, 1);
    ExpectParsed<int>(QWatoi<int>, "2147483647", INT_MAX, 10);
    ExpectParsed<int>(QWatoi<int>, "2147483648", INT_MIN, 10);
    ExpectParsed<int>(QWatoi<int>, "-2147483648", INT_MIN, 11);
    ExpectParsed<int>(QWatoi<int>, "4294967297", 1, 10);
    ExpectParsed<short>(QWatoi<short>, "32768", -32768, 5);
    ExpectParsed<short>(QWatoi<short>, "-32769", 32767, 6);
    ExpectParsed<unsigned short>(QWatoi<unsigned short>, "65537", 1, 5);
    ExpectParsed<unsigned int>(QWatoi<unsigned int>, "-1", 4294967295u, 2);
    ExpectParsed<long>(QWatoi<long>, "-9000000000", -9000000000L, 11);
    ExpectParsed<unsigned long>(QWatoi<unsigned long>, "18446744073709551615", ULONG_MAX, 20);
    ExpectParsed<long long>(QWatoi<long long>, "9223372036854775807", LLONG_MAX, 19);
    ExpectParsed<long long>(QWatoi<long long>, "9223372036854775808", LLONG_MIN, 19);
    ExpectParsed<long long>(QWatoi<long long>, "99999999999999999999999", 
                            200376420520689663LL, 23);
}

TEST(QWParseTest, HexadecimalAndOctal)
{
    // The hex parser takes an optional 0x or 0X but no sign, so "-1" takes nothing. "0x" alone
    // takes two characters and gives 0. Overflow wraps: "100000000" is 0 as an int.
    ExpectParsed<int>(QWHatoi<int>, "0x1A", 26, 4);
    ExpectParsed<int>(QWHatoi<int>, "1a", 26, 2);
    ExpectParsed<int>(QWHatoi<int>, "0XfF", 255, 4);
    ExpectParsed<int>(QWHatoi<int>, "FFFFFFFF", -1, 8);
    ExpectParsed<int>(QWHatoi<int>, "100000000", 0, 9);
    ExpectParsed<int>(QWHatoi<int>, "0x", 0, 2);
    ExpectParsed<int>(QWHatoi<int>, "g", 0, 0);
    ExpectParsed<int>(QWHatoi<int>, "-1", 0, 0);
    ExpectParsed<short>(QWHatoi<short>, "0x12345", 0x2345, 7);
    ExpectParsed<long>(QWHatoi<long>, "ffffffffff", 0xffffffffffL, 10);
    // The octal parser stops at the first digit outside 0..7, so "019" reads "01". 200000 octal is
    // 65536, which wraps to 0 as a short.
    ExpectParsed<int>(QWOatoi<int>, "17", 15, 2);
    ExpectParsed<int>(QWOatoi<int>, "777", 511, 3);
    ExpectParsed<int>(QWOatoi<int>, "019", 1, 2);
    ExpectParsed<int>(QWOatoi<int>, "8", 0, 0);
    ExpectParsed<int>(QWOatoi<int>, "-7", 0, 0);
    ExpectParsed<short>(QWOatoi<short>, "200000", 0, 6);
    ExpectParsed<long>(QWOatoi<long>, "777777777777", 0777777777777L, 12);
}

struct FloatParseCase
{
    const char* text;
    double expected;
    int consumed;
};

TEST(QWParseTest, Fractions)
{
    // No leading white space is skipped. An 'e' is consumed even without exponent digits ("1e"
    // takes two), and parsing stops at a second '.'. Exponents too large for any type give zero or
    // infinity instead of running away.
    const FloatParseCase cases[] = {
        {"1.5", 1.5, 3},
        {"-2.5e2", -250.0, 6},
        {"1e-2", 0.01, 4},
        {"1E+2", 100.0, 4},
        {"+.5", 0.5, 3},
        {".", 0.0, 1},
        {"", 0.0, 0},
        {"1.2.3", 1.2, 3},
        {"12abc", 12.0, 2},
        {"1e", 1.0, 2},
        {"1ex", 1.0, 2},
        {" 1", 0.0, 0},
        {"007.250", 7.25, 7},
        {"1e-400", 0.0, 6},
        {"0e999999999", 0.0, 11},
        {"1e-999999999", 0.0, 12},
    };
    for (const FloatParseCase& c : cases)
    {
        const char* end = nullptr;
        EXPECT_DOUBLE_EQ(QWatof<double>(c.text, &end), c.expected) << c.text;
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
    // Overflow gives an infinity that keeps its sign. A float overflows already at 1e39.
    EXPECT_TRUE(std::isinf(QWatof<double>("1e400", nullptr)));
    EXPECT_TRUE(std::isinf(QWatof<double>("-1e999999999", nullptr)));
    EXPECT_LT(QWatof<double>("-1e999999999", nullptr), 0);
    EXPECT_FLOAT_EQ(QWatof<float>("3.25", nullptr), 3.25f);
    EXPECT_TRUE(std::isinf(QWatof<float>("1e39", nullptr)));
}

TEST(QWParseTest, SkippingWrappers)
{
    // These wrappers skip spaces and tabs but stop at a line end, so "\n5" gives 0.
    EXPECT_EQ(_OS_atoi(" \t-42"), -42);
    EXPECT_EQ(_OS_atoi("\n5"), 0);      // a line end is not skipped
    EXPECT_EQ(_OS_atoi64("  123456789012"), 123456789012LL);
    EXPECT_EQ(QWatoi64strtoll("\t-9223372036854775808"), LLONG_MIN);
    EXPECT_DOUBLE_EQ(_OS_atof("  2.5"), 2.5);

    const char* text = " \t \nx";
    // Advances the pointer itself, past spaces and tabs, leaving it on the newline.
    skipWhiteSpaceNotNewLine(text);
    EXPECT_EQ(*text, '\n');

    EXPECT_TRUE(QWisDigit('0'));
    EXPECT_TRUE(QWisDigit('9'));
    EXPECT_FALSE(QWisDigit('a'));
    // Only '0' through '9' are digits. A byte above 0x7F is not.
    EXPECT_FALSE(QWisDigit(static_cast<char>(0xB9)));
    EXPECT_TRUE(QWisOctalDigit('7'));
    EXPECT_FALSE(QWisOctalDigit('8'));
}

struct ItoaCase
{
    int value;
    int base;
    const char* expected;
};

TEST(QWParseTest, IntegerToText)
{
    // Base 10 prints a '-' sign. Bases 16 and 2 print the bits of a negative value, so -1 gives
    // "ffffffff". The out-of-range bases 99 and 0 still give the decimal text.
    const ItoaCase cases[] = {
        {0, 10, "0"},
        {-123, 10, "-123"},
        {INT_MIN, 10, "-2147483648"},
        {INT_MAX, 10, "2147483647"},
        {255, 16, "ff"},
        {-1, 16, "ffffffff"},
        {5, 2, "101"},
        {INT_MIN, 2, "10000000000000000000000000000000"},
        {35, 36, "z"},
        {7, 99, "7"},
        {-7, 0, "-7"},
    };
    for (const ItoaCase& c : cases)
    {
        // 34 bytes hold the 32 binary digits of INT_MIN and the terminator.
        char buffer[34];
        EXPECT_EQ(_OS_itoa(c.value, buffer, c.base), buffer);
        EXPECT_STREQ(buffer, c.expected) << c.value << " base " << c.base;
    }
}

// ---------------------------------------------------------------------------------------
// C library wrappers

TEST(OSWrapperTest, SPrintfUsesTheCLibraryAndIsBounded)
{
    char buffer[8 + kFormatCanaryBytes];
    std::memset(buffer, kFormatCanary, sizeof(buffer));
    // Unlike _OS_snprintf, this wrapper returns the full length the text needed, 13, while writing
    // only seven characters and the terminator into 8 bytes.
    EXPECT_EQ(OS_SPrintf(buffer, 8, "Sound/%s.pcm", "abc"), 13);
    EXPECT_STREQ(buffer, "Sound/a");
    for (int k = 8; k < 8 + kFormatCanaryBytes; ++k)
        EXPECT_EQ(buffer[k], kFormatCanary);

    char wide[64];
    EXPECT_EQ(OS_SPrintf(wide, sizeof(wide), "%.2f,%.2f", 1.0, 2.5), 9);
    EXPECT_STREQ(wide, "1.00,2.50");
    OS_SPrintf(wide, sizeof(wide), "%d,%d,%d,%d", 1, -2, 3, 4);
    EXPECT_STREQ(wide, "1,-2,3,4");
    // %u, which the engine's formatter ignores, works here.
    OS_SPrintf(wide, sizeof(wide), "%u", 3u);
    EXPECT_STREQ(wide, "3");

    char none[1] = {kFormatCanary};
    // Size 0 writes nothing but still returns the needed length of 5.
    EXPECT_EQ(OS_SPrintf(none, 0, "%d", 12345), 5);
    EXPECT_EQ(none[0], kFormatCanary);
}

TEST(OSWrapperTest, CompareAsSignedBytes)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    // Results are exactly -1, 0 or 1. Bytes compare as signed, so 0x80 sorts below the terminator,
    // and a longer string with it sorts first.
    const Case cases[] = {
        {"abc", "abc", 0},
        {"abc", "abd", -1},
        {"abd", "abc", 1},
        {"ab", "abc", -1},
        {"abc", "ab", 1},
        {"", "", 0},
        {"a\x80", "a", -1},   // 0x80 is -128: below the terminator
        {"a", "a\x80", 1},
        {"\x80", "a", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OS_strcmp(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(OSWrapperTest, CopyConcatenateLengthAndCaseInsensitiveCompare)
{
    char buffer[16];
    EXPECT_EQ(OS_strcpy(buffer, "abc"), buffer);
    char tail[] = "def";
    EXPECT_EQ(OS_strcat(buffer, tail), buffer);
    EXPECT_STREQ(buffer, "abcdef");
    EXPECT_EQ(OS_strlen(buffer), 6);
    EXPECT_EQ(OS_strlen(""), 0);

    EXPECT_EQ(OS_strnicmp("HeLLo", "hello", 5), 0);
    EXPECT_EQ(OS_strnicmp("abc", "ABD", 2), 0);
    EXPECT_LT(OS_strnicmp("abc", "ABD", 3), 0);
    EXPECT_GT(OS_strnicmp("b", "A", 1), 0);
    // A count of zero or less compares nothing and returns 0.
    EXPECT_EQ(OS_strnicmp("abc", "xyz", 0), 0);
    EXPECT_EQ(OS_strnicmp("abc", "xyz", -1), 0);
}

TEST(OSWrapperTest, SafeCopyZeroFillsAndAlwaysTerminates)
{
    struct Case
    {
        unsigned int size;
        const char* src;
        const char* expected;
    };
    // The size includes the terminator: size 4 keeps "abc" of "abcdef", and size 1 leaves an empty
    // string.
    const Case cases[] = {{10, "abc", "abc"}, {4, "abcdef", "abc"}, {4, "abc", "abc"}, {1, "abc", ""}};
    for (const Case& c : cases)
    {
        char buffer[12];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(strcpy_safe(buffer, c.size, c.src), buffer);
        EXPECT_STREQ(buffer, c.expected) << c.size;
        // Every byte of the buffer after the text is zero, and nothing past it is touched.
        for (unsigned int i = static_cast<unsigned int>(std::strlen(c.expected)); i < c.size; ++i)
            EXPECT_EQ(buffer[i], '\0') << c.size << " at " << i;
        // The byte at index size must keep its 'x', so nothing is written beyond the given size.
        EXPECT_EQ(buffer[c.size], 'x') << c.size;
    }
}

// ---------------------------------------------------------------------------------------
// Case, search and lists

TEST(TextSearchTest, CaseConversionInPlace)
{
    // Only ASCII letters change. The byte 0xC4 passes through both conversions, and a null pointer
    // is accepted.
    char text[] = "MiXeD 123 \xC4z";
    StringToLower(text);
    EXPECT_STREQ(text, "mixed 123 \xC4z");
    StringToUpper(text);
    EXPECT_STREQ(text, "MIXED 123 \xC4Z");
    StringToLower(nullptr);
    StringToUpper(nullptr);
}

TEST(TextSearchTest, LastIndex)
{
    EXPECT_EQ(StringFindLastIndex("a/b/c", '/'), 3);
    EXPECT_EQ(StringFindLastIndex("a/b/c", 'a'), 0);
    EXPECT_EQ(StringFindLastIndex("a/b/c", 'z'), -1);
    // Searching for '\0' finds the terminator at the string's length. A null string gives -1.
    EXPECT_EQ(StringFindLastIndex("a/b/c", '\0'), 5);
    EXPECT_EQ(StringFindLastIndex("", '\0'), 0);
    EXPECT_EQ(StringFindLastIndex(nullptr, 'a'), -1);
}

TEST(TextSearchTest, Substring)
{
    EXPECT_EQ(FindSubstring("xxabcyy", "abc"), 2);
    EXPECT_EQ(FindSubstring("aab", "ab"), 1);
    EXPECT_EQ(FindSubstring("abc", "c"), 2);
    EXPECT_EQ(FindSubstring("abc", "abcd"), -1);
    // An empty needle gives -1, and matching is case-sensitive.
    EXPECT_EQ(FindSubstring("abc", ""), -1);
    EXPECT_EQ(FindSubstring("", "a"), -1);
    EXPECT_EQ(FindSubstring("ABC", "b"), -1);

    // Positions past 65535 are found where they are.
    std::string longText(70000, 'a');
    longText += "needle";
    EXPECT_EQ(FindSubstring(longText.c_str(), "needle"), 70000);
}

TEST(TextSearchTest, DelimitedList)
{
    struct Case
    {
        const char* list;
        const char* search;
        char delimiter;
        bool expected;
    };
    // An item matches only whole and exact: no spaces are trimmed, case matters, and an empty
    // search never matches, even with an empty item. With ';' as the delimiter, "a,b" is a single
    // item.
    const Case cases[] = {
        {"abc,ab", "ab", ',', true},
        {"abc,ab", "abc", ',', true},
        {"x,,y", "y", ',', true},
        {"a, b", "b", ',', false},
        {"ab", "abc", ',', false},
        {"abc", "ab", ',', false},
        {"a,b,", "", ',', false},
        {"", "", ',', false},
        {"a;b", "b", ';', true},
        {"a;b", "B", ';', false},
        {"a,b", "a,b", ';', true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsStringInDelimitedList(c.list, c.search, c.delimiter), c.expected)
            << "\"" << c.search << "\" in \"" << c.list << "\"";
}

// ---------------------------------------------------------------------------------------
// Paths

struct PathCase
{
    const char* a;
    const char* b;
    const char* expected;
};

TEST(PathTest, CombineJoinsComponents)
{
    // Either separator is accepted and '/' is written. Leading, trailing and repeated separators
    // are dropped, while "." and ".." are kept as they are.
    const PathCase cases[] = {
        {"/base//dir\\", "\\sub/file.txt", "base/dir/sub/file.txt"},
        {"", "x", "x"},
        {"x", "", "x"},
        {"", "", ""},
        {"app/native/assets/", "xml/settings.xml", "app/native/assets/xml/settings.xml"},
        {"a\\b", "c", "a/b/c"},
        {"//", "\\\\", ""},
        {"a", "b", "a/b"},
        {"./a", "../b", "./a/../b"},
    };
    for (const PathCase& c : cases)
    {
        // Exactly the documented size, so a longer write is an ASan error.
        size_t size = std::strlen(c.a) + std::strlen(c.b) + 2;
        std::unique_ptr<char[]> dest(new char[size]);
        CombineFilePaths(c.a, c.b, dest.get(), true);
        EXPECT_STREQ(dest.get(), c.expected) << c.a << " + " << c.b;

        char bounded[64];
        // With room to spare, the bounded join gives the same text and reports that it fit.
        EXPECT_TRUE(CombineFilePaths(c.a, c.b, bounded, sizeof(bounded), false));
        EXPECT_STREQ(bounded, c.expected);
    }
}

TEST(PathTest, BoundedCombineCutsToFit)
{
    struct Case
    {
        int size;
        const char* expected;
    };
    // "abc/def/ghi" needs 12 bytes with its terminator. Shorter buffers keep size - 1 characters,
    // and a cut that ends on '/' drops it, so size 9 gives "abc/def" rather than "abc/def/".
    const Case cases[] = {
        {16, "abc/def/ghi"},
        {12, "abc/def/ghi"},
        {11, "abc/def/gh"},
        {9, "abc/def"},     // no trailing separator on a cut path
        {8, "abc/def"},
        {5, "abc"},
        {1, ""},
    };
    for (const Case& c : cases)
    {
        std::vector<char> buffer(c.size + kFormatCanaryBytes, kFormatCanary);
        bool fits = CombineFilePaths("abc/def", "ghi", buffer.data(), c.size, false);
        EXPECT_EQ(fits, c.size >= 12) << c.size;
        EXPECT_STREQ(buffer.data(), c.expected) << c.size;
        for (int k = c.size; k < c.size + kFormatCanaryBytes; ++k)
            EXPECT_EQ(buffer[k], kFormatCanary) << c.size;
    }
    char untouched = kFormatCanary;
    // A size of 0 returns false and writes nothing.
    EXPECT_FALSE(CombineFilePaths("a", "b", &untouched, 0, false));
    EXPECT_EQ(untouched, kFormatCanary);
}

TEST(PathTest, CompatiblePathIsLowered)
{
    char dest[32] = "keep";
    // The whole path is lowered. A null source leaves the destination as it was.
    CreateBBCompatiblePath("Data/IMG.PNG", dest);
    EXPECT_STREQ(dest, "data/img.png");

    std::strcpy(dest, "keep");
    CreateBBCompatiblePath(nullptr, dest);
    EXPECT_STREQ(dest, "keep");

    std::vector<char> small(6 + kFormatCanaryBytes, kFormatCanary);
    // Into 6 bytes the bounded form writes five characters and returns false. With 3 bytes, "ab"
    // fits and it returns true.
    EXPECT_FALSE(CreateBBCompatiblePath("Data/IMG.PNG", small.data(), 6));
    EXPECT_STREQ(small.data(), "data/");
    for (int k = 6; k < 6 + kFormatCanaryBytes; ++k)
        EXPECT_EQ(small[k], kFormatCanary);
    EXPECT_TRUE(CreateBBCompatiblePath("AB", dest, 3));
    EXPECT_STREQ(dest, "ab");
}

// ---------------------------------------------------------------------------------------
// Wildcards

struct WildCase
{
    const char* pattern;
    const char* text;
    bool expected;
};

TEST(WildCardTest, Matches)
{
    // Literals ignore ASCII case but sets do not, so "[a-c]" rejects "B". "[]]" holds a literal
    // ']'. "[c-a]" is three literals rather than a range, and "[a-]" ends with a literal '-'. The
    // last row has many stars and a text that lacks the final 'b'.
    const WildCase cases[] = {
        {"*.png", "image.PNG", true},
        {"*A", "xxa", true},
        {"a?c", "ac", false},
        {"a?c", "abc", true},
        {"[!abc]x", "dx", true},
        {"[!abc]x", "bx", false},
        {"[a-c]x", "Bx", false},
        {"[a-c]x", "bx", true},
        {"[]]x", "]x", true},
        {"[!]]x", "]x", false},
        {"[!]]x", "ax", true},
        {"[c-a]x", "-x", true},
        {"[c-a]x", "bx", false},
        {"[c-a]x", "cx", true},
        {"[a-]x", "-x", true},
        {"[0-9][0-9]", "42", true},
        {"*[0-9]", "abc7", true},
        {"*[0-9]", "abc", false},
        {"*", "", true},
        {"*?", "", false},
        {"*?", "a", true},
        {"*??", "a", false},
        {"*??", "ab", true},
        {"*?*", "a", true},
        {"?", "", false},
        {"", "", true},
        {"", "a", false},
        {"ab", "abc", false},
        {"abc", "ab", false},
        {"abc*", "abc", true},
        {"abc**", "abc", true},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"a*bc", "abcbcbc", true},
        {"*x*y", "axbxcyd", false},
        {"*X*Y", "axbxcy", true},
        {"[a", "a", false},     // an unclosed set never matches
        {"[a-", "a", false},
        {"*[", "a", false},
        {"a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const WildCase& c : cases)
    {
        std::string pattern(c.pattern);
        std::string text(c.text);
        // Copies are made because WildCardFit takes non-const char pointers.
        EXPECT_EQ(WildCardFit(&pattern[0], &text[0]), c.expected) << c.pattern << " on \"" << c.text << "\"";
    }
}

TEST(WildCardTest, Steps)
{
    char pattern[] = "*?*?x";
    char text[] = "abx";
    char* w = pattern;
    char* t = text;
    // asterisk consumes the run of stars and question marks. Each '?' takes one text character, so
    // for "abx" the pattern stops on 'x' with two text characters used.
    EXPECT_TRUE(asterisk(&w, &t));
    EXPECT_EQ(*w, 'x');
    EXPECT_EQ(t - text, 2);

    char setPattern[] = "[a-c]rest";
    char setText[] = "bz";
    w = setPattern;
    t = setText;
    // set consumes one bracketed set and the one text character it matched, leaving the pattern
    // after ']'.
    EXPECT_TRUE(set(&w, &t));
    EXPECT_STREQ(w, "rest");
    EXPECT_EQ(*t, 'z');
}

// ---------------------------------------------------------------------------------------
// Debug output

TEST(DebugOutputTest, ValidCharactersArePrintableAscii)
{
    // Only the printable range from ' ' to '~' is valid. Control characters, DEL and bytes above
    // 0x7F are not.
    EXPECT_FALSE(OS_IsValidChar(31));
    EXPECT_TRUE(OS_IsValidChar(' '));
    EXPECT_TRUE(OS_IsValidChar('~'));
    EXPECT_FALSE(OS_IsValidChar(127));
    EXPECT_FALSE(OS_IsValidChar(static_cast<char>(0x80)));
    EXPECT_FALSE(OS_IsValidChar('\n'));
    // These output calls are only made. Nothing they print is checked.
    OS_Printf("%d", 1);
    OS_PutString("nothing is written");
}

}  // namespace
