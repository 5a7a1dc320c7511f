/*
 * Tests the free path helpers on AsciiString: normalising, joining, relative paths, parent
 * folders, splitting into directory, name and extension, tokenising by a list of separators, and
 * rebuilding a path from tokens. UnaryCase rows drive the single-argument helpers. ToStrings turns
 * token lists into std::string so gtest can compare and print them.
 */
#include <gtest/gtest.h>

#include "Source/File/PathFunctions.h"

using namespace Ombrel;

namespace
{

struct UnaryCase
{
    const char* input;
    const char* expected;
};

std::vector<std::string> ToStrings(const std::vector<AsciiString>& tokens)
{
    std::vector<std::string> out;
    for (const AsciiString& token : tokens)
        out.push_back(token.c_str());
    return out;
}

} // namespace

TEST(PathFunctions, NormalizeDropsDotsAndResolvesParents)
{
    // Backslashes become "/", and "." and empty segments are dropped. A ".." removes the name
    // before it, and any ".." left over stays at the front. A leading "/" is removed, so
    // "a/b/../../.." keeps one "..".
    const UnaryCase cases[] = {
        {"a\\b/./c//", "a/b/c"},
        {"a/b/../../..", ".."},
        {"../x", "../x"},
        {"/abs/path", "abs/path"},
        {"", ""},
        {"../../a/..", "../.."},
    };
    for (const UnaryCase& c : cases)
        EXPECT_STREQ(PathNormalize(AsciiString(c.input)).c_str(), c.expected) << c.input;
}

TEST(PathFunctions, ConcatenateNormalisesTheJoin)
{
    // The parts are joined first and then normalised, so "textures/../fonts" becomes "fonts".
    EXPECT_STREQ(PathConcatenate(AsciiString("textures/"), AsciiString("../fonts/a.ttf")).c_str(), "fonts/a.ttf");
    EXPECT_STREQ(PathConcatenate(AsciiString("models"), AsciiString("ship.tex")).c_str(), "models/ship.tex");
}

TEST(PathFunctions, RelativePathIgnoresCaseOfCommonPart)
{
    // "Data" and "data" count as the same folder, and the result keeps the file's own case: up one
    // from models, then Xml/a.xml.
    EXPECT_STREQ(PathGetRelative(AsciiString("Data/Xml/a.xml"), AsciiString("data/models")).c_str(), "../Xml/a.xml");
    // Identical paths give an empty result.
    EXPECT_STREQ(PathGetRelative(AsciiString("a/b"), AsciiString("a/b")).c_str(), "");
    // A base deeper than the file's folder leaves a trailing separator.
    EXPECT_STREQ(PathGetRelative(AsciiString("a"), AsciiString("a/b/c")).c_str(), "../../");
}

TEST(PathFunctions, ParentFolder)
{
    // A trailing separator is ignored, so the parent of "a\\b/" is "a".
    const UnaryCase cases[] = {
        {"a/b/c.txt", "a/b"},
        {"c.txt", ""},
        {"a\\b/", "a"},
        {"", ""},
    };
    for (const UnaryCase& c : cases)
        EXPECT_STREQ(PathGetParent(AsciiString(c.input)).c_str(), c.expected) << c.input;
}

TEST(PathFunctions, ElementsFindExtensionAfterLastSeparatorOnly)
{
    // The ".old" in a folder name is not taken as the extension.
    const AsciiString withExtension("models/ship.old/hull.binmodel");
    const PathElements a = PathGetElements(withExtension);
    EXPECT_STREQ(a.Extention().c_str(), ".binmodel");
    EXPECT_STREQ(a.DirAndName().c_str(), "models/ship.old/hull");
    // dend is the index just past the last separator, where the name starts (16 here). fend is
    // where the extension begins, or the length when there is none.
    EXPECT_EQ(a.dend, 16);

    const AsciiString withoutExtension("models/ship.old/hull");
    const PathElements b = PathGetElements(withoutExtension);
    EXPECT_EQ(b.fend, (int)withoutExtension.Length());
    EXPECT_EQ(b.dend, 16);
    EXPECT_STREQ(b.Extention().c_str(), "");

    const AsciiString bare("name.png");
    const PathElements c = PathGetElements(bare);
    EXPECT_EQ(c.dend, 0);
    EXPECT_EQ(c.fend, 4);
}

TEST(PathFunctions, TokenizeKeepsEmptyTokensOnlyWhenAsked)
{
    typedef std::vector<std::string> Tokens;
    // With true, empty tokens survive between separators and after a trailing one, and an empty
    // input gives a single empty token.
    EXPECT_EQ(ToStrings(Tokenize(AsciiString("a//b"), g_PathSeperators, true)), (Tokens{"a", "", "b"}));
    EXPECT_EQ(ToStrings(Tokenize(AsciiString("a//b"), g_PathSeperators, false)), (Tokens{"a", "b"}));
    EXPECT_EQ(ToStrings(Tokenize(AsciiString("a/"), g_PathSeperators, true)), (Tokens{"a", ""}));
    EXPECT_EQ(ToStrings(Tokenize(AsciiString(""), g_PathSeperators, true)), (Tokens{""}));
    EXPECT_EQ(ToStrings(Tokenize(AsciiString(""), g_PathSeperators, false)), (Tokens{}));

    // Multi-character separators; one longer than the rest of the text does not match.
    const std::vector<AsciiString> separators = {AsciiString("::"), AsciiString(",")};
    // "::" and "," both split. The final ":" is shorter than "::", so it stays part of "z:".
    EXPECT_EQ(ToStrings(Tokenize(AsciiString("x::y,z:"), separators, false)), (Tokens{"x", "y", "z:"}));
}

TEST(PathFunctions, TokenKindsAndPathFromTokens)
{
    // "c:" is a root token and "c" is not.
    EXPECT_TRUE(IsRootToken(AsciiString("c:")));
    EXPECT_FALSE(IsRootToken(AsciiString("c")));
    EXPECT_TRUE(IsThisFolderToken(AsciiString(".")));
    EXPECT_FALSE(IsThisFolderToken(AsciiString("..")));
    EXPECT_TRUE(IsParentFolderToken(AsciiString("..")));

    const std::vector<AsciiString> tokens = {AsciiString("a"), AsciiString("b"), AsciiString("c")};
    // The arguments are a start index and a count. A count past the end is clipped, and a start at
    // the end or a count of 0 gives an empty path.
    EXPECT_STREQ(PathFromTokens(tokens, 1, 99).c_str(), "b/c");
    EXPECT_STREQ(PathFromTokens(tokens, 0, 2).c_str(), "a/b");
    EXPECT_STREQ(PathFromTokens(tokens, 3, 1).c_str(), "");
    EXPECT_STREQ(PathFromTokens(tokens, 0, 0).c_str(), "");
}
