/*
 * Compiles a string-table source into two binary files. ParseSource reads one SourceString per
 * line. PlaceStrings sorts them by identifier and inserts filler entries so that every fixed
 * number equals its sorted position. BuildFiles then writes the header of identifiers and the
 * language file of texts, both in the layout built by MakeFile: a version word, the 64-byte stamp
 * from MakeStamp, the body size, and a body of count, fixed-size entries and a text area. PutU32
 * writes all integers little-endian, and Compile runs the steps in order, stopping at the first
 * error.
 */
#include "tools/strtab/StringTableCompiler.h"

#include "Source/StringTable/utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

namespace StringTableCompiler
{

namespace
{

bool IsIdentifierChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string LineError(int line, const std::string& message)
{
    return "line " + std::to_string(line) + ": " + message;
}

void PutU32(std::string& out, u32 value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((char)((value >> (8 * i)) & 0xFF));
}

// Counts by decoding characters until the decoder returns 0; Put stores this count beside the byte
// length.
u32 CountCodePoints(const std::string& text)
{
    const char* at = text.c_str();
    u32 count = 0;
    while (Ombrel::utf8::decode_next_unicode_character(&at) != 0)
        ++count;
    return count;
}

// Filler names strictly between a and b (a < b, a may be empty): a, a separator and a
// counter. When b begins with a, the separator sorts below b's next character ('-' sorts
// below every identifier character, so one always does).
std::string FillerPrefix(const std::string& a, const std::string& b)
{
    // Example: for a = "MENU" and b = "MENU_A", next is '_'. '_' is not below it but 'Z' is, so
    // the prefix is "MENUZFILL", which sorts after MENU and before MENU_A. When b does not start
    // with a, the two differ within a's length, so a plus any suffix already sorts below b.
    if (!a.empty() && b.compare(0, a.size(), a) != 0)
        return a + "_FILL";
    const char next = b[a.size()];
    for (char separator : {'_', 'Z', '0', '-'})
    {
        if (separator < next)
            return a + separator + "FILL";
    }
    return std::string();
}

// Text area: the shared empty text first, then each distinct text once.
class TextArea
{
public:
    TextArea() { m_bytes.push_back('\0'); }

