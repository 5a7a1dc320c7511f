/*
 * Implements the declared string helpers. The QW formatter reads the format once, taking flags,
 * width, precision and a conversion for each directive. Every byte goes through a FormatOutput
 * that drops anything past the buffer. WriteUnsigned and WriteFraction build digits in a local
 * work area, and a padded field is then widened in place by moving what was written and filling
 * the gap. The scanner skips white space in source and format alike, matches literal characters
 * and hands each conversion to the QW number parsers, which advance the shared source pointer
 * through readToPoint. WildCardFit remembers where the last '*' run ended so it can retry from
 * there, using asterisk for runs of '*' and '?' and set for bracket sets.
 */
#include "Source/File/StringFunctions.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <type_traits>

namespace
{

// Every write of the formatter goes through here, so nothing lands at or past size.
struct FormatOutput
{
    char* dest;
    // Capacity in bytes, the terminator's slot included; the formatter finally puts the zero at i
    // clipped to size - 1.
    int size;
    // Bytes produced so far; it stops at size, so it equals size when the output was cut.
    int i;

    bool Full() const { return i >= size; }

    // Once i reaches size further bytes are dropped silently, which is how truncation happens;
    // Full lets loops stop early.
    void Put(char c)
    {
        if (i < size)
            dest[i++] = c;
    }
};

// The formatter's work area for the digits of one number. Only the digits of a 32-bit
// value (at most 10) or the seven digits of a fraction go here; leading zeros asked for
// by a precision go straight to the destination, so no precision can overflow it.
const int kWorkAreaSize = 256;

// Clamps before the cast because converting a float outside the int range is undefined; NaN gives
// 0, -infinity (log10 of zero) gives INT_MIN.
int SaturateToInt(float f)
{
    if (std::isnan(f))
        return 0;
    if (f <= -2147483648.0)
        return INT_MIN;
    if (f >= 2147483647.0)
        return INT_MAX;
    return static_cast<int>(f);
}

// Digits are collected least significant first and written in reverse after minDigits - n zeros.
// Example: 255 in base 16 with minDigits 4 collects "ff", writes two zeros, then "ff", giving
// "00ff". A value of 0 collects no digits, so minDigits 1 prints "0" and minDigits 0 prints
// nothing.
void WriteUnsigned(FormatOutput& out, char* work, u32 value, u32 base, bool upper, int minDigits)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    int n = 0;
    while (value != 0 && n < kWorkAreaSize)
    {
        work[n++] = digits[value % base];
        value /= base;
    }
    for (long long zeros = static_cast<long long>(minDigits) - n; zeros > 0 && !out.Full(); --zeros)
        out.Put('0');
    while (n > 0 && !out.Full())
        out.Put(work[--n]);
}

// Minus wins over plus, plus over space; 0 means no sign character.
char SignFor(bool negative, bool plus, bool space)
{
    if (negative)
        return '-';
    if (plus)
        return '+';
    if (space)
        return ' ';
    return 0;
}

