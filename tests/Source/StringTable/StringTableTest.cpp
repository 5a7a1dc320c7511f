/*
 * Tests of StringTable against string files built in memory. A header file maps identifier names,
 * sorted, to numbers and to language-entry indices, and a language file holds the texts that those
 * indices pick. Files are written under a scratch folder from TempFolderTest. A lookup goes by
 * number or by name, then through the stored index into the loaded language entries, so each test
 * loads the header before the language. The damage and fuzz tests check two things: a refused file
 * leaves the table as it was, and an accepted file never yields text outside what was loaded.
 */
#include "Source/StringTable/StringTable.h"

#include "tests/Source/File/TempFolderFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Ombrel;
using Ombrel::StringTableData::HeaderLookup;
using Ombrel::StringTableData::StringEntry;

namespace
{

// Appends value as four little-endian bytes, the byte order that every field of these files uses.
void PutU32(std::string& out, u32 value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((char)((value >> (8 * i)) & 0xFF));
}

// Overwrites the four bytes starting at at with value, little-endian; at + 4 must not pass the end
// of bytes.
void SetU32(std::string& bytes, size_t at, u32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + (size_t)i] = (char)((value >> (8 * i)) & 0xFF);
}

// A 64-byte stamp of one repeated character; the table compares the stamps of its header and
// language files.
std::string Stamp(char c)
{
    return std::string(64, c);
}

// Layout: u32 version, 64-byte stamp, then at offset 68 a u32 size of everything after it, then
// the body at offset 72: u32 count, the entries, the text area.
std::string FileBytes(const std::string& stamp, u32 count, const std::string& entries, const std::string& text,
                      u32 version = 1)
{
    std::string body;
    PutU32(body, count);
    body += entries + text;
    std::string file;
    PutU32(file, version);
    file += stamp;
    PutU32(file, (u32)body.size());
    return file + body;
}

// Text area: "" at offset 0, then the texts in order.
struct Texts
{
    // Offset 0 holds a lone terminator, so every empty text points there without adding bytes;
    // "hello", "world" and "abcd" then land at offsets 1, 7 and 13.
    std::string area = std::string(1, '\0');

    // Writes one 12-byte text field: the offset in the text area, the character count, and the
    // byte length without the terminator.
    void Put(std::string& entries, const std::string& text, u32 numChars)
    {
        const u32 offset = text.empty() ? 0 : (u32)area.size();
        if (!text.empty())
            area += text + '\0';
        PutU32(entries, offset);
        PutU32(entries, numChars);
        PutU32(entries, (u32)text.size());
    }
};

// Each header entry is 40 bytes: a name field, two empty text fields, then the u32 language index.
// LoadHeader accepts the file only when the names are sorted, as the unsorted damage case shows.
std::string HeaderFile(const std::string& stamp, const std::vector<std::string>& names,
                       const std::vector<u32>& indices)
{
    Texts texts;
    std::string entries;
    for (size_t i = 0; i < names.size(); ++i)
    {
        texts.Put(entries, names[i], (u32)names[i].size());
        texts.Put(entries, "", 0);
        texts.Put(entries, "", 0);
        PutU32(entries, indices[i]);
    }
    return FileBytes(stamp, (u32)names.size(), entries, texts.area);
}

// Each language entry is a single 12-byte text field, and count is the number of entries.
std::string LanguageFile(const std::string& stamp, const std::vector<std::string>& strings)
{
    Texts texts;
    std::string entries;
    for (const std::string& s : strings)
        texts.Put(entries, s, (u32)s.size());
    return FileBytes(stamp, (u32)strings.size(), entries, texts.area);
}

// Copies LengthInBytes bytes instead of reading up to a terminator; a null entry shows as "<null>"
// in failure messages.
std::string Text(const StringEntry* entry)
{
    return entry ? std::string(entry->Utf8, entry->LengthInBytes) : "<null>";
}

class StringTableTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        AddDirect("base", "", true, 3);
        // Numbers: 0 ABCD, 1 HELLO, 2 WORLD; the language file holds them in another order.
        WriteDiskFile("header.str", HeaderFile(Stamp('S'), {"ABCD", "HELLO", "WORLD"}, {2, 0, 1}));
        WriteDiskFile("lang.str", LanguageFile(Stamp('S'), {"hello", "world", "abcd"}));
    }

    void LoadGood(StringTable& table)
    {
        // The header goes first, then the language; false as the second argument loads the texts
        // without reordering.
        ASSERT_TRUE(table.LoadHeader("header.str"));
        ASSERT_TRUE(table.LoadLanguage("lang.str", false));
    }

    void ExpectGood(const StringTable& table)
    {
        // Number 0 is ABCD, whose stored index 2 picks the third language entry, "abcd".
        EXPECT_EQ(Text(table.GetString(0u)), "abcd");
        EXPECT_EQ(Text(table.GetString(1u)), "hello");
        EXPECT_EQ(Text(table.GetString("WORLD")), "world");
    }
};

} // namespace

TEST_F(StringTableTest, AnswersByNumberAndByIdentifier)
{
    StringTable table;
    LoadGood(table);
    ExpectGood(table);
    EXPECT_EQ(table.GetHeaderCount(), 3u);
    EXPECT_EQ(std::string(table.GetInfo(2u)->EnumName.Utf8), "WORLD");
    // Lookup by name and lookup by number return the same HeaderLookup pointer.
    EXPECT_EQ(table.GetInfo("HELLO"), table.GetInfo(1u));
    EXPECT_EQ(table.GetString(table.GetInfo("ABCD"))->NumChars, 4u);

    // Prefixes, extensions, the empty string, a language text and null all miss: names must match
    // exactly, and "" is absent because no stored name is empty.
    const char* missing[] = {"ABC", "ABCDE", "", "hello", "ZZZ", "A", nullptr};
    for (const char* name : missing)
    {
        EXPECT_EQ(table.GetInfo(name), nullptr) << (name ? name : "null");
        EXPECT_EQ(table.GetString(name), nullptr) << (name ? name : "null");
    }
    EXPECT_EQ(table.GetInfo(3u), nullptr);
    EXPECT_EQ(table.GetString(3u), nullptr);
    EXPECT_EQ(table.GetString((const HeaderLookup*)nullptr), nullptr);
}

TEST_F(StringTableTest, TextsAreUsedAsStoredInsideTheLoadedBlock)
{
    StringTable table;
    LoadGood(table);
    const StringEntry* a = table.GetString(0u);
    const StringEntry* b = table.GetString(1u);
    EXPECT_STREQ(a->Utf8, "abcd");
    // The text lies inside the loaded block, with its terminator directly after LengthInBytes
    // bytes.
    EXPECT_EQ(a->Utf8[a->LengthInBytes], '\0');
    // Both texts lie in the one block, in the order of the file's text area.
    EXPECT_LT(b->Utf8, a->Utf8);
}

TEST_F(StringTableTest, StampsMustMatchUnlessTheTableIsEmpty)
{
    WriteDiskFile("zero_header.str", HeaderFile(Stamp('\0'), {"A"}, {0}));
    WriteDiskFile("other_lang.str", LanguageFile(Stamp('T'), {"other"}));
    WriteDiskFile("other_header.str", HeaderFile(Stamp('T'), {"B"}, {0}));
    WriteDiskFile("v2_header.str", HeaderFile(Stamp('S'), {"A"}, {0}).replace(0, 1, 1, '\2'));

    StringTable table;
    ASSERT_TRUE(table.LoadHeader("zero_header.str"));
    EXPECT_EQ(table.GetHash()[0], 0);
    // The zero stamp stays zero, so the language file's stamp is adopted.
    ASSERT_TRUE(table.LoadLanguage("other_lang.str", false));
    EXPECT_EQ(table.GetHash()[0], 'T');
    EXPECT_EQ(Text(table.GetString("A")), "other");

    StringTable good;
    LoadGood(good);
    // Once the table holds stamp S, it refuses a language file stamped T, a header stamped T, a
    // header of version 2 and missing files, and ExpectGood shows that nothing was replaced.
    EXPECT_FALSE(good.LoadLanguage("other_lang.str", false));
    EXPECT_FALSE(good.LoadHeader("other_header.str"));
    EXPECT_FALSE(good.LoadHeader("v2_header.str"));
    EXPECT_FALSE(good.LoadHeader("missing.str"));
    EXPECT_FALSE(good.LoadLanguage("missing.str", false));
    ExpectGood(good);
    EXPECT_EQ(good.GetHash()[0], 'S');

    // Clear empties the table, stamp included, so a header with a different stamp then loads and
    // sets the stamp to T.
    good.Clear();
    EXPECT_EQ(good.GetString(0u), nullptr);
    EXPECT_TRUE(good.LoadHeader("other_header.str"));
    EXPECT_EQ(good.GetHash()[0], 'T');
}

