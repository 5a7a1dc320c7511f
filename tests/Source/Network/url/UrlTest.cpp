// Percent-encoding of form values and its reverse.

#include "Source/Network/url/Url.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using Ombrel::Url;

namespace
{

struct UrlEncodeCase
{
    const char* text;
    bool encodeSeparators;
    const char* expected;
};

TEST(UrlTest, EncodeKeepsUnreservedBytesAndEscapesTheRestInUpperCase)
{
    // Letters, digits and *-._ are kept, a space becomes '+', and '&' and '=' stay unless
    // separators are encoded; every other byte, '~' included, becomes % and two upper-case
    // hexadecimal digits.
    const UrlEncodeCase cases[] = {
        {"a b&c=d/e", false, "a+b&c=d%2Fe"},
        {"a b&c=d/e", true, "a+b%26c%3Dd%2Fe"},
        {"~", false, "%7E"},
        {"+", false, "%2B"},
        {"%", false, "%25"},
        {"AZaz09*-._", true, "AZaz09*-._"},
        {"\xc3\xa9\xff\x01", false, "%C3%A9%FF%01"},
        {"QUJD+/ab==", false, "QUJD%2B%2Fab=="},
        {"", false, ""},
    };
    for (const UrlEncodeCase& c : cases)
    {
        // The earlier content must be replaced, not appended to, and the returned pointer is the
        // string's own buffer.
        std::string encoded = "previous content";
        const char* result = Url::Encode(c.text, encoded, c.encodeSeparators);
        EXPECT_EQ(encoded, c.expected) << c.text;
        EXPECT_EQ(result, encoded.c_str());
    }
}

struct UrlDecodeCase
{
    const char* text;
    std::string expected;
};

TEST(UrlTest, DecodeReadsEscapesPlusAndDropsForeignCharacters)
{
    // A raw character outside the kept set is dropped, as the slash in "x/y" is, and an escape cut
    // short at the end of the text is dropped whole.
    const UrlDecodeCase cases[] = {
        {"a+b%2Fc", "a b/c"},
        {"x/y", "xy"},
        {"ab%", "ab"},
        {"ab%4", "ab"},
        {"ab%4x", "ab@"},
        {"%41", "A"},
        // Lower-case hexadecimal digits read as 0.
        {"%4a", "@"},
        {"%e9", "\t"},
        {"%ef", std::string(1, '\0')},
        {"a%00b", std::string("a\0b", 3)},
        {"k=v&w=x*-._", "k=v&w=x*-._"},
        {"", ""},
    };
    for (const UrlDecodeCase& c : cases)
    {
        std::string decoded = "previous content";
        const char* result = Url::Decode(c.text, decoded);
        EXPECT_EQ(decoded, c.expected) << c.text;
        EXPECT_EQ(result, decoded.c_str());
    }
}

TEST(UrlTest, EncodedTextDecodesBack)
{
    const char* texts[] = {"api=0.5&encrypted=QUJD+/ab==", "spaces and / slashes", "AZaz09*-._"};
    for (const char* text : texts)
    {
        std::string encoded, decoded;
        // Decode reads straight from Encode's returned buffer, so the pair must undo each other
        // for texts holding separators.
        Url::Decode(Url::Encode(text, encoded, true), decoded);
        EXPECT_EQ(decoded, text);
    }
}

// The encoder as it was first written, one byte at a time: the faster one must give the same
// text for every input.
std::string ReferenceEncode(const std::string& text, bool encodeSeparators)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text)
    {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '*' || c == '-' || c == '.' || c == '_';
        // Separators are kept as they are only when they are not to be encoded, matching the first
        // two cases above.
        if (unreserved || (!encodeSeparators && (c == '&' || c == '=')))
            out += (char)c;
        else if (c == ' ')
            out += '+';
        else
        {
            out += '%';
            // High half, then low half: '~', byte 0x7E, gives "%7E".
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

TEST(UrlTest, EncodeMatchesTheByteByByteEncoderOverRandomTexts)
{
    // A fixed seed makes every run draw the same texts, so a failing round number can be repeated.
    std::mt19937 random(20);
    for (int round = 0; round < 400; ++round)
    {
        // Every byte but the terminating zero, and texts weighted towards Base64's alphabet.
        std::string text(random() % 300, 'a');
        const bool base64 = round % 2 == 0;
        static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= &";
        for (char& c : text)
            c = base64 ? alphabet[random() % (sizeof alphabet - 1)] : (char)(1 + random() % 255);
        // Separators are encoded in every third round, so both modes meet both kinds of text.
        const bool separators = round % 3 == 0;
        std::string encoded = "previous content";
        Url::Encode(text.c_str(), encoded, separators);
        ASSERT_EQ(encoded, ReferenceEncode(text, separators)) << round;
    }
}

} // namespace