// Single precision, seven significant digits, each step truncated towards zero.
void WriteFraction(FormatOutput& out, char* work, double value, int precision, bool plus, bool space,
                   bool alt, int& prefix)
{
    // Out-of-range doubles become infinities explicitly, since converting a double outside the
    // float range to float is undefined.
    float x;
    if (std::isnan(value))
        x = NAN;
    else if (value > 3.4028234663852886e38)
        x = INFINITY;
    else if (value < -3.4028234663852886e38)
        x = -INFINITY;
    else
        x = static_cast<float>(value);

    bool negative = false;
    if (x < 0)
    {
        negative = true;
        x = -x;
    }
    char sign = SignFor(negative, plus, space);
    if (sign)
    {
        out.Put(sign);
        // Tells the padding step to put zero fill after the sign.
        prefix = 1;
    }

    if (std::isnan(x) || std::isinf(x))
    {
        const char* text = std::isnan(x) ? "nan" : "inf";
        for (; *text; ++text)
            out.Put(*text);
        return;
    }

    // x = 0 gives minus infinity here, saturated: the output is then all zeros.
    long long shift = SaturateToInt(std::floor(std::log10(x)));
    // shift is the decimal exponent of the leading digit; scaling by 10^(7 - shift) puts eight
    // digits before the point and dividing by ten keeps seven. Example: 12.5 gives shift 1, scale
    // 10^6, r 12500000, then 1250000, so work holds "1250000". shift is a long long so 7 - shift
    // and -shift - 1 stay exact when shift is INT_MIN for zero.
    float scale = std::pow(10.0f, static_cast<float>(7 - shift));
    long long r = SaturateToInt(scale * x);
    if (r < 0)
        r = 0;
    r /= 10;
    for (int k = 6; k >= 0; --k)
    {
        work[k] = static_cast<char>('0' + r % 10);
        r /= 10;
    }

    int digitIndex = 0;
    // Below 1 the integer part is "0" and the fraction starts with -shift - 1 zeros before the
    // seven digits; for 0.05 shift is -2, so one zero precedes them and precision 6 gives
    // "0.050000".
    if (shift < 0)
    {
        out.Put('0');
        if (precision >= 1)
        {
            out.Put('.');
            long long leadingZeros = -shift - 1;
            for (long long n = 0; n < precision && !out.Full(); ++n)
            {
                if (n < leadingZeros)
                    out.Put('0');
                else if (digitIndex < 7)
                    out.Put(work[digitIndex++]);
                else
                    break;
            }
        }
        else if (alt)
        {
            out.Put('.');
        }
        return;
    }

    // One digit per decimal place from shift down to -precision, with '0' for places past the
    // seventh digit. Example: 12.5 with precision 6 walks places 1 to -6 and prints "12.500000";
    // 123456789 keeps seven significant digits, so it prints "123456700" before the point.
    for (long long power = shift; power >= -static_cast<long long>(precision) && !out.Full(); --power)
    {
        out.Put(digitIndex < 7 ? work[digitIndex++] : '0');
        // With precision 0 the point appears only under '#'.
        if (power == 0 && (precision > 0 || alt))
            out.Put('.');
    }
}

