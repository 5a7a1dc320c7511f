#include "Source/Network/url/Url.h"

namespace Ombrel
{

static bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '_';
}

static char DecodeCharSection(char encodedChar)
{
    if (encodedChar >= '0' && encodedChar <= '9')
        return (char)(encodedChar - '0');
    if (encodedChar >= 'A' && encodedChar <= 'F')
        return (char)(encodedChar - 'A' + 10);
    return 0;
}

const char* Url::Encode(const char* decodedUrl, std::string& encodedUrl, bool encodeSeparators)
{
    static const char hex[] = "0123456789ABCDEF";
    encodedUrl.clear();
    encodedUrl.reserve(32);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(decodedUrl); *p; ++p)
    {
        const unsigned char c = *p;
        if (IsUnreserved(c) || (!encodeSeparators && (c == '&' || c == '=')))
            encodedUrl += (char)c;
        else if (c == ' ')
            encodedUrl += '+';
        else
        {
            encodedUrl += '%';
            encodedUrl += hex[c >> 4];
            encodedUrl += hex[c & 0x0F];
        }
    }
    return encodedUrl.c_str();
}

const char* Url::Decode(const char* encodedUrl, std::string& decodedUrl)
{
    decodedUrl.clear();
    decodedUrl.reserve(32);
    for (const char* p = encodedUrl; *p; ++p)
    {
        const char c = *p;
        if (IsUnreserved((unsigned char)c) || c == '&' || c == '=')
            decodedUrl += c;
        else if (c == '+')
            decodedUrl += ' ';
        else if (c == '%')
        {
            // An escape cut short by the end of the text ends the decoding.
            if (p[1] == '\0' || p[2] == '\0')
                break;
            decodedUrl += (char)(DecodeCharSection(p[1]) * 16 + DecodeCharSection(p[2]));
            p += 2;
        }
    }
    return decodedUrl.c_str();
}

} // namespace Ombrel