TEST_F(StringTableTest, AnEmptyHeaderFindsNothing)
{
    // A header with count 0 is accepted; every lookup then misses even though the language file
    // loads.
    WriteDiskFile("empty_header.str", HeaderFile(Stamp('S'), {}, {}));
    StringTable table;
    ASSERT_TRUE(table.LoadHeader("empty_header.str"));
    ASSERT_TRUE(table.LoadLanguage("lang.str", false));
    EXPECT_EQ(table.GetHeaderCount(), 0u);
    EXPECT_EQ(table.GetInfo("ABCD"), nullptr);
    EXPECT_EQ(table.GetInfo(""), nullptr);
    EXPECT_EQ(table.GetString(0u), nullptr);
}

TEST_F(StringTableTest, AnEmptyIdentifierIsFoundOnlyWhenStored)
{
    // "" sorts before "A", so this file is in order; the empty name maps to index 2 and
    // GetString("") finds it.
    WriteDiskFile("blank_header.str", HeaderFile(Stamp('S'), {"", "A"}, {2, 0}));
    StringTable table;
    ASSERT_TRUE(table.LoadHeader("blank_header.str"));
    ASSERT_TRUE(table.LoadLanguage("lang.str", false));
    EXPECT_EQ(Text(table.GetString("")), "abcd");
    EXPECT_EQ(Text(table.GetString("A")), "hello");
}

