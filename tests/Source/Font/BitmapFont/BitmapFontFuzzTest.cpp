// Bounded random mutation of bitmap-font descriptions: every mutant is either refused or
// loads into a font that measures and draws without reading or writing out of bounds.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Source/Display/DisplayManager.h"
#include "Source/Display/GlClientStates.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Font/BakedStringTTF.h"
#include "tests/Source/Font/BitmapFont/BitmapFontSupport.h"
#include "tests/Support/GLRecorder.h"

using namespace Ombrel;

namespace
{

// Applies one to six random edits to a copy of the description; on empty text every position is 0,
// otherwise a position runs from 0 to the size, so an edit may land just past the last byte.
std::string Mutate(std::string text, std::mt19937& rng)
{
    // Pieces the parser reacts to: line ends, separators, quotes, key names and numbers at and
    // beyond the 32-bit signed limit.
    static const char* const tokens[] = {"\r\n", "\n", "=", " ", "\"", ".", "-", "-43710", "2147483647",
                                         "99999999999", "page=", "pages=", "count=", "chars", "char ",
                                         "kerning ", "lineHeight=0", "scaleW=", "<font color=", "255", "0"};
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits; ++e)
    {
        const size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
        switch (rng() % 6)
        {
        case 0:
            // Overwriting needs a byte to overwrite, so at the very end this edit does nothing.
            if (at < text.size())
                text[at] = static_cast<char>(rng());
            break;
        case 1:
            text.insert(at, tokens[rng() % (sizeof(tokens) / sizeof(tokens[0]))]);
            break;
        case 2:
            // Removes 0 to 11 bytes; std::string::erase clamps a count that runs past the end.
            text.erase(at, rng() % 12);
            break;
        case 3:
            // Cut off anywhere, the last line without its line end.
            text.resize(at);
            break;
        case 4:
        {
            const size_t from = text.empty() ? 0 : rng() % text.size();
            // Duplicates up to 79 bytes from a random start, which can repeat whole page, char or
            // count lines.
            text.insert(at, text.substr(from, rng() % 80));
            break;
        }
        default:
            // Keeps numbers numeric: a digit becomes another digit, and elsewhere a digit is
            // inserted, stretching or creating a value.
            if (at < text.size() && text[at] >= '0' && text[at] <= '9')
                text[at] = static_cast<char>('0' + rng() % 10);
            else
                text.insert(at, 1, static_cast<char>('0' + rng() % 10));
            break;
        }
    }
    return text;
}

} // namespace

TEST(BitmapFontFuzz, MutatedDescriptionsAreRefusedOrSafe)
{
    DisplayManager::GetInstance();
    g_clientState.Reset();
    GLRecorder::Reset();
    FontPages pages;
    // The seed has no final CR LF, so the last line is parsed without a line end.
    const std::string seed = Description(TestFontLines(), false);
    // Texts for wrapping at a width, blank lines with a colour tag, bytes above 0x7F, and a lone
    // unclosed '<'.
    const char* texts[] = {"aaa aaa b", "a\n\nb<font color=12345678>a</font> a", "\xC3\xA9\xC4\x80 a a a a a", "<"};
    int loaded = 0;
    for (u32 s = 1; s <= 4; ++s)
    {
        // Four fixed seeds times 1500 mutants give 6000 inputs that are the same on every run.
        std::mt19937 rng(s * 7919u);
        for (int i = 0; i < 1500; ++i)
        {
            const std::string mutant = Mutate(seed, rng);
            Font font;
            if (!font.LoadFromMemory(mutant.data(), static_cast<u32>(mutant.size())))
            {
                // A refused description must leave no glyphs or pages behind.
                EXPECT_EQ(font.CharCount(), 0);
                EXPECT_EQ(font.PageCount(), 0);
                continue;
            }
            ++loaded;
            for (const char* text : texts)
            {
                font.GetStringHeight(text, 1.0f, 3.0f);
                font.GetLineLength(text, 2.5f, nullptr);
                font.DrawString(text, 0, 0, 0, Colour::White, 10.0f, 25.0f, 30.0f,
                                ALIGN_CENTRE | ALIGN_JUSTIFY, nullptr, 0.0f);
            }
            // Drops the recorded calls so the recorder does not grow across thousands of draws.
            GLRecorder::ClearCalls();
        }
    }
    // The mutations leave enough descriptions whole for the drawing paths to be run.
    EXPECT_GT(loaded, 100);
    // Every draw that pushed the world matrix must also have popped it.
    EXPECT_EQ(MatrixManager::GetInstance().GetStack(MatrixManager::MATRIXSTACK_WORLD).GetStackIndex(), 0);
}

TEST(BitmapFontFuzz, TruncatedAtEveryByte)
{
    FontPages pages;
    // With a final CR LF, every prefix from empty to whole is tried, including cuts inside keys
    // and numbers; the load result is ignored.
    const std::string seed = Description(TestFontLines(), true);
    for (size_t n = 0; n <= seed.size(); ++n)
    {
        Font font;
        // Only the exact bytes given: a sanitizer catches any read past them.
        std::vector<char> bytes(seed.begin(), seed.begin() + n);
        font.LoadFromMemory(bytes.data(), static_cast<u32>(n));
    }
}
