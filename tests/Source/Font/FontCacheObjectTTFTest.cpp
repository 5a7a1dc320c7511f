/*
 * Checks the TrueType glyph cache and the font interface against a real font file from the built
 * asset pack. The fixture makes the asset pack the working folder, registers a direct file system
 * as the only one, named "base", and starts the font interface. It also confirms the game font
 * exists before each test and shuts everything down afterwards. The tests compare atlas pixels
 * with FreeType's own bitmap, compare repeated fetches with fresh fonts, and check padding per
 * effect and atlas key layout. They also cover upper-case substitution, a missing file, oversized
 * glyphs and randomly damaged font files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"

using namespace Ombrel;

namespace
{

typedef FontCacheObjectTTF::EffectSettings Effect;

// The path is relative to the asset pack root, which SetUp makes the working folder, so the file
// manager can resolve it; AssetPath gives the absolute form for direct stdio reads.
const char* kGameFont = "fonts/rurezorirovev.ttf";

// With an empty name this returns the asset root itself, which SetUp uses as the new working
// folder.
std::string AssetPath(const char* name)
{
    return std::string(OMBREL_BINARY_DIR) + "/assetpack/app/native/assets/" + name;
}

// FreeType started at scalar 1 in the A8L8 mode, the asset pack as the "base" files.
class TrueTypeTest : public ::testing::Test
{
protected:
    // The working folder is saved before the chdir so TearDown can return to it. Systems are
    // cleared before the direct one is added so paths resolve only against the asset pack.
    void SetUp() override
    {
        // File roots are relative to the working folder: work from the asset pack.
        char previous[4096];
        ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
        m_previousFolder = previous;
        ASSERT_EQ(0, chdir(AssetPath("").c_str()));
        FileManager& files = FileManager::GetInstance();
        files.ClearSystems();
        FileSystem_Direct* base = new FileSystem_Direct();
        base->Initialise("", true);
        files.AddSystem(base, StringHash("base"), 3);
        ASSERT_TRUE(FontInterface::GetInstance()->Initialize(1.0f, 1.0f, ATLAS_TEXTURE_MODE_A8L8, false));
        // The file is opened with stdio, not through the file manager, so an unbuilt font fails
        // here with a clear message rather than later as an unloaded font.
        FILE* f = std::fopen(AssetPath(kGameFont).c_str(), "rb");
        ASSERT_NE(nullptr, f) << "the asset pack's fonts are built by the asset_fonts target";
        std::fclose(f);
    }
    void TearDown() override
    {
        // Shutting down after every test keeps atlas pages and FreeType state from carrying over.
        // The folder is restored only if SetUp got far enough to save it.
        FontInterface::GetInstance()->Shutdown();
        FileManager::GetInstance().ClearSystems();
        if (!m_previousFolder.empty())
            chdir(m_previousFolder.c_str());
    }

    std::string m_previousFolder;
};

// Builds the same key the font builds from character, size, font id and effect, so a glyph placed
// by FetchGlyph can be looked up again; null means it was never placed.
const TextureAtlasRec* Find(FontCacheObjectTTF& font, unsigned long c, float size, const Effect& e)
{
    return FontInterface::GetInstance()->GetAtlas()->FindItem(font.MakeHash(c, size, font.GetFontUID(), e));
}

} // namespace

// Runs without the fixture, so only the singleton's own state is used. Each call to GetNewFontUID
// returns the previous id plus one.
TEST(FontInterfaceTest, StateAndHelpers)
{
    FontInterface* fi = FontInterface::GetInstance();
    EXPECT_EQ(fi, FontInterface::GetInstance());
    const int first = fi->GetNewFontUID();
    EXPECT_EQ(first + 1, fi->GetNewFontUID());

    fi->SetError(nullptr);
    std::string longText(300, 'x');
    fi->SetError(longText.c_str());
    ASSERT_NE(nullptr, fi->CheckError());
    // A 300-character message is stored cut to 255 characters, and a null message is accepted.
    EXPECT_EQ(255u, std::strlen(fi->CheckError()));

    // The test only counts the string list, so this pointer serves just as a distinct identity.
    BakedStringTTF* fake = reinterpret_cast<BakedStringTTF*>(&longText);
    const size_t before = fi->GetStrings().size();
    fi->RemoveStringRef(fake);
    EXPECT_EQ(before, fi->GetStrings().size());
    fi->AddStringRef(fake);
    fi->AddStringRef(fake);
    fi->RemoveStringRef(fake);
    // Removing an absent pointer changes nothing. Adding twice and removing once leaves one entry,
    // so the list keeps duplicates and each removal takes out a single copy.
    EXPECT_EQ(before + 1, fi->GetStrings().size());
    fi->RemoveStringRef(fake);
    EXPECT_EQ(before, fi->GetStrings().size());

    unsigned short* big = fi->ResizePixelBuffer(400);
    // A smaller request after a larger one returns the same buffer, so the buffer does not shrink.
    EXPECT_EQ(big, fi->ResizePixelBuffer(100));
    EXPECT_EQ(1.0f, fi->GetYDirection());
}

TEST_F(TrueTypeTest, ShutdownTwiceAndScalarChange)
{
    FontInterface* fi = FontInterface::GetInstance();
    EXPECT_TRUE(fi->CheckFreeType());
    TextureAtlas* atlas = fi->GetAtlas();
    // Changing the scalar sets the inverse (2 gives 0.5) and leaves an atlas with no pages. The
    // scalar is set back to 1 before the double shutdown, which must leave neither FreeType nor an
    // atlas behind.
    fi->SetGlobalScalar(2.0f);
    EXPECT_FLOAT_EQ(0.5f, fi->m_inverseGlobalScalar);
    EXPECT_NE(nullptr, fi->GetAtlas());
    EXPECT_TRUE(fi->GetAtlas()->GetPages().empty());
    (void)atlas;
    fi->SetGlobalScalar(1.0f);
    fi->Shutdown();
    fi->Shutdown();
    EXPECT_FALSE(fi->CheckFreeType());
    EXPECT_EQ(nullptr, fi->GetAtlas());
}

TEST_F(TrueTypeTest, GlyphRoundTrip)
{
    FontCacheObjectTTF font(kGameFont, FontInterface::GetInstance(), 256, 256);
    ASSERT_TRUE(font.IsLoaded());
    GlyphTTF* a = font.FetchGlyph('A', 12.0f, Effect());
    ASSERT_NE(nullptr, a);
    EXPECT_NE(nullptr, a->m_page);
    EXPECT_GT(a->m_offset.x, 0.0f);
    EXPECT_GT(a->m_size.x, 1.0f);
    EXPECT_FLOAT_EQ(1.0f, a->m_padding.y);
    // With no previous glyph, the kerning is just the glyph's own advance.
    EXPECT_EQ(a->m_offset.x, a->GetKerning(nullptr));
    // Found again, not rendered twice.
    const size_t items = a->m_page != nullptr ? 1 : 0;
    // The second fetch returns its own object but the same UV corner, so the existing atlas
    // placement is reused.
    GlyphTTF* again = font.FetchGlyph('A', 12.0f, Effect());
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(a->m_uvTopLeft, again->m_uvTopLeft);
    (void)items;

    // The atlas image matches FreeType's own bitmap, read row by row by its pitch.
    const TextureAtlasRec* rec = Find(font, 'A', 12.0f, Effect());
    ASSERT_NE(nullptr, rec);
    FT_Face face = font.m_face;
    // Re-renders 'A' at 12 points, given in 26.6 fixed point as 12 * 64, at 100 dpi; the zero
    // width and zero horizontal resolution make FreeType reuse the height values.
    FT_Set_Char_Size(face, 0, 12 * 64, 0, 100);
    ASSERT_EQ(0, FT_Load_Glyph(face, FT_Get_Char_Index(face, 'A'), FT_LOAD_RENDER));
    const FT_Bitmap& bm = face->glyph->bitmap;
    ASSERT_EQ((int)bm.width, rec->m_width);
    // The record is as wide as the bitmap but two rows taller, matching a vertical padding of 1 on
    // each side with no effect.
    ASSERT_EQ((int)bm.rows + 2, rec->m_height);
    const u8* page = rec->m_parentPage->GetTextureBuffer();
    ASSERT_NE(nullptr, page);
    const int pageWidth = FontInterface::GetInstance()->m_atlasWidth;
    const int pad = 1;
    for (unsigned y = 0; y < bm.rows; ++y)
    {
        for (unsigned x = 0; x < bm.width; ++x)
        {
            // The glyph's pixels start one column and two rows into the record's rectangle. Each
            // page pixel takes two bytes with alpha second, and FreeType rows are stepped by
            // pitch, which can exceed the width.
            const int px = rec->m_rc.left + pad + (int)x;
            const int py = rec->m_rc.top + pad + 1 + (int)y;
            const u8 alpha = page[(py * pageWidth + px) * 2 + 1];
            ASSERT_EQ(bm.buffer[y * bm.pitch + x], alpha) << x << "," << y;
        }
    }

    font.m_fileName[0] = 0;
    delete a;
    delete again;
}

TEST_F(TrueTypeTest, RepeatedPlacementsMatchFreshlyRenderedOnes)
{
    // One font asked for the same glyphs over and over, sizes and the scalar changing in
    // between, answers as a font that renders the glyph for the first time.
    FontInterface* fi = FontInterface::GetInstance();
    FontCacheObjectTTF font(kGameFont, fi, 256, 256);
    ASSERT_TRUE(font.IsLoaded());
    const float sizes[] = {9.0f, 12.0f, 12.5f, 28.0f};
    const unsigned long characters[] = {'A', 'g', ' ', 'W', '1', 0xC9, '.', 0x4E00};
    std::mt19937 random(20);
    for (float scalar : {1.0f, 2.0f, 1.0f})
    {
        fi->SetGlobalScalar(scalar);
        // The size changes with the scalar: a font only sizes FreeType anew for a new size.
        delete font.FetchGlyphMetrics('A', 7.0f);
        for (int i = 0; i < 30; ++i)
        {
            // The generator is seeded with a fixed value, so every run asks for the same sequence
            // of characters and sizes.
            const unsigned long c = characters[random() % 8];
            const float size = sizes[random() % 4];
            GlyphTTF* again = font.FetchGlyphMetrics(c, size);
            // A new font object per step has never rendered anything, so it gives the first-time
            // answer to compare against.
            FontCacheObjectTTF fresh(kGameFont, fi, 256, 256);
            GlyphTTF* first = fresh.FetchGlyphMetrics(c, size);
            // Both fonts must agree on whether the character exists before their offsets and
            // padding are compared.
            ASSERT_EQ(first != nullptr, again != nullptr) << c << " at " << size;
            if (first != nullptr)
            {
                EXPECT_EQ(first->m_offset, again->m_offset) << c << " at " << size << ", scalar " << scalar;
                EXPECT_EQ(first->m_padding, again->m_padding) << c << " at " << size << ", scalar " << scalar;
            }
            fresh.m_fileName[0] = 0;
            delete first;
            delete again;
        }
    }
    fi->SetGlobalScalar(1.0f);
    font.m_fileName[0] = 0;
}

TEST_F(TrueTypeTest, PaddingByEffectAndSpaces)
{
    FontCacheObjectTTF font(kGameFont, FontInterface::GetInstance(), 256, 256);
    struct Case
    {
        Effect effect;
        float padX;
        float padY;
    };
    // Expected padding per effect: none gives 0 across and 1 down, stroke 3 gives 4 and 5, blur 2
    // gives 3 and 4, inner glow matches no effect, and bevel gives 1 and 1.
    const Case cases[] = {{Effect(), 0, 1},
                          {Effect::Stroke(3), 4, 5},
                          {Effect::Blur(2), 3, 4},
                          {Effect::InnerGlow(2), 0, 1},
                          {Effect::Bevel(2, 5, 1, 1), 1, 1}};
    for (const Case& c : cases)
    {
        GlyphTTF* g = font.FetchGlyph('B', 14.0f, c.effect);
        ASSERT_NE(nullptr, g);
        EXPECT_FLOAT_EQ(c.padX, g->m_padding.x) << c.effect.type;
        EXPECT_FLOAT_EQ(c.padY, g->m_padding.y) << c.effect.type;
        delete g;
    }
    // A space under a stroke gets no padding and an image one pixel wide, yet still has a positive
    // advance.
    GlyphTTF* space = font.FetchGlyph(' ', 14.0f, Effect::Stroke(3));
    ASSERT_NE(nullptr, space);
    EXPECT_FLOAT_EQ(0.0f, space->m_padding.x);
    EXPECT_FLOAT_EQ(1.0f, space->m_size.x);
    EXPECT_GT(space->m_offset.x, 0.0f);
    delete space;

    // The icons the game draws exist in its font.
    for (unsigned long icon : {0xE005ul, 0xE006ul, 0xE007ul, 0xE00Cul})
    {
        GlyphTTF* g = font.FetchGlyph(icon, 14.0f, Effect());
        // Each listed character must exist and be wider than 3 pixels, so a font without one fails
        // here.
        ASSERT_NE(nullptr, g);
        EXPECT_GT(g->m_size.x, 3.0f) << std::hex << icon;
        delete g;
    }
}

TEST_F(TrueTypeTest, KeysAndUpperCase)
{
    FontCacheObjectTTF font(kGameFont, FontInterface::GetInstance(), 256, 256);
    FontCacheObjectTTF twin(kGameFont, FontInterface::GetInstance(), 256, 256);
    // Two objects of one file get different ids, and the id is part of the key, so they never
    // share atlas entries.
    EXPECT_NE(font.GetFontUID(), twin.GetFontUID());
    EXPECT_NE(font.MakeHash('A', 12, font.GetFontUID(), Effect()), twin.MakeHash('A', 12, twin.GetFontUID(), Effect()));
    // Only 8 bits of the font id are in the key.
    EXPECT_EQ(font.MakeHash('A', 12, 3, Effect()), font.MakeHash('A', 12, 259, Effect()));
    // Sizes x 64 truncated; stroke sizes x scalar truncated.
    EXPECT_EQ(font.MakeHash('A', 12.001f, 0, Effect()), font.MakeHash('A', 12.0f, 0, Effect()));
    // Stroke sizes 2.3 and 2.7 both truncate to 2 at scalar 1 and give one key. The effect type is
    // also in the key, so stroke 2 and blur 2 differ.
    EXPECT_EQ(font.MakeHash('A', 12, 0, Effect::Stroke(2.3f)), font.MakeHash('A', 12, 0, Effect::Stroke(2.7f)));
    EXPECT_NE(font.MakeHash('A', 12, 0, Effect::Stroke(2)), font.MakeHash('A', 12, 0, Effect::Blur(2)));
    // Bit layout: code point in bits 0-20, font id from bit 21.
    const TextureAtlasRec::HashType key = font.MakeHash(0x41, 0, 1, Effect());
    // 0x41 fills byte 0. Font id 1 at bit 21 is bit 5 of byte 2, which gives 0x20. By the same
    // 8-bit rule, ids 3 and 259 (0x103) share a key.
    EXPECT_EQ(0x41, key.bytes[0]);
    EXPECT_EQ(0x20, key.bytes[2]);

    // With upper case only, 'a' comes back as 'A' with the same atlas image. 0xE0 maps down by
    // 0x20, while 0xF7 and 0xFF come back unchanged.
    font.m_upperCaseOnly = true;
    GlyphTTF* lower = font.FetchGlyph('a', 12, Effect());
    GlyphTTF* upper = font.FetchGlyph('A', 12, Effect());
    ASSERT_NE(nullptr, lower);
    EXPECT_EQ(0x41u, lower->m_character);
    EXPECT_EQ(upper->m_uvTopLeft, lower->m_uvTopLeft);
    EXPECT_EQ(0xFFul, FontCacheObjectTTF::UpperCaseReplacement(0xFF));
    EXPECT_EQ(0xF7ul, FontCacheObjectTTF::UpperCaseReplacement(0xF7));
    EXPECT_EQ(0xC0ul, FontCacheObjectTTF::UpperCaseReplacement(0xE0));
    delete lower;
    delete upper;
}

TEST_F(TrueTypeTest, MissingFileAndOversizedGlyphs)
{
    // A font whose file is missing still answers every call: no glyphs and no kerning.
    FontCacheObjectTTF missing("fonts/none.ttf", FontInterface::GetInstance(), 256, 256);
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(nullptr, missing.FetchGlyph('A', 12, Effect()));
    EXPECT_EQ(nullptr, missing.FetchGlyphMetrics('A', 12));
    EXPECT_EQ(0.0f, missing.GetKerningForPair('A', 'V', 12));

    FontCacheObjectTTF font(kGameFont, FontInterface::GetInstance(), 256, 256);
    // Larger than an atlas page: no glyph, and the layout skips it.
    EXPECT_EQ(nullptr, font.FetchGlyph('W', 400, Effect()));
    BakedStringTTF s(&font, "W", 400, Colour(), 0, Effect());
    EXPECT_TRUE(s.m_glyphs.empty());
    EXPECT_GE(font.GetKerningForPair('A', 'V', 12), -100.0f);
}

TEST_F(TrueTypeTest, BoxBakesRealText)
{
    FontCacheObjectTTF font(kGameFont, FontInterface::GetInstance(), 256, 256);
    font.m_upperCaseOnly = true;
    // Upper case only, a 44-wide box and a line feed in the text give two lines; the bounds must
    // stay within the width plus 2.
    BakedStringBox box(&font, 10, 44, 500, ALIGN_TOP_CENTRE, 2, 4);
    box.SetGradient(Colour(112, 149, 186, 160), Colour(133, 162, 191, 160), Colour(112, 149, 186, 160), false);
    box.SetText("BEST\n1,234\xEE\x80\x85");
    box.Update();
    ASSERT_EQ(2, box.GetNumberOfLines());
    EXPECT_EQ("BEST", box.GetLineStrings()[0]);
    const OmbrelRectangleT<long> b = box.GetBounds();
    EXPECT_GT(b.right - b.left, 10);
    EXPECT_LE(b.right - b.left, 44 + 2);
}

TEST_F(TrueTypeTest, DamagedFontFilesFailCleanly)
{
    FILE* f = std::fopen(AssetPath(kGameFont).c_str(), "rb");
    ASSERT_NE(nullptr, f);
    std::vector<u8> original;
    u8 chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        original.insert(original.end(), chunk, chunk + n);
    std::fclose(f);

    const std::string dir = std::string(OMBREL_BINARY_DIR) + "/assetpack/app/native/assets/fonts";
    const std::string path = dir + "/fuzz_damaged.ttf";
    unsigned seed = 4242;
    // Each of 40 rounds takes the font from a fixed-seed generator. Every fourth round truncates
    // it below 2048 bytes, then between 1 and 64 bytes within the first 64 KiB are overwritten.
    for (int round = 0; round < 40; ++round)
    {
        std::vector<u8> bytes = original;
        seed = seed * 1103515245u + 12345u;
        if (round % 4 == 0)
            bytes.resize((seed >> 8) % 2048);
        const int flips = 1 + (int)((seed >> 4) % 64);
        // The size check stops the loop after truncation to zero bytes, where the modulo below
        // would divide by zero.
        for (int i = 0; i < flips && !bytes.empty(); ++i)
        {
            seed = seed * 1103515245u + 12345u;
            // Most of the tables that matter sit in the first part of the file.
            const size_t at = (seed >> 8) % std::min<size_t>(bytes.size(), 65536);
            bytes[at] = (u8)(seed >> 24);
        }
        // The damaged copy goes into the asset fonts folder so the file manager finds it under
        // "fonts/".
        FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, out);
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);

        // The round passes if fetching glyphs and laying out a box on the damaged font returns
        // without crashing; nothing is asserted about the results.
        FontCacheObjectTTF font("fonts/fuzz_damaged.ttf", FontInterface::GetInstance(), 256, 256);
        for (unsigned long c : {0x41ul, 0x20ul, 0xE005ul, 0x4E00ul})
        {
            delete font.FetchGlyph(c, 12, Effect::Stroke(2));
            delete font.FetchGlyphMetrics(c, 12);
        }
        BakedStringBox box(&font, 12, 60, 60, ALIGN_CENTRE, 2, 0);
        box.SetText("Damaged fonts \xEE\x80\x85 draw nothing wrong");
        box.Update();
    }
    std::remove(path.c_str());
}