// Each damaged header is refused, and the table keeps what it had.
TEST_F(StringTableTest, DamagedFilesAreRefusedWithTheTableUnchanged)
{
    const std::string good = HeaderFile(Stamp('S'), {"ABCD", "HELLO", "WORLD"}, {2, 0, 1});
    // For this three-entry header the count sits at 72, the entries start at 76, and the text area
    // starts at 76 + 3 * 40 = 196. The text area holds \0ABCD\0HELLO\0WORLD\0, which is 18 bytes,
    // so good.size() is 214.
    const size_t body = 72;
    const size_t entries = body + 4;
    const size_t textArea = entries + 3 * 40;
    struct Damage
    {
        const char* name;
        std::string bytes;
    };
    std::vector<Damage> damages;
    // Copies the good file and overwrites one u32, so each case differs from a valid file in a
    // single field.
    auto with = [&](size_t at, u32 value) {
        std::string bytes = good;
        SetU32(bytes, at, value);
        return bytes;
    };
    // good.size() - 72 is the true size field; adding one claims a byte that the file does not
    // have.
    damages.push_back({"remaining size beyond the file", with(68, (u32)(good.size() - 72 + 1))});
    damages.push_back({"remaining size huge", with(68, 0xFFFFFFFFu)});
    // 3 leaves no room even for the 4-byte count.
    damages.push_back({"remaining size too small for the count", with(68, 3)});
    // Four 40-byte entries need 160 bytes, but only 138 follow the count.
    damages.push_back({"count beyond the body", with(body, 4)});
    // 0x20000000 entries of 40 bytes come to 5 * 2^32 bytes, which wraps to 0 in 32-bit
    // arithmetic.
    damages.push_back({"count huge", with(body, 0x20000000u)});
    // The text area is good.size() - textArea bytes long, so this offset points one past its end.
    damages.push_back({"offset beyond the text area", with(entries, (u32)(good.size() - textArea))});
    // The second entry's name offset is set near the top of u32, where adding a length would wrap.
    damages.push_back({"offset huge", with(entries + 40, 0xFFFFFFF0u)});
    // The first name's byte length is set to the size of the whole text area, so starting at
    // offset 1 it runs past the end.
    damages.push_back({"length past the text area", with(entries + 8, (u32)(good.size() - textArea))});
    damages.push_back({"length huge", with(entries + 8, 0xFFFFFFFFu)});
    // A length of 3 for "ABCD" puts the expected terminator on the 'D'.
    damages.push_back({"length misses the terminator", with(entries + 8, 3)});
    // Claims five characters in a four-byte name.
    damages.push_back({"more code points than bytes", with(entries + 4, 5)});
    // Sets the offset of the first entry's second text field far outside the text area.
    damages.push_back({"cameo out of range", with(entries + 12, 0x7FFFFFFFu)});
    damages.push_back({"truncated header", good.substr(0, 40)});
    damages.push_back({"truncated body", good.substr(0, good.size() - 5)});
    // This file is well formed but not sorted by name, so it is refused as well.
    damages.push_back({"unsorted", HeaderFile(Stamp('S'), {"WORLD", "ABCD", "HELLO"}, {1, 2, 0})});

    for (const Damage& d : damages)
    {
        WriteDiskFile("bad.str", d.bytes);
        StringTable table;
        LoadGood(table);
        EXPECT_FALSE(table.LoadHeader("bad.str")) << d.name;
        ExpectGood(table);
        // The same bytes are also refused as a language file, and the table is again unchanged.
        EXPECT_FALSE(table.LoadLanguage("bad.str", false)) << d.name;
        ExpectGood(table);
        EXPECT_EQ(table.GetHeaderCount(), 3u) << d.name;

        StringTable empty;
        EXPECT_FALSE(empty.LoadHeader("bad.str")) << d.name;
        // A refused file never sets the stamp of an empty table.
        EXPECT_EQ(empty.GetHash()[0], 0) << d.name;
    }
}

TEST_F(StringTableTest, AHeaderPointingPastTheLanguageEntriesFindsNothing)
{
    // Index 7 lies past the three language entries: the header still loads, but that number and
    // its name give null.
    WriteDiskFile("wide_header.str", HeaderFile(Stamp('S'), {"A", "B"}, {0, 7}));
    StringTable table;
    ASSERT_TRUE(table.LoadHeader("wide_header.str"));
    ASSERT_TRUE(table.LoadLanguage("lang.str", false));
    EXPECT_EQ(Text(table.GetString(0u)), "hello");
    EXPECT_EQ(table.GetString(1u), nullptr);
    EXPECT_EQ(table.GetString("B"), nullptr);
}

TEST_F(StringTableTest, ReorderingCopiesEachTextUpToItsFirstParagraph)
{
    WriteDiskFile("bidi_lang.str", LanguageFile(Stamp('S'), {"h\xc3\xa9llo", "one\ntwo", ""}));
    StringTable table;
    ASSERT_TRUE(table.LoadHeader("header.str"));
    ASSERT_TRUE(table.LoadLanguage("bidi_lang.str", true));
    const StringEntry* hello = table.GetString(1u);
    EXPECT_STREQ(hello->Utf8, "h\xc3\xa9llo");
    // é takes two bytes in UTF-8, so five characters take six bytes.
    EXPECT_EQ(hello->NumChars, 5u);
    EXPECT_EQ(hello->LengthInBytes, 6u);
    const StringEntry* two = table.GetString(2u);
    // The paragraph keeps its separator: the reordering counts it in the first paragraph.
    EXPECT_STREQ(two->Utf8, "one\n");
    // NumChars counts the copied paragraph, 4, while LengthInBytes keeps the stored text's 7, so a
    // copy can be shorter than LengthInBytes.
    EXPECT_EQ(two->NumChars, 4u);
    EXPECT_EQ(two->LengthInBytes, 7u);
    EXPECT_STREQ(table.GetString(0u)->Utf8, "");

    // Replacing reordered texts with plain ones releases the copies.
    ASSERT_TRUE(table.LoadLanguage("lang.str", false));
    ExpectGood(table);
    ASSERT_TRUE(table.LoadLanguage("bidi_lang.str", true));
    table.Clear();
}

