/*
 * A 256-entry table, built once at static initialization, classes every byte for Encode. Encode
 * walks its input twice, first measuring the output and then writing it in place. Decode walks
 * once, testing characters directly and rebuilding escapes from two hex digits.
 */
#include "Source/Network/url/Url.h"

namespace Ombrel
{

// Only ASCII letters and digits plus "*-._" pass; every byte above 127 fails.
static bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '_';
}

// Maps one upper-case hex digit to its value: '7' gives 7 and 'C' gives 12. Any other character
// gives 0.
static char DecodeCharSection(char encodedChar)
{
    if (encodedChar >= '0' && encodedChar <= '9')
        return (char)(encodedChar - '0');
    if (encodedChar >= 'A' && encodedChar <= 'F')
        return (char)(encodedChar - 'A' + 10);
    return 0;
}

namespace
{

// What becomes of each byte when encoding.
enum EncodedAs : unsigned char
{
    ENCODED_KEPT,
    ENCODED_SEPARATOR, // kept unless separators are encoded
    ENCODED_PLUS,
    ENCODED_ESCAPE
};

struct EncodingTable
{
    unsigned char as[256];
    EncodingTable()
    {
        for (int c = 0; c < 256; ++c)
        {
            // Unreserved bytes are tested first, so "&", "=" and space, which are not unreserved,
            // reach their own cases.
            if (IsUnreserved((unsigned char)c))
                as[c] = ENCODED_KEPT;
            else if (c == '&' || c == '=')
                as[c] = ENCODED_SEPARATOR;
            else if (c == ' ')
                as[c] = ENCODED_PLUS;
            else
                as[c] = ENCODED_ESCAPE;
        }
    }
};

const EncodingTable s_encoding;

} // namespace

const char* Url::Encode(const char* decodedUrl, std::string& encodedUrl, bool encodeSeparators)
{
    static const char hex[] = "0123456789ABCDEF";
    // Separators count as escapes when they are encoded.
    const unsigned char separator = encodeSeparators ? ENCODED_ESCAPE : ENCODED_KEPT;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(decodedUrl);
    // The exact length first, so that the text is written in place in one allocation.
    size_t length = 0;
    const unsigned char* p = in;
    for (; *p; ++p)
    {
        unsigned char as = s_encoding.as[*p];
        if (as == ENCODED_SEPARATOR)
            as = separator;
        // Example with encodeSeparators: "a b&" measures 1+1+1+3 = 6 and is written "a+b%26".
        length += as == ENCODED_ESCAPE ? 3 : 1;
    }
    encodedUrl.clear();
    // Sized exactly, so the writing pass below fills every byte without growing the string.
    encodedUrl.resize(length);
    char* out = &encodedUrl[0];
    // Stops at p, the terminator found by the first pass, so both passes see the same bytes.
    for (; in != p; ++in)
    {
        const unsigned char c = *in;
        unsigned char as = s_encoding.as[c];
        if (as == ENCODED_SEPARATOR)
            as = separator;
        if (as == ENCODED_KEPT)
            *out++ = (char)c;
        else if (as == ENCODED_PLUS)
            *out++ = '+';
        else
        {
            out[0] = '%';
            // The high nibble first, then the low one: byte 0x2F becomes "%2F".
            out[1] = hex[c >> 4];
            out[2] = hex[c & 0x0F];
            out += 3;
        }
    }
    return encodedUrl.c_str();
}

const char* Url::Decode(const char* encodedUrl, std::string& decodedUrl)
{
    decodedUrl.clear();
    // Sets only the first capacity; the string grows as needed.
    decodedUrl.reserve(32);
    for (const char* p = encodedUrl; *p; ++p)
    {
        const char c = *p;
        // Any character matching none of these cases is dropped without output.
        if (IsUnreserved((unsigned char)c) || c == '&' || c == '=')
            decodedUrl += c;
        else if (c == '+')
            decodedUrl += ' ';
        else if (c == '%')
        {
            // An escape cut short by the end of the text ends the decoding.
            if (p[1] == '\0' || p[2] == '\0')
                break;
            // "%41" gives 4*16 + 1 = 65. Stepping p by 2 here, and by 1 in the loop, moves past
            // all three characters.
            decodedUrl += (char)(DecodeCharSection(p[1]) * 16 + DecodeCharSection(p[2]));
            p += 2;
        }
    }
    return decodedUrl.c_str();
}

} // namespace Ombrel