bool IsScanSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsPathSeparator(char c)
{
    return c == '/' || c == '\\';
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Formatted output

int QWvsnprintf(char* dest, const char* fmt, va_list& args, int bufferSize)
{
    return _QWvsnprintf(dest, fmt, args, bufferSize);
}

int _QWvsnprintf(char* dest, const char* fmt, va_list& args, int bufferSize)
{
    // Without room for the terminator nothing is written, not even the zero.
    if (!dest || bufferSize < 1)
        return 0;
    FormatOutput out = {dest, bufferSize, 0};
    char work[kWorkAreaSize];

    // A null format yields an empty string.
    while (fmt && *fmt && !out.Full())
    {
        char c = *fmt++;
        if (c != '%')
        {
            out.Put(c);
            continue;
        }
        // "%%" prints one '%' and takes no argument.
        if (*fmt == '%')
        {
            ++fmt;
            out.Put('%');
            continue;
        }

        bool left = false, plus = false, space = false, alt = false, zero = false;
        for (;; ++fmt)
        {
            if (*fmt == '-')
                left = true;
            else if (*fmt == '+')
                plus = true;
            else if (*fmt == ' ')
                space = true;
            else if (*fmt == '#')
                alt = true;
            else if (*fmt == '0')
                zero = true;
            else
                break;
        }

        int width = 0;
        // A negative width from '*' is kept as is, so it never exceeds written and adds no
        // padding.
        if (*fmt == '*')
        {
            width = va_arg(args, int);
            ++fmt;
        }
        else if (QWisDigit(*fmt))
        {
            width = QWatoi<int>(fmt, &fmt);
        }

        // A '.' with no number after it leaves the precision unset, unlike the C library.
        int precision = -1;
        if (*fmt == '.')
        {
            ++fmt;
            if (*fmt == '*')
            {
                int p = va_arg(args, int);
                ++fmt;
                if (p >= 0)
                    precision = p;
            }
            else if (QWisDigit(*fmt))
            {
                int p = QWatoi<int>(fmt, &fmt);
                if (p >= 0)
                    precision = p;
            }
        }

        // A '%' at the very end of the format ends formatting with nothing written for it.
        char conversion = *fmt;
        if (!conversion)
            break;
        ++fmt;

        int start = out.i;
        // Characters at the front (sign or 0x) that zero fill goes after.
        int prefix = 0;
        // Folding lets 'X' share the hex case; upper-case forms of the other letters fold the same
        // way. Upper-case hex digits come only from 'X'.
        switch (std::tolower(static_cast<unsigned char>(conversion)))
        {
            case 'c':
                // A char argument arrives promoted to int, hence the int read.
                out.Put(static_cast<char>(va_arg(args, int)));
                break;
            case 'd':
            case 'i':
            {
                int value = va_arg(args, int);
                // Negating in unsigned arithmetic makes INT_MIN yield 2147483648 without signed
                // overflow.
                u32 magnitude = value < 0 ? 0u - static_cast<u32>(value) : static_cast<u32>(value);
                char sign = SignFor(value < 0, plus, space);
                if (sign)
                {
                    out.Put(sign);
                    prefix = 1;
                }
                // Precision defaults to one digit, so 0 prints "0"; an explicit precision of 0
                // prints no digits for 0, only a sign if one applies.
                WriteUnsigned(out, work, magnitude, 10, false, precision < 0 ? 1 : precision);
                break;
            }
            case 'x':
            case 'p':
            {
                u32 value = va_arg(args, unsigned int);
                // With '#' a nonzero value gets '0' followed by the conversion letter as written;
                // prefix 2 keeps zero fill behind both.
                if (alt && value != 0)
                {
                    out.Put('0');
                    out.Put(conversion);
                    prefix = 2;
                }
                WriteUnsigned(out, work, value, 16, conversion == 'X', precision < 0 ? 1 : precision);
                break;
            }
            case 's':
            {
                const char* text = va_arg(args, const char*);
                // The "(null)" text is cut by a precision like any other.
                if (!text)
                    text = "(null)";
                for (int n = 0; (precision < 0 || n < precision) && text[n] && !out.Full(); ++n)
                    out.Put(text[n]);
                break;
            }
            case 'n':
            {
                // Receives the number of bytes held so far, counting only what fitted.
                int* target = va_arg(args, int*);
                if (target)
                    *target = out.i;
                break;
            }
            case 'f':
                WriteFraction(out, work, va_arg(args, double), precision < 0 ? 6 : precision, plus, space, alt,
                              prefix);
                break;
            default:
                // Not a conversion: nothing is written and no argument is taken.
                break;
        }

        if (out.Full())
            break;
        // written includes the sign or 0x prefix, and width is compared with that.
        int written = out.i - start;
        if (width > written)
        {
            // A fill that would reach the end of the buffer ends the formatting.
            if (static_cast<long long>(start) + width >= bufferSize)
                break;
            int gap = width - written;
            // Zero fill is tested first, so with both '0' and '-' the field is zero-filled. The
            // part after the prefix moves right by gap and zeros fill between: "%05d" of -42
            // writes "-42", prefix 1, gap 2, giving "-0042". %s and %c are zero-filled too, with
            // prefix 0.
            if (zero)
            {
                std::memmove(dest + start + prefix + gap, dest + start + prefix, written - prefix);
                std::memset(dest + start + prefix, '0', gap);
            }
            else if (left)
            {
                // Left alignment appends the spaces after the field.
                std::memset(dest + out.i, ' ', gap);
            }
            else
            {
                // Right alignment shifts the whole field by gap and puts spaces in front.
                std::memmove(dest + start + gap, dest + start, written);
                std::memset(dest + start, ' ', gap);
            }
            // The check above keeps start + width below bufferSize, so the terminator still fits.
            out.i = start + width;
        }
    }

    // Clipping keeps a byte for the terminator: with bufferSize 4 and text "hello", Put stores
    // "hell", i becomes 3, dest holds "hel" and 3 is returned.
    int i = out.i;
    if (i >= bufferSize)
        i = bufferSize - 1;
    dest[i] = 0;
    return i;
}

int _OS_snprintf(char* dst, int dstSize, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    int result = QWvsnprintf(dst, fmt, args, dstSize);
    va_end(args);
    return result;
}

int _OS_vsnprintf(char* dst, int dstSize, const char* fmt, va_list args)
{
    va_list copy;
    // Where va_list is an array type, a va_list parameter is adjusted to a pointer and cannot bind
    // to QWvsnprintf's va_list&; va_copy gives a local object that can.
    va_copy(copy, args);
    int result = QWvsnprintf(dst, fmt, copy, dstSize);
    va_end(copy);
    return result;
}

int _OS_sprintf(char* dst, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    // INT_MAX as the size means Put never refuses a byte; the padding check runs in long long so
    // start + width cannot overflow.
    int result = QWvsnprintf(dst, fmt, args, INT_MAX);
    va_end(args);
    return result;
}

int _OS_vsprintf(char* dst, const char* fmt, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int result = QWvsnprintf(dst, fmt, copy, INT_MAX);
    va_end(copy);
    return result;
}

// ---------------------------------------------------------------------------------------
// Formatted input

int QWvsscanf(const char* src, const char* fmt, va_list& args)
{
    int count = 0;
    if (!src || !fmt)
        return 0;

    for (;;)
    {
        // White space is skipped in both strings before every step, so format spaces are optional
        // and even %c cannot read a space. The end of src ends scanning, so conversions left in
        // the format are not counted.
        while (IsScanSpace(*src))
            ++src;
        if (!*src)
            return count;
        while (IsScanSpace(*fmt))
            ++fmt;
        if (!*fmt)
            return count;

        // A literal or "%%" must equal the next source byte exactly; the first mismatch returns
        // the count so far.
        if (*fmt != '%' || fmt[1] == '%')
        {
            if (*src != *fmt)
                return count;
            fmt += (*fmt == '%') ? 2 : 1;
            ++src;
            continue;
        }

        ++fmt;
        bool suppress = false;
        if (*fmt == '*')
        {
            suppress = true;
            ++fmt;
        }
        char size = 0;
        // One size letter is read; 'l' and 'L' both select the long or double form. No field width
        // is parsed: a digit after '%' becomes the conversion character.
        if (*fmt == 'h' || *fmt == 'l' || *fmt == 'L')
            size = *fmt++;
        char conversion = *fmt;
        if (!conversion)
            return count;
        ++fmt;

        switch (conversion)
        {
            case 'd':
            case 'i':
                if (size == 'h')
                    _QWscanfSetArg(suppress, QWatoi<short>(src, &src), args);
                else if (size)
                    _QWscanfSetArg(suppress, QWatoi<long>(src, &src), args);
                else
                    _QWscanfSetArg(suppress, QWatoi<int>(src, &src), args);
                break;
            case 'u':
                if (size == 'h')
                    _QWscanfSetArg(suppress, QWatoi<unsigned short>(src, &src), args);
                else if (size)
                    _QWscanfSetArg(suppress, QWatoi<unsigned long>(src, &src), args);
                else
                    _QWscanfSetArg(suppress, QWatoi<unsigned int>(src, &src), args);
                break;
            case 'o':
                if (size == 'h')
                    _QWscanfSetArg(suppress, QWOatoi<short>(src, &src), args);
                else if (size)
                    _QWscanfSetArg(suppress, QWOatoi<long>(src, &src), args);
                else
                    _QWscanfSetArg(suppress, QWOatoi<int>(src, &src), args);
                break;
            case 'x':
            case 'X':
                if (size == 'h')
                    _QWscanfSetArg(suppress, QWHatoi<short>(src, &src), args);
                else if (size)
                    _QWscanfSetArg(suppress, QWHatoi<long>(src, &src), args);
                else
                    _QWscanfSetArg(suppress, QWHatoi<int>(src, &src), args);
                break;
            case 'e':
            case 'f':
            case 'g':
            case 'E':
            case 'G':
                // 'h' with a floating conversion stores nothing and takes no argument, yet is
                // still counted below.
                if (size == 'h')
                    break;
                if (size)
                    _QWscanfSetArg(suppress, QWatof<double>(src, &src), args);
                else
                    _QWscanfSetArg(suppress, QWatof<float>(src, &src), args);
                break;
            case 'c':
                // The argument is a char*; one byte is copied as is.
                _QWscanfSetArg(suppress, *src, args);
                ++src;
                break;
            case 's':
            {
                // The word runs to the next scan space or the end; target must hold end - src + 1
                // bytes.
                const char* end = src;
                while (*end && !IsScanSpace(*end))
                    ++end;
                if (!suppress)
                {
                    char* target = va_arg(args, char*);
                    if (target)
                    {
                        std::memcpy(target, src, end - src);
                        target[end - src] = 0;
                    }
                }
                src = end;
                break;
            }
            default:
                break;
        }
        // Every conversion is counted, including suppressed ones, reads that found no digits and
        // unknown letters, which take no source and no argument.
        ++count;
    }
}

int _OS_sscanf(const char* src, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    int result = QWvsscanf(src, fmt, args);
    va_end(args);
    return result;
}

// ---------------------------------------------------------------------------------------
// Number parsers. Sums are kept unsigned so that overflow wraps instead of being undefined.

template <typename T>
T QWatoi(const char* src, const char** readToPoint)
{
    // The sum lives in U so that 10 * sum wraps modulo the unsigned range; the final conversion
    // wraps into T. Example: QWatoi<short>("40000") keeps 40000 and returns -25536 under
    // two's-complement conversion.
    typedef typename std::make_unsigned<T>::type U;
    U sum = 0;
    if (src)
    {
        bool negative = false;
        // A sign alone is consumed and gives 0, with readToPoint after it.
        if (*src == '+' || *src == '-')
        {
            negative = *src == '-';
            ++src;
        }
        while (QWisDigit(*src))
        {
            sum = static_cast<U>(sum * 10u + static_cast<U>(*src - '0'));
            ++src;
        }
        // Negating in U lets "-2147483648" for int yield INT_MIN without overflow.
        if (negative)
            sum = static_cast<U>(0u - sum);
    }
    if (readToPoint)
        *readToPoint = src;
    return static_cast<T>(sum);
}

template <typename T>
T QWOatoi(const char* src, const char** readToPoint)
{
    typedef typename std::make_unsigned<T>::type U;
    U sum = 0;
    if (src)
    {
        while (QWisOctalDigit(*src))
        {
            sum = static_cast<U>(sum * 8u + static_cast<U>(*src - '0'));
            ++src;
        }
    }
    if (readToPoint)
        *readToPoint = src;
    return static_cast<T>(sum);
}

template <typename T>
T QWHatoi(const char* src, const char** readToPoint)
{
    typedef typename std::make_unsigned<T>::type U;
    U sum = 0;
    if (src)
    {
        // The 0x is skipped even when no hex digit follows, so "0xg" gives 0 with readToPoint on
        // the 'g'.
        if (src[0] == '0' && (src[1] == 'x' || src[1] == 'X'))
            src += 2;
        for (;; ++src)
        {
            u32 digit;
            if (*src >= '0' && *src <= '9')
                digit = *src - '0';
            else if (*src >= 'a' && *src <= 'f')
                digit = *src - 'a' + 10;
            else if (*src >= 'A' && *src <= 'F')
                digit = *src - 'A' + 10;
            else
                break;
            sum = static_cast<U>(sum * 16u + digit);
        }
    }
    if (readToPoint)
        *readToPoint = src;
    return static_cast<T>(sum);
}

template <typename T>
T QWatof(const char* src, const char** readToPoint)
{
    T sum = 0;
    bool negative = false;
    if (src)
    {
        if (*src == '+' || *src == '-')
        {
            negative = *src == '-';
            ++src;
        }
        long long exponent = 0;
        bool point = false;
        for (;; ++src)
        {
            if (QWisDigit(*src))
            {
                // Every digit, before or after the point, goes into sum as a whole number; each
                // fraction digit lowers the exponent by one. Example: "1.25e1" collects 125 with
                // exponent -2, the exponent part adds 1, and one division by ten gives 12.5.
                sum = sum * 10 + static_cast<T>(*src - '0');
                if (point)
                    --exponent;
            }
            else if (*src == '.' && !point)
            {
                point = true;
            }
            else
            {
                break;
            }
        }
        // An 'e' without digits is still consumed and adds 0; a second '.' has already ended the
        // digits.
        if (*src == 'e' || *src == 'E')
        {
            ++src;
            exponent += QWatoi<int>(src, &src);
        }
        // Once the value is 0 or infinite further steps change nothing, so a huge
        // exponent ends early with the same result.
        for (; exponent > 0; --exponent)
        {
            T next = sum * 10;
            if (next == sum)
                break;
            sum = next;
        }
        for (; exponent < 0; ++exponent)
        {
            T next = sum / 10;
            if (next == sum)
                break;
            sum = next;
        }
    }
    if (readToPoint)
        *readToPoint = src;
    // The sign is applied last, so "-0" gives negative zero.
    return negative ? -sum : sum;
}

template int QWatoi<int>(const char*, const char**);
template long QWatoi<long>(const char*, const char**);
template short QWatoi<short>(const char*, const char**);
template unsigned int QWatoi<unsigned int>(const char*, const char**);
template unsigned long QWatoi<unsigned long>(const char*, const char**);
template unsigned short QWatoi<unsigned short>(const char*, const char**);
template long long QWatoi<long long>(const char*, const char**);
template int QWOatoi<int>(const char*, const char**);
template long QWOatoi<long>(const char*, const char**);
template short QWOatoi<short>(const char*, const char**);
template int QWHatoi<int>(const char*, const char**);
template long QWHatoi<long>(const char*, const char**);
template short QWHatoi<short>(const char*, const char**);
template float QWatof<float>(const char*, const char**);
template double QWatof<double>(const char*, const char**);

bool QWisDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool QWisOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

void skipWhiteSpaceNotNewLine(const char*& src)
{
    while (*src == ' ' || *src == '\t')
        ++src;
}

long long QWatoi64strtoll(const char* src)
{
    skipWhiteSpaceNotNewLine(src);
    return QWatoi<long long>(src);
}

int _OS_atoi(const char* src)
{
    skipWhiteSpaceNotNewLine(src);
    return QWatoi<int>(src);
}

int AtoiClamped(const char* src)
{
    // strtol skips all leading white space, line ends included, and saturates at the long range;
    // these checks narrow that to int where long is wider.
    const long value = std::strtol(src, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

long long _OS_atoi64(const char* src)
{
    skipWhiteSpaceNotNewLine(src);
    return QWatoi<long long>(src);
}

double _OS_atof(const char* src)
{
    skipWhiteSpaceNotNewLine(src);
    return QWatof<double>(src);
}

char* _OS_itoa(int value, char* dest, int base)
{
    if (base < 2 || base > 36)
        base = 10;
    // Only base 10 prints a minus; other bases show the 32-bit two's-complement digits, so -1 in
    // base 16 gives "ffffffff".
    bool negative = base == 10 && value < 0;
    u32 magnitude = negative ? 0u - static_cast<u32>(value) : static_cast<u32>(value);
    char digits[33];
    int n = 0;
    // The do-while writes at least one digit, so 0 gives "0"; the 33-byte scratch fits 32 binary
    // digits.
    do
    {
        u32 digit = magnitude % static_cast<u32>(base);
        digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        magnitude /= static_cast<u32>(base);
    } while (magnitude != 0);
    int o = 0;
    if (negative)
        dest[o++] = '-';
    while (n > 0)
        dest[o++] = digits[--n];
    dest[o] = 0;
    return dest;
}

// ---------------------------------------------------------------------------------------
// C library wrappers

int OS_SPrintf(char* dst, int dstSize, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    int result;
    // The result is vsnprintf's: the length the whole output needs even when cut; with no usable
    // buffer only that length is computed.
    if (dst && dstSize > 0)
        result = std::vsnprintf(dst, static_cast<size_t>(dstSize), fmt, args);
    else
        result = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    return result;
}

int OS_strlen(const char* str)
{
    return static_cast<int>(std::strlen(str));
}

char* strcpy_safe(char* dest, unsigned int size, const char* src)
{
    std::strncpy(dest, src, size);
    dest[size - 1] = '\0';
    return dest;
}

char* OS_strcpy(char* dst, const char* src)
{
    return std::strcpy(dst, src);
}

int OS_strcmp(const char* src, const char* dst)
{
    // Stops at dst's terminator or the first difference. Example: "ab" against "a" stops at dst's
    // end and compares 'b' with 0, giving 1.
    while (*dst && *src == *dst)
    {
        ++src;
        ++dst;
    }
    // Bytes above 127 compare as negative, so they sort before ASCII characters.
    signed char a = static_cast<signed char>(*src);
    signed char b = static_cast<signed char>(*dst);
    return a < b ? -1 : (a > b ? 1 : 0);
}

char* OS_strcat(char* dest, char* cat)
{
    return std::strcat(dest, cat);
}

int OS_strnicmp(const char* a, const char* b, int length)
{
    if (length <= 0)
        return 0;
    // strncasecmp is the POSIX case-insensitive compare from strings.h.
    return strncasecmp(a, b, static_cast<size_t>(length));
}

// ---------------------------------------------------------------------------------------
// Case, search and lists

void StringToLower(char* string)
{
    if (!string)
        return;
    for (; *string; ++string)
        *string = static_cast<char>(std::tolower(static_cast<unsigned char>(*string)));
}

void StringToUpper(char* string)
{
    if (!string)
        return;
    for (; *string; ++string)
        *string = static_cast<char>(std::toupper(static_cast<unsigned char>(*string)));
}

int StringFindLastIndex(const char* string, char character)
{
    if (!string)
        return -1;
    int last = -1;
    // Example: "a/b/c" with '/' records 1, then 3, and returns 3; with 0 it returns 5.
    for (int i = 0;; ++i)
    {
        if (string[i] == character)
            last = i;
        if (!string[i])
            return last;
    }
}

int FindSubstring(const char* searchField, const char* query)
{
    if (!searchField || !query || !*query)
        return -1;
    for (size_t i = 0; searchField[i]; ++i)
    {
        size_t k = 0;
        // A shorter tail of searchField stops at its zero, which never equals a query character,
        // so reads stay in bounds.
        while (query[k] && searchField[i + k] == query[k])
            ++k;
        if (!query[k])
            return static_cast<int>(i);
    }
    return -1;
}

bool IsStringInDelimitedList(const char* strList, const char* strSearchingFor, char delimiter)
{
    if (!strList || !strSearchingFor || !*strSearchingFor)
        return false;
    size_t length = std::strlen(strSearchingFor);
    const char* entry = strList;
    for (;;)
    {
        const char* end = entry;
        while (*end && *end != delimiter)
            ++end;
        // Empty entries from adjacent delimiters have length 0 and never match. Example: "a,bc,d"
        // searching "bc" skips "a" on length and matches the second entry.
        if (static_cast<size_t>(end - entry) == length && std::memcmp(entry, strSearchingFor, length) == 0)
            return true;
        if (!*end)
            return false;
        entry = end + 1;
    }
}

// ---------------------------------------------------------------------------------------
// Paths

bool CombineFilePaths(const char* a, const char* b, char* dest, int destSize, bool append)
{
    if (!dest || destSize < 1)
        return false;
    // One byte is always held back for the terminator; once a byte is dropped fits stays false
    // while the rest is still scanned.
    int o = 0;
    bool fits = true;
    const char* parts[2] = {a, b};
    for (const char* p : parts)
    {
        if (!p)
            continue;
        while (*p)
        {
            // Runs of separators collapse and leading or trailing ones vanish. Example:
            // "/data\maps/" and "level1/" join to "data/maps/level1".
            while (IsPathSeparator(*p))
                ++p;
            if (!*p)
                break;
            // A '/' goes only between components; b's first component gets one when a produced
            // output.
            if (o > 0)
            {
                if (o < destSize - 1)
                    dest[o++] = '/';
                else
                    fits = false;
            }
            for (; *p && !IsPathSeparator(*p); ++p)
            {
                if (o < destSize - 1)
                    dest[o++] = *p;
                else
                    fits = false;
            }
        }
    }
    // A cut may end right after a separator; dropping it keeps the result from ending in '/'.
    if (!fits && o > 0 && dest[o - 1] == '/')
        --o;
    dest[o] = 0;
    return fits;
}

void CombineFilePaths(const char* a, const char* b, char* dest, bool append)
{
    // The only byte the output adds beyond the inputs is the '/' between the parts, plus the
    // terminator; every other '/' replaces a source separator.
    size_t needed = (a ? std::strlen(a) : 0) + (b ? std::strlen(b) : 0) + 2;
    CombineFilePaths(a, b, dest, needed > INT_MAX ? INT_MAX : static_cast<int>(needed), append);
}

void CreateBBCompatiblePath(const char* source, char* dest)
{
    if (!source)
        return;
    std::strcpy(dest, source);
    StringToLower(dest);
}

bool CreateBBCompatiblePath(const char* source, char* dest, int destSize)
{
    if (!source)
        return true;
    if (!dest || destSize < 1)
        return false;
    int o = 0;
    // At most destSize - 1 bytes are copied so the terminator fits.
    for (; source[o] && o < destSize - 1; ++o)
        dest[o] = source[o];
    dest[o] = 0;
    StringToLower(dest);
    // source[o] is nonzero exactly when a byte was left out. Example: "ABC" with destSize 3 leaves
    // "ab" and returns false.
    return source[o] == 0;
}

// ---------------------------------------------------------------------------------------
// Wildcards. Every token other than '*' takes exactly one character, so on a mismatch it
// is enough to let the most recent '*' take one character more and retry from there;
// this keeps matching linear in practice and free of recursion.

bool asterisk(char** wildcard, char** test)
{
    // Each '?' in the run takes one test character, so "*?*x" advances test by one before 'x' is
    // tried; running out of test fails.
    while (**wildcard == '*' || **wildcard == '?')
    {
        if (**wildcard == '?')
        {
            if (!**test)
                return false;
            ++*test;
        }
        ++*wildcard;
    }
    return true;
}

bool set(char** wildcard, char** test)
{
    char* w = *wildcard + 1;
    char c = **test;
    bool negate = false;
    // ']' as the first member after '[' or '[!' is an ordinary member, so "[!]]" matches anything
    // but ']'.
    if (*w == '!')
    {
        negate = true;
        ++w;
    }
    bool found = false;
    for (bool first = true;; first = false)
    {
        char member = *w;
        if (!member)
            return false;
        if (member == ']' && !first)
            break;
        // A range needs a high end that is not ']' or the terminator and is above the low end;
        // otherwise '-' and both ends are plain members, so "[a-]" holds 'a' and '-'.
        if (w[1] == '-' && w[2] != ']' && w[2] != 0 && member < w[2])
        {
            if (c >= member && c <= w[2])
                found = true;
            w += 3;
        }
        else
        {
            if (c == member)
                found = true;
            ++w;
        }
    }
    *wildcard = w + 1;
    // On success wildcard is past ']' and test is past the one character tested.
    ++*test;
    return found != negate;
}

bool WildCardFit(char* wildcard, char* test)
{
    if (!wildcard || !test)
        return false;
    char* starWildcard = nullptr;
    char* starTest = nullptr;
    // starWildcard and starTest record where the latest '*' run ended; on a mismatch the star
    // takes one more test character and matching resumes from there.
    while (*test)
    {
        if (*wildcard == '*')
        {
            if (!asterisk(&wildcard, &test))
                return false;
            // A trailing star run absorbs the rest of test.
            if (!*wildcard)
                return true;
            starWildcard = wildcard;
            starTest = test;
            continue;
        }
        char* w = wildcard;
        char* t = test;
        bool fit;
        switch (*w)
        {
            // Pattern ended while test did not: a mismatch, retried from the last star if any.
            case 0:
                fit = false;
                break;
            case '?':
                fit = true;
                ++w;
                ++t;
                break;
            case '[':
                fit = set(&w, &t);
                break;
            default:
                fit = AsciiLower(*w) == AsciiLower(*t);
                ++w;
                ++t;
                break;
        }
        if (fit)
        {
            wildcard = w;
            test = t;
            continue;
        }
        if (!starWildcard)
            return false;
        // Example: "*.txt" against "a.b.txt" fails from "a.b.txt", ".b.txt" and "b.txt", then the
        // retry from ".txt" matches the rest.
        wildcard = starWildcard;
        test = ++starTest;
    }
    // Test is used up, so only stars may remain: "abc" fits "abc*" but not "abc?".
    while (*wildcard == '*')
        ++wildcard;
    return !*wildcard;
}