// Random damage to real files: every load either succeeds with lookups that stay inside
// the loaded texts, or is refused with the table as it was.
TEST_F(StringTableTest, FuzzedFilesNeverBreakTheTable)
{
    // Seed files: the good header, a language file that includes a multi-byte character, and an
    // empty header.
    const std::string seeds[] = {
        HeaderFile(Stamp('S'), {"ABCD", "HELLO", "WORLD"}, {2, 0, 1}),
        LanguageFile(Stamp('S'), {"hello", "world", "abcd", "\xe2\x82\xac uro"}),
        HeaderFile(Stamp('S'), {}, {}),
    };
    // Values near the layout's sizes and offsets (12 and 40 bytes per entry, 72 to the body) and
    // near the top and sign bit of u32, written by the second kind of edit.
    const u32 boundary[] = {0, 1, 3, 4, 11, 12, 39, 40, 72, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    for (u32 seed = 1; seed <= 3; ++seed)
    {
        // Fixed seeds 1 to 3 make every run mutate the same 1200 files.
        std::mt19937 rng(seed);
        for (int iteration = 0; iteration < 400; ++iteration)
        {
            std::string bytes = seeds[rng() % 3];
            const int edits = 1 + (int)(rng() % 4);
            for (int e = 0; e < edits && !bytes.empty(); ++e)
            {
                // Edit kinds: 0 flips one bit, 1 writes a boundary value at a 4-aligned position
                // when four bytes fit there, 2 truncates the file at at, and any other case,
                // including a kind 1 that does not fit, sets a random byte.
                const u32 kind = rng() % 4;
                const size_t at = rng() % bytes.size();
                if (kind == 0)
                    bytes[at] = (char)(bytes[at] ^ (1 << (rng() % 8)));
                else if (kind == 1 && at + 4 <= bytes.size())
                    SetU32(bytes, at & ~(size_t)3, boundary[rng() % (sizeof(boundary) / sizeof(boundary[0]))]);
                else if (kind == 2)
                    bytes.resize(at);
                else
                    bytes[at] = (char)rng();
            }
            WriteDiskFile("fuzz.str", bytes);

            StringTable table;
            LoadGood(table);
            const bool header = table.LoadHeader("fuzz.str");
            // Every fifth iteration exercises the reordering path.
            const bool language = table.LoadLanguage("fuzz.str", iteration % 5 == 0);
            // Only when both loads fail must the table still hold the good texts, because a load
            // that succeeds may replace them.
            if (!header && !language)
                ExpectGood(table);
            for (u32 i = 0; i < table.GetHeaderCount(); ++i)
            {
                const HeaderLookup* info = table.GetInfo(i);
                ASSERT_NE(info, nullptr);
                EXPECT_EQ(strlen(info->EnumName.Utf8), info->EnumName.LengthInBytes);
                // Each stored name must find some entry by name; a duplicate name may find a
                // different entry, so the test checks only for non-null.
                EXPECT_EQ(table.GetInfo(info->EnumName.Utf8) != nullptr, true);
                if (const StringEntry* text = table.GetString(i))
                {
                    // The check is LE rather than EQ because reordered copies can be shorter than
                    // LengthInBytes.
                    EXPECT_LE(strlen(text->Utf8), text->LengthInBytes);
                }
            }
            // A lookup over whatever was loaded, with the result unused: the search only has to
            // return, even when the sorted order was damaged.
            table.GetInfo("HELLO");
        }
    }
}