    // Each call appends a 12-byte entry: the offset into the area, the code-point count and the
    // byte length. Empty text points at offset 0, the shared NUL; any other text is appended with
    // its own NUL at the current end.
    void Put(std::string& out, const std::string& text)
    {
        u32 offset = 0;
        if (!text.empty())
        {
            offset = (u32)m_bytes.size();
            m_bytes += text;
            m_bytes.push_back('\0');
        }
        PutU32(out, offset);
        PutU32(out, CountCodePoints(text));
        PutU32(out, (u32)text.size());
    }

    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The layout is u32 1, the 64-byte stamp and a u32 body size, followed by the body itself: u32
// count, the entries and the text area.
std::string MakeFile(const u8 (&stamp)[64], u32 count, const std::string& entries, const std::string& text)
{
    std::string body;
    PutU32(body, count);
    body += entries;
    body += text;
    std::string file;
    PutU32(file, 1);
    file.append(reinterpret_cast<const char*>(stamp), 64);
    PutU32(file, (u32)body.size());
    return file + body;
}

} // namespace

bool ParseSource(const std::string& source, std::vector<SourceString>& strings, std::string& error)
{
    strings.clear();
    size_t pos = 0;
    // Every physical line counts from 1, blank and comment lines included, so error messages match
    // the source.
    int line = 0;
    while (pos < source.size())
    {
        size_t end = source.find('\n', pos);
        if (end == std::string::npos)
            end = source.size();
        std::string text = source.substr(pos, end - pos);
        pos = end + 1;
        ++line;
        // Strips a carriage return so CRLF sources parse like LF ones.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();

        size_t at = text.find_first_not_of(" \t");
        if (at == std::string::npos || text[at] == '#')
            continue;

        SourceString entry;
        entry.line = line;
        const size_t idEnd = text.find_first_of(" \t", at);
        entry.id = text.substr(at, idEnd == std::string::npos ? std::string::npos : idEnd - at);
        for (char c : entry.id)
        {
            if (!IsIdentifierChar(c))
            {
                error = LineError(line, "identifier \"" + entry.id + "\" holds a character other than letters, digits and '_'");
                return false;
            }
        }
        at = idEnd == std::string::npos ? std::string::npos : text.find_first_not_of(" \t", idEnd);
        if (at == std::string::npos)
        {
            error = LineError(line, "\"" + entry.id + "\" has no number (or \"-\")");
            return false;
        }
        const size_t numberEnd = text.find_first_of(" \t", at);
        const std::string number = text.substr(at, numberEnd == std::string::npos ? std::string::npos : numberEnd - at);
        if (number == "-")
        {
            entry.fixedNumber = -1;
        }
        else
        {
            // Allowing at most seven digits keeps stol within long's range and rejects signs and
            // other forms stol would accept.
            if (number.empty() || number.size() > 7 ||
                number.find_first_not_of("0123456789") != std::string::npos)
            {
                error = LineError(line, "\"" + number + "\" is neither a number nor \"-\"");
                return false;
            }
            entry.fixedNumber = std::stol(number);
        }

        std::string raw;
        if (numberEnd != std::string::npos)
        {
            const size_t textStart = text.find_first_not_of(" \t", numberEnd);
            if (textStart != std::string::npos)
                raw = text.substr(textStart);
        }
        for (size_t i = 0; i < raw.size(); ++i)
        {
            if (raw[i] != '\\')
            {
                entry.text.push_back(raw[i]);
                continue;
            }
            // A backslash at the very end reads as '\0', which falls through to the unknown-escape
            // error.
            const char escaped = i + 1 < raw.size() ? raw[++i] : '\0';
            if (escaped == 'n')
                entry.text.push_back('\n');
            else if (escaped == 't')
                entry.text.push_back('\t');
            else if (escaped == '\\')
                entry.text.push_back('\\');
            else
            {
                error = LineError(line, "unknown escape in the text of \"" + entry.id + "\"");
                return false;
            }
        }
        strings.push_back(entry);
    }
    return true;
}

bool PlaceStrings(const std::vector<SourceString>& strings, std::vector<SourceString>& placed,
                  std::string& error)
{
    // std::string's operator< compares bytewise, the order the numbers follow. After sorting,
    // duplicates are adjacent.
    std::vector<SourceString> sorted = strings;
    std::sort(sorted.begin(), sorted.end(),
              [](const SourceString& a, const SourceString& b) { return a.id < b.id; });
    for (size_t i = 1; i < sorted.size(); ++i)
    {
        if (sorted[i].id == sorted[i - 1].id)
        {
            error = LineError(sorted[i].line, "\"" + sorted[i].id + "\" is also defined on line " +
                                                  std::to_string(sorted[i - 1].line));
            return false;
        }
    }

    placed.clear();
    std::string previous;
    for (const SourceString& entry : sorted)
    {
        // Entries without a fixed number (-1) just take the next position. Example: ALPHA (-) then
        // BETA (3). ALPHA gets 0 and next is 1, so fillers ALPHA_FILL000000 and ALPHA_FILL000001
        // take 1 and 2, and BETA lands on 3.
        if (entry.fixedNumber >= 0)
        {
            const long next = (long)placed.size();
            if (entry.fixedNumber < next)
            {
                error = LineError(entry.line, "\"" + entry.id + "\" cannot be string " +
                                                  std::to_string(entry.fixedNumber) + ": " +
                                                  std::to_string(next) + " identifiers sort before it");
                return false;
            }
            const long fillers = entry.fixedNumber - next;
            if (fillers > 0)
            {
                const std::string prefix = FillerPrefix(previous, entry.id);
                if (prefix.empty())
                {
                    error = LineError(entry.line, "no filler identifier sorts right before \"" + entry.id + "\"");
                    return false;
                }
                for (long i = 0; i < fillers; ++i)
                {
                    char counter[24];
                    snprintf(counter, sizeof(counter), "%06ld", i);
                    placed.push_back({prefix + counter, (long)placed.size(), std::string(), 0});
                }
            }
        }
        placed.push_back(entry);
        // Replaces -1 or the requested number with the real position; for a fixed entry the two
        // are equal.
        placed.back().fixedNumber = (long)placed.size() - 1;
        // Later filler prefixes build on the last placed real identifier, so the fillers sort
        // after it.
        previous = entry.id;
    }
    return true;
}

void MakeStamp(const std::vector<SourceString>& placed, u8 (&stamp)[64])
{
    // Eight FNV-1a hashes with different starting values over the identifiers in order.
    for (u32 round = 0; round < 8; ++round)
    {
        // The round index is mixed into the start value so the eight results differ; each result
        // is stored low byte first.
        u64 hash = 14695981039346656037ull ^ ((u64)round * 0x9E3779B97F4A7C15ull);
        for (const SourceString& entry : placed)
        {
            for (char c : entry.id)
            {
                hash ^= (u8)c;
                hash *= 1099511628211ull;
            }
            // The separator after each identifier keeps ["AB","C"] and ["A","BC"] from hashing
            // alike. Only identifiers feed the hash, so texts do not change the stamp.
            hash ^= '\n';
            hash *= 1099511628211ull;
        }
        for (u32 i = 0; i < 8; ++i)
            stamp[round * 8 + i] = (u8)(hash >> (8 * i));
    }
}

void BuildFiles(const std::vector<SourceString>& placed, std::string& headerFile, std::string& languageFile)
{
    u8 stamp[64];
    MakeStamp(placed, stamp);

    TextArea headerText;
    std::string headerEntries;
    for (size_t i = 0; i < placed.size(); ++i)
    {
        // Header entry i holds the identifier, two empty text slots (offset 0, byte length 0) and
        // the index: 40 bytes in all.
        headerText.Put(headerEntries, placed[i].id);
        headerText.Put(headerEntries, std::string());
        headerText.Put(headerEntries, std::string());
        PutU32(headerEntries, (u32)i);
    }
    headerFile = MakeFile(stamp, (u32)placed.size(), headerEntries, headerText.Bytes());

    TextArea languageText;
    std::string languageEntries;
    // Language entries are 12 bytes each, one per placed string in the same order, with fillers
    // adding empty texts.
    for (const SourceString& entry : placed)
        languageText.Put(languageEntries, entry.text);
    languageFile = MakeFile(stamp, (u32)placed.size(), languageEntries, languageText.Bytes());
}

bool Compile(const std::string& source, std::string& headerFile, std::string& languageFile,
             std::string& error)
{
    std::vector<SourceString> strings;
    std::vector<SourceString> placed;
    if (!ParseSource(source, strings, error) || !PlaceStrings(strings, placed, error))
        return false;
    BuildFiles(placed, headerFile, languageFile);
    return true;
}

} // namespace StringTableCompiler
