#pragma once
// Free functions on zero-terminated byte texts: the engine's own formatter and scanner
// (the QW family, independent of the C library's formatting), number parsers, thin
// C library wrappers, case conversion, searching, path joining and wildcard matching.
// None of them allocates; output goes into buffers the caller supplies.

#include <cstdarg>

#include "Source/Types/Types.h"
#include "Source/File/StringHash.h"
#include "Source/Debug/DebugOutput.h"

// Formatted output. The QW formatter knows the flags - + space # 0, a width and a
// precision (both may be '*'), and the conversions c d i x X p s n f; there are no
// length modifiers and any other conversion character writes nothing. Integers
// (also for %p) are read as 32-bit words, %f as a double printed in single precision.
// Returns the length of what dest holds, never the length the full output would have.
int QWvsnprintf(char* dest, const char* fmt, va_list& args, int bufferSize);
int _QWvsnprintf(char* dest, const char* fmt, va_list& args, int bufferSize);
int _OS_snprintf(char* dst, int dstSize, const char* fmt, ...);
int _OS_vsnprintf(char* dst, int dstSize, const char* fmt, va_list args);
// Unbounded: dst must be large enough for the whole output.
int _OS_sprintf(char* dst, const char* fmt, ...);
int _OS_vsprintf(char* dst, const char* fmt, va_list args);

// Formatted input. Returns the number of conversions performed; a conversion that
// finds no digits stores 0 and still counts. "%s" has no length limit.
int QWvsscanf(const char* src, const char* fmt, va_list& args);
int _OS_sscanf(const char* src, const char* fmt, ...);

// Stores val through the next argument (a T*) unless the assignment is suppressed.
template <typename T>
inline void _QWscanfSetArg(bool sa, const T& val, va_list& args)
{
    if (!sa)
    {
        T* target = va_arg(args, T*);
        if (target)
            *target = val;
    }
}

// Number parsers: no white space is skipped, overflow wraps in T, and *readToPoint
// (when given) receives the position after the last character consumed.
// QWatoi: optional sign, decimal digits. Instantiated for int, long, short,
// unsigned int, unsigned long, unsigned short and long long.
template <typename T>
T QWatoi(const char* src, const char** readToPoint = nullptr);
// QWOatoi: octal digits, no sign. Instantiated for int, long and short.
template <typename T>
T QWOatoi(const char* src, const char** readToPoint = nullptr);
// QWHatoi: optional 0x or 0X, hexadecimal digits, no sign. Instantiated for int,
// long and short.
template <typename T>
T QWHatoi(const char* src, const char** readToPoint = nullptr);
// QWatof: optional sign, digits with at most one '.', optional exponent; the value is
// scaled by ten once per unit of exponent, in T. Instantiated for float and double.
template <typename T>
T QWatof(const char* src, const char** readToPoint = nullptr);

bool QWisDigit(char c);
bool QWisOctalDigit(char c);
// Advances over tabs and spaces, not over line ends.
void skipWhiteSpaceNotNewLine(const char*& src);
long long QWatoi64strtoll(const char* src);
int _OS_atoi(const char* src);
// A decimal number as strtol reads it, held inside the int range (for untrusted text).
int AtoiClamped(const char* src);
long long _OS_atoi64(const char* src);
double _OS_atof(const char* src);
// Base 10 gives the signed decimal form; bases 2 to 36 otherwise give the value's
// unsigned 32-bit digits in lower case; any other base is taken as 10. dest needs
// 34 bytes for the longest (base 2) form.
char* _OS_itoa(int value, char* dest, int base);

// C library wrappers. OS_SPrintf uses the C library's formatter (not the QW one) and
// never writes more than dstSize bytes including the terminator.
int OS_SPrintf(char* dst, int dstSize, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
int OS_strlen(const char* str);
char* OS_strcpy(char* dst, const char* src);
// strncpy into size bytes (the rest zero-filled), then a zero in the last byte: at most
// size - 1 characters of src survive. size must be at least 1. Returns dest.
char* strcpy_safe(char* dest, unsigned int size, const char* src);
// Signed byte comparison; -1, 0 or 1.
int OS_strcmp(const char* src, const char* dst);
char* OS_strcat(char* dest, char* cat);
// A negative length compares nothing.
int OS_strnicmp(const char* a, const char* b, int length);

// Case, search and lists. Null is accepted where noted.
void StringToLower(char* string);  // null allowed
void StringToUpper(char* string);  // null allowed
// The terminator takes part: a zero character gives the length. Null gives -1.
int StringFindLastIndex(const char* string, char character);
// Index of the first occurrence of query in searchField, or -1; an empty query gives -1.
int FindSubstring(const char* searchField, const char* query);
// Exact, case-sensitive match of one delimited entry; an empty search is never found.
bool IsStringInDelimitedList(const char* strList, const char* strSearchingFor, char delimiter);

// Joins the components of a and then of b with single '/' into a relative path without
// a trailing separator; backslashes are separators too and never reach dest. '.' and
// '..' are ordinary components. append has no effect. dest must hold
// strlen(a) + strlen(b) + 2 bytes; the output never needs more.
void CombineFilePaths(const char* a, const char* b, char* dest, bool append);
// The same into a buffer of destSize bytes: the output is cut to fit and always
// terminated. Returns false when it had to be cut (or destSize is below 1).
bool CombineFilePaths(const char* a, const char* b, char* dest, int destSize, bool append);
// Copies source into dest and lowers it; a null source leaves dest untouched.
void CreateBBCompatiblePath(const char* source, char* dest);
// The same, cut to fit destSize bytes and always terminated; false when cut.
bool CreateBBCompatiblePath(const char* source, char* dest, int destSize);

// True when the whole of test matches the pattern: '?' one character, '*' any run,
// [set] with '!' negation and x-y ranges (case-sensitive); other characters match
// either case. An unclosed '[' never matches.
bool WildCardFit(char* wildcard, char* test);
bool asterisk(char** wildcard, char** test);
bool set(char** wildcard, char** test);
