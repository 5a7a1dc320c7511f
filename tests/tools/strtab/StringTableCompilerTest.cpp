/*
 * Tests the string table compiler by feeding it source text and checking the result through the
 * game's StringTable loader or through the compiler's parse and place steps directly. Each source
 * line is an identifier, a fixed number or "-", and the text. The tests show that identifiers are
 * numbered in name order, with filler identifiers put into the gaps before fixed numbers.
 */
#include "tools/strtab/StringTableCompiler.h"

#include "Source/StringTable/StringTable.h"
#include "tests/Source/File/TempFolderFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Ombrel;
using namespace StringTableCompiler;

namespace
{

std::string Text(const StringTableData::StringEntry* entry)
{
    // A missing entry becomes "<null>", so tests can compare it as text instead of dereferencing
    // null.
    return entry ? std::string(entry->Utf8, entry->LengthInBytes) : "<null>";
}

class StringTableCompilerTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        AddDirect("base", "", true, 3);
        MakeFolder("stringtables");
    }

    // Compiles source and loads it the way the game does.
    void CompileAndLoad(const std::string& source, StringTable& table)
    {
        // The compiler writes separate header and language outputs, which the table loads in that
        // order.
        std::string header;
        std::string language;
        std::string error;
        ASSERT_TRUE(Compile(source, header, language, error)) << error;
        WriteDiskFile("stringtables/translations_header.str", header);
        WriteDiskFile("stringtables/translations_english_us.str", language);
        ASSERT_TRUE(table.LoadHeader("stringtables/translations_header.str"));
        ASSERT_TRUE(table.LoadLanguage("stringtables/translations_english_us.str", false));
    }
};

} // namespace

TEST_F(StringTableCompilerTest, FixedNumbersLandWhereTheyMust)
{
    // The trailing \r on HELLO's line must not reach its text, and EMPTY has a number but no text.
    const std::string source =
        "# comment\n"
        "\n"
        "ZEBRA   -   last by name\n"
        "TITLE_B 12  Paused\n"
        "TITLE   10\tTitle with a\\nbreak and a \\\\ and \\t tab\n"
        "HELLO   -   caf\xc3\xa9\r\n"
        "EMPTY   3\n"
        "TITLE_A 11 %i coins\n";
    StringTable table;
    CompileAndLoad(source, table);

    EXPECT_EQ(Text(table.GetString(3u)), "");
    EXPECT_EQ(Text(table.GetString(10u)), "Title with a\nbreak and a \\ and \t tab");
    EXPECT_EQ(Text(table.GetString(11u)), "%i coins");
    EXPECT_EQ(Text(table.GetString(12u)), "Paused");
    EXPECT_EQ(Text(table.GetString("HELLO")), "caf\xc3\xa9");
    // "café" is five bytes in UTF-8 but four characters, so NumChars counts characters rather than
    // bytes.
    EXPECT_EQ(table.GetString("HELLO")->NumChars, 4u);
    EXPECT_EQ(Text(table.GetString("ZEBRA")), "last by name");
    // The fixed numbers reach 12 (TITLE_B), and ZEBRA sorts after it and takes 13, so there are 14
    // entries, numbered 0 to 13.
    EXPECT_EQ(table.GetHeaderCount(), 14u);
    EXPECT_EQ(std::string(table.GetInfo(13u)->EnumName.Utf8), "ZEBRA");
    // The fillers are ordinary identifiers with empty texts.
    for (u32 i = 0; i < table.GetHeaderCount(); ++i)
    {
        const char* name = table.GetInfo(i)->EnumName.Utf8;
        EXPECT_EQ(table.GetInfo(name), table.GetInfo(i)) << name;
    }
}

TEST_F(StringTableCompilerTest, FillersFitBetweenIdentifiersThatShareAPrefix)
{
    std::vector<SourceString> strings;
    std::string error;
    // "0" sorts before "A" yet asks for 22, after A's 0, so its number and name order disagree and
    // placing must fail.
    ASSERT_TRUE(ParseSource("A 0 a\nA0 5 b\nAB 9 c\nAB_ 12 d\nAB_a 20 e\n0 22 z\n", strings, error)) << error;
    std::vector<SourceString> placed;
    ASSERT_FALSE(PlaceStrings(strings, placed, error));

    ASSERT_TRUE(ParseSource("A 1 a\nA0 5 b\nAB 9 c\nAB_ 12 d\nAB_a 20 e\n", strings, error)) << error;
    ASSERT_TRUE(PlaceStrings(strings, placed, error)) << error;
    // Numbers 0 to 20 are all filled, so each index equals its number and each filler's name must
    // sort between its neighbours, even between A and A0.
    ASSERT_EQ(placed.size(), 21u);
    for (size_t i = 1; i < placed.size(); ++i)
        EXPECT_LT(placed[i - 1].id, placed[i].id) << i;
    EXPECT_EQ(placed[5].id, "A0");
    EXPECT_EQ(placed[20].id, "AB_a");
}

TEST_F(StringTableCompilerTest, BadSourcesAreReportedWithTheirLine)
{
    const struct
    {
        const char* source;
        const char* error;
    } cases[] = {
        {"A 0 x\nB 0 y\n", "line 2"},
        {"A 1 x\nB 0 y\n", "line 2"},
        {"A - x\nA - y\n", "line 2"},
        {"A\n", "line 1"},
        {"A x y\n", "line 1"},
        {"A-B 1 y\n", "line 1"},
        {"A 1 bad \\q escape\n", "line 1"},
        {"A 12345678 too big\n", "line 1"},
    };
    for (const auto& c : cases)
    {
        std::string header;
        std::string language;
        std::string error;
        EXPECT_FALSE(Compile(c.source, header, language, error)) << c.source;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.source << " -> " << error;
    }
}

TEST_F(StringTableCompilerTest, TheGamesSourceCompilesWithItsFixedNumbers)
{
    const std::string source = ReadDiskFile(std::string(OMBREL_SOURCE_DIR) + "/assets/strings/english.txt");
    // ReadDiskFile yields "<missing>" when the file cannot be read.
    ASSERT_NE(source, "<missing>");
    StringTable table;
    CompileAndLoad(source, table);
    const struct
    {
        u32 number;
        const char* id;
    } fixed[] = {{211, "TEXT_0211"}, {638, "TEXT_0638"}, {650, "TEXT_0650"}, {747, "TEXT_0747"},
                 {761, "TEXT_0761"}, {762, "TEXT_0762"}, {857, "TEXT_0857"}, {975, "TEXT_0975"}};
    for (const auto& f : fixed)
    {
        ASSERT_NE(table.GetInfo(f.number), nullptr) << f.number;
        EXPECT_STREQ(table.GetInfo(f.number)->EnumName.Utf8, f.id);
        // The lookups by number and by name must return the same entry pointer.
        EXPECT_EQ(table.GetString(f.number), table.GetString(f.id));
        EXPECT_GT(table.GetString(f.number)->LengthInBytes, 0u) << f.number;
    }
    EXPECT_NE(Text(table.GetString("LOADING_TEXT_20")), "<null>");
    EXPECT_NE(Text(table.GetString("MISSION_LEVEL_15")), "<null>");
}
