// Bitmap fonts against the GL call recorder: the description parser and its refusals,
// measuring and wrapping, drawing through the 2D system and as strips, colour tags and
// clipping, and the pack's own font loaded from its files.

#include "tests/Support/GLRecorder.inl"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "Source/Display/DisplayManager.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringTTF.h"
#include "Source/Texture/Utils/UVList_Cache.h"
#include "tests/Source/Font/BitmapFont/BitmapFontSupport.h"

using namespace Ombrel;
typedef Simple2DSystem S2D;

namespace
{

struct BitmapFont : public ::testing::Test
{
    void SetUp() override
    {
        DisplayManager::GetInstance();
        g_clientState.Reset();
        GLRecorder::Reset();
        MatrixManager::GetInstance().ResetAllStacks();
        const std::string text = Description(TestFontLines(), false);
        ASSERT_TRUE(font.LoadFromMemory(text.data(), (u32)text.size()));
    }
    void TearDown() override
    {
        if (S2D::InStartEndFrameBlock())
            S2D::EndFrame(false);
        S2D::Destroy();
        UVList_Cache::GetInstance().ClearCachedData();
    }
    void OpenFrame()
    {
        S2D::debug_DisableTextureMesh = true;
        int sizes[2] = {1000, 1000};
        S2D::Init(2, sizes);
        S2D::StartFrame();
        S2D::SetCurrGlobalTransform(0);
    }
    std::vector<QuadDrawingCache> Sprites()
    {
        std::vector<QuadDrawingCache> out;
        const S2D::TransformGroup& g = S2D::GetInstance().Groups()[0];
        for (const S2D::DrawCacheList* list : {&g.drawCache, &g.opaqueCache})
            for (const S2D::DrawCache* dc = list->Begin(); dc != list->End(); ++dc)
                out.push_back(*dc->quadData);
        return out;
    }
    bool Loads(const std::vector<std::string>& lines)
    {
        const std::string text = Description(lines);
        return font.LoadFromMemory(text.data(), (u32)text.size());
    }

    FontPages pages;
    Font font;
};

const float EPS = 1e-5f;

} // namespace

TEST_F(BitmapFont, LoadNormalisesGlyphsAndNamesPages)
{
    EXPECT_EQ(font.CharCount(), 6);
    EXPECT_EQ(font.PageCount(), 2);
    EXPECT_EQ(font.ScaleW(), 100);
    EXPECT_EQ(font.ScaleH(), 50);
    EXPECT_FLOAT_EQ(font.LineHeight(), 10.0f);
    EXPECT_FLOAT_EQ(font.Base(), 0.8f);

    const CharTemplate* a = font.GetCharTemplate('a', 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->id, 97);
    EXPECT_FLOAT_EQ(a->x, 0.1f);
    EXPECT_FLOAT_EQ(a->y, 0.4f);
    EXPECT_FLOAT_EQ(a->width, 0.5f);
    EXPECT_FLOAT_EQ(a->height, 1.0f);
    EXPECT_FLOAT_EQ(a->xoffset, 0.1f);
    EXPECT_FLOAT_EQ(a->yoffset, 0.2f);
    EXPECT_FLOAT_EQ(a->xadvance, 1.0f);
    EXPECT_EQ(a->page, 0);

    ASSERT_NE(font.GetPage(0), nullptr);
    EXPECT_STREQ(font.GetPage(0)->m_file, "fonts/test_0.tex");
    EXPECT_STREQ(font.GetPage(1)->m_file, "fonts/test_1.tex");
    EXPECT_EQ(font.GetPage(0)->m_texture.GetPtr(), pages.pages[0].GetPtr());
    EXPECT_EQ(font.GetPage(1)->m_texture.GetPtr(), pages.pages[1].GetPtr());
    EXPECT_EQ(font.GetPage(2), nullptr);
    ASSERT_NE(font.PageVertices(1), nullptr);
    EXPECT_EQ(font.PageVertices(0)[Font::PAGE_VERTICES - 1].nz, 1.0f);

    // The last line has no CR LF and is still read, without reading past the text.
    ASSERT_EQ(font.KerningCount(), 1);
    EXPECT_EQ(font.Kernings()[0].first, 97u);
    EXPECT_EQ(font.Kernings()[0].second, 98u);
    EXPECT_FLOAT_EQ(font.Kernings()[0].amount, -2.0f);
    EXPECT_EQ(font.GetKerning(97, 98), 0.0f);
}

TEST_F(BitmapFont, CharacterLookup)
{
    // Above 255: found by searching.
    const CharTemplate* wide = font.GetCharTemplate(256, 0);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->id, 256);
    // 0xE9 read as a signed byte looks up 233; its x=-43710 and width=1,5 left them 0.
    const CharTemplate* e = font.GetCharTemplate(-23, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id, 233);
    EXPECT_EQ(e->x, 0.0f);
    EXPECT_EQ(e->width, 0.0f);
    EXPECT_FLOAT_EQ(e->y, 0.1f);
    EXPECT_EQ(font.GetCharTemplate('z', 0), nullptr);
    EXPECT_EQ(font.GetCharTemplate(70000, 0), nullptr);
}

TEST_F(BitmapFont, LineEndsAndNames)
{
    std::vector<std::string> lines = TestFontLines();
    // LF only after the 'a' line: the next line loses its 'c' and is not a char line.
    lines[5] += "\n" + lines[6];
    lines.erase(lines.begin() + 6);
    lines[2] = "page id=0 file=\"fonts/plain\"";
    ASSERT_TRUE(Loads(lines));
    EXPECT_NE(font.GetCharTemplate('a', 0), nullptr);
    EXPECT_EQ(font.GetCharTemplate(' ', 0), nullptr);
    EXPECT_NE(font.GetCharTemplate('b', 0), nullptr);
    // A name without a dot is kept as it is.
    EXPECT_STREQ(font.GetPage(0)->m_file, "fonts/plain");
}

TEST_F(BitmapFont, DamagedDescriptionsAreRefusedAndLeaveTheFontEmpty)
{
    struct Case
    {
        const char* what;
        size_t line;
        const char* replacement;
    } cases[] = {
        {"more pages than a glyph can index", 1, "common lineHeight=10 base=8 scaleW=100 scaleH=50 pages=300"},
        {"more pages than lines", 1, "common lineHeight=10 base=8 scaleW=100 scaleH=50 pages=40"},
        {"negative pages", 1, "common lineHeight=10 base=8 scaleW=100 scaleH=50 pages=-1"},
        {"no line height", 1, "common base=8 scaleW=100 scaleH=50 pages=2"},
        {"zero texture width", 1, "common lineHeight=10 base=8 scaleW=0 scaleH=50 pages=2"},
        {"more chars than lines", 4, "chars count=2000000000"},
        {"negative chars", 4, "chars count=-5"},
        {"more kernings than lines", 11, "kernings count=100000"},
        {"a page index past the pages", 5, "char id=97 x=10 y=20 width=5 height=10 page=2"},
        {"a negative page index", 5, "char id=97 x=10 y=20 width=5 height=10 page=-1"},
        {"a page texture that does not exist", 3, "page id=1 file=\"fonts/missing.png\""},
        {"a page without a file", 3, "page id=1"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> lines = TestFontLines();
        lines[c.line] = c.replacement;
        EXPECT_FALSE(Loads(lines)) << c.what;
        EXPECT_EQ(font.CharCount(), 0) << c.what;
        EXPECT_EQ(font.PageCount(), 0) << c.what;
        EXPECT_EQ(font.KerningCount(), 0) << c.what;
        EXPECT_EQ(font.GetCharTemplate('a', 0), nullptr) << c.what;
        EXPECT_EQ(font.PageVertices(0), nullptr) << c.what;
    }
    // Lines out of order are skipped, not refused: chars before their count, extra chars.
    std::vector<std::string> lines = TestFontLines();
    lines.insert(lines.begin() + 4, "char id=66 x=1 page=0");
    lines.push_back("char id=67 x=1 page=0");
    lines.push_back("chars count=1");
    ASSERT_TRUE(Loads(lines));
    EXPECT_EQ(font.CharCount(), 6);
    EXPECT_EQ(font.GetCharTemplate('B', 0), nullptr);
    EXPECT_EQ(font.GetCharTemplate('C', 0), nullptr);
}

TEST_F(BitmapFont, MissingFileFailsInsteadOfWaiting)
{
    EXPECT_FALSE(font.Load("fonts/no_such_font.fnt"));
    EXPECT_EQ(font.CharCount(), 0);
    EXPECT_FALSE(font.Load(nullptr));
}

TEST_F(BitmapFont, Measuring)
{
    EXPECT_FLOAT_EQ(font.MeasureString("aa a"), 3.5f);
    EXPECT_FLOAT_EQ(font.MeasureString("aa\naaa"), 2.0f);
    // Characters without a glyph neither count nor advance.
    EXPECT_FLOAT_EQ(font.MeasureString("azz"), 1.0f);

    // The space before the second word ends the line when the word does not fit.
    EXPECT_FLOAT_EQ(font.GetLineLength("aaa aaa", 5.0f, nullptr), 3.0f);
    EXPECT_FLOAT_EQ(font.GetLineLength("aaa aaa", 10.0f, nullptr), 6.5f);
    EXPECT_FLOAT_EQ(font.GetLineLength("aa\naaaa", 10.0f, nullptr), 2.0f);

    // Justified: 3 letters fill more than 75 % of 3.9, so 0.9 is shared out over 3 shares.
    float spacing = -1.0f;
    EXPECT_FLOAT_EQ(font.GetLineLength("aaa aaa", 3.9f, &spacing), 3.9f);
    EXPECT_NEAR(spacing, 0.3f, EPS);
    // Under 75 % nothing is stretched.
    EXPECT_FLOAT_EQ(font.GetLineLength("a aaaaaaa", 8.0f, &spacing), 1.0f);
    EXPECT_EQ(spacing, 0.0f);
    // The last line is not stretched.
    EXPECT_FLOAT_EQ(font.GetLineLength("aaa", 3.9f, &spacing), 3.0f);
    EXPECT_EQ(spacing, 0.0f);

    EXPECT_FLOAT_EQ(font.GetStringHeight("a\na\na", 2.0f, 0.0f), 6.0f);
    EXPECT_FLOAT_EQ(font.GetStringHeight("aaa aaa", 2.0f, 10.0f), 4.0f);
    EXPECT_FLOAT_EQ(font.GetStringHeight("aaa aaa\naa", 2.0f, 100.0f), 4.0f);
    EXPECT_FLOAT_EQ(font.GetStringHeight("aaa aaa aaa", 1.0f, 4.0f), 3.0f);
}

TEST_F(BitmapFont, WordMeasureSkipsColourTags)
{
    EXPECT_EQ(font.FindAdvanceOfNextWord("aaa", 0.0f, 0.0f, 1.0f, 0.0f), nullptr);
    const char* text = " <font color=ff>aa</font>a";
    // " aaa" is 3.5 wide: it fits 4 from the line start, not after 1.0 already used.
    EXPECT_EQ(font.FindAdvanceOfNextWord(text, 0.0f, 4.0f, 1.0f, 0.0f), nullptr);
    EXPECT_EQ(font.FindAdvanceOfNextWord(text, 1.0f, 4.0f, 1.0f, 0.0f), text);
    // Longer than the line on its own: not moved to a new line.
    EXPECT_EQ(font.FindAdvanceOfNextWord(text, 1.0f, 3.0f, 1.0f, 0.0f), nullptr);
    // A tag that is never closed ends the text.
    EXPECT_EQ(font.FindAdvanceOfNextWord("a<font color=ff", 0.0f, 4.0f, 1.0f, 0.0f), nullptr);
}

TEST_F(BitmapFont, UpdateCoordsClipsQuadAndTextureCoordinates)
{
    OmbrelRectangleT<float> rect(0.0f, 10.0f, 10.0f, 0.0f);
    struct Case
    {
        float cx, cy, w, h;
        bool kept;
        float ecx, ecy, ew, eh, eu0, eu1, ev0, ev1;
    } cases[] = {
        {5, 5, 2, 2, true, 5, 5, 2, 2, 0, 1, 0, 1},
        {-5, 5, 2, 2, false, 0, 0, 0, 0, 0, 0, 0, 0},
        {5, 15, 2, 2, false, 0, 0, 0, 0, 0, 0, 0, 0},
        // Half over the left edge: the left half of the texture goes.
        {0, 5, 2, 2, true, 0.5f, 5, 1, 2, 0.5f, 1, 0, 1},
        // Over the right and the top edges by a quarter each.
        {9.5f, 9.5f, 2, 2, true, 9.25f, 9.25f, 1.5f, 1.5f, 0, 0.75f, 0.25f, 1},
        // Over the bottom edge.
        {5, 0.5f, 2, 2, true, 5, 0.75f, 2, 1.5f, 0, 1, 0, 0.75f},
    };
    for (const Case& c : cases)
    {
        _Vector2<float> t(c.cx, c.cy), s(c.w, c.h);
        float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
        ASSERT_EQ(font.UpdateCoords(&t, &s, &u0, &u1, &v0, &v1, &rect), c.kept) << c.cx << "," << c.cy;
        if (!c.kept)
            continue;
        EXPECT_NEAR(t.x, c.ecx, EPS);
        EXPECT_NEAR(t.y, c.ecy, EPS);
        EXPECT_NEAR(s.x, c.ew, EPS);
        EXPECT_NEAR(s.y, c.eh, EPS);
        EXPECT_NEAR(u0, c.eu0, EPS);
        EXPECT_NEAR(u1, c.eu1, EPS);
        EXPECT_NEAR(v0, c.ev0, EPS);
        EXPECT_NEAR(v1, c.ev1, EPS);
    }
    _Vector2<float> t(100, 100), s(2, 2);
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    EXPECT_TRUE(font.UpdateCoords(&t, &s, &u0, &u1, &v0, &v1, nullptr));
}

TEST_F(BitmapFont, DrawsInsideA2DFrameAsSprites)
{
    OpenFrame();
    const Colour colour(10, 20, 30, 255);
    font.DrawString("a\n<font color=0000ff>a", _Vector3<float>(100, 50, 0), colour, 10.0f, _Vector2<float>(0, 0),
                    ALIGN_LEFT, 1.0f, nullptr, 0.0f);
    const std::vector<QuadDrawingCache> sprites = Sprites();
    ASSERT_EQ(sprites.size(), 2u);
    // 'a': 0.5 x 1.0 line heights, offset (0.1, 0.2); the second on the next line down.
    const float cx = (0.1f + 0.25f) * 10 + 100, cy0 = (-0.2f - 0.5f) * 10 + 50;
    EXPECT_NEAR(sprites[0].trans.x, cx, 1e-4f);
    EXPECT_NEAR(sprites[0].trans.y, cy0, 1e-4f);
    EXPECT_NEAR(sprites[1].trans.x, cx, 1e-4f);
    EXPECT_NEAR(sprites[1].trans.y, cy0 - 10, 1e-4f);
    EXPECT_NEAR(sprites[0].scale.x, 5.0f, 1e-4f);
    EXPECT_NEAR(sprites[0].scale.y, 10.0f, 1e-4f);
    EXPECT_NEAR(sprites[0].u0, 0.1f, EPS);
    EXPECT_NEAR(sprites[0].u1, 0.15f, EPS);
    EXPECT_NEAR(sprites[0].v0, 0.4f, EPS);
    EXPECT_NEAR(sprites[0].v1, 0.6f, EPS);
    // Tags do not colour sprites: both keep the colour of the call.
    for (const QuadDrawingCache& q : sprites)
    {
        EXPECT_EQ(q.r, 10);
        EXPECT_EQ(q.g, 20);
        EXPECT_EQ(q.b, 30);
    }
    // The frame's flush draws them with the first page's texture.
    S2D::SetGlobalTransform(0, MatrixManager::GetInstance().GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION));
    S2D::EndFrame(false);
    const std::vector<GLRecorder::Call> draws = GLRecorder::CallsNamed("glDrawArrays");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].boundTexture, 7u);
}

TEST_F(BitmapFont, VerticalAlignmentInsideAFrame)
{
    OpenFrame();
    // Two lines in a box 40 high at scale 10: centre moves the block down by
    // (-4 - (-1 - 1)) / 2 = -1 line; bottom by -2.
    struct Case
    {
        int align;
        float shift;
    } cases[] = {{ALIGN_LEFT, 0.0f}, {ALIGN_TOP_LEFT, -1.0f}, {ALIGN_LEFT_CENTRE, -1.0f}, {ALIGN_BOTTOM_LEFT, -2.0f}};
    for (const Case& c : cases)
    {
        S2D::StartFrame();
        font.DrawString("a\na", 0, 0, 0, Colour::White, 10.0f, 0.0f, 40.0f, c.align, nullptr, 0.0f);
        const std::vector<QuadDrawingCache> sprites = Sprites();
        ASSERT_EQ(sprites.size(), 2u);
        EXPECT_NEAR(sprites[0].trans.y, (-0.7f + c.shift) * 10, 1e-4f) << c.align;
    }
}

TEST_F(BitmapFont, DrawsOutsideAFrameAsOneStripPerPage)
{
    const Colour colour(255, 255, 255, 0x40);
    OmbrelRectangleT<float> rect(-1000, 1000, 1000, -1000);
    font.DrawString("ab<font color=0000FF>a<font color=800000ff>a</FONT>a", _Vector3<float>(20, 30, 0), colour, 2.0f,
                    _Vector2<float>(0, 0), ALIGN_LEFT, 1.0f, &rect, 0.0f);
    // The rectangle is given back as it came.
    EXPECT_FLOAT_EQ(rect.left, -1000);
    EXPECT_FLOAT_EQ(rect.top, 1000);

    const std::vector<GLRecorder::Call> draws = GLRecorder::CallsNamed("glDrawArrays");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].I(0), GL_TRIANGLE_STRIP);
    EXPECT_EQ(draws[0].I(2), 4 * 6);
    EXPECT_EQ(draws[0].boundTexture, 7u);
    EXPECT_EQ(draws[1].I(2), 6);
    EXPECT_EQ(draws[1].boundTexture, 8u);

    const QUADCUSTOMVERTEX* v = font.PageVertices(0);
    const u32 base = colour.PlatformColour();
    EXPECT_EQ(v[0].color, base);
    EXPECT_EQ(v[6].color, (base & 0xFF000000u) | 0x000000FFu);
    EXPECT_EQ(v[12].color, 0x800000FFu);
    EXPECT_EQ(v[18].color, base);

    // Corners of the first 'a', in line heights: left 0.1, right 0.6, top -0.2, bottom -1.2.
    EXPECT_NEAR(v[0].x, 0.1f, EPS);
    EXPECT_NEAR(v[0].y, -1.2f, EPS);
    EXPECT_NEAR(v[1].y, -0.2f, EPS);
    EXPECT_NEAR(v[2].x, 0.6f, EPS);
    EXPECT_NEAR(v[0].v, 0.6f, EPS);
    EXPECT_NEAR(v[1].v, 0.4f, EPS);
    EXPECT_NEAR(v[3].u, 0.15f, EPS);
    // The joins: 4 repeats 3, 5 is the next letter's 0.
    EXPECT_EQ(v[4].x, v[3].x);
    EXPECT_EQ(v[4].y, v[3].y);
    EXPECT_EQ(v[5].x, v[6].x);
    EXPECT_EQ(v[5].y, v[6].y);
    // 'b' is skipped on page 0: the next 'a' starts after its advance (pen 2.0).
    EXPECT_NEAR(v[6].x, 2.1f, EPS);

    // The world matrix went back to what it was.
    EXPECT_EQ(MatrixManager::GetInstance().GetStack(MatrixManager::MATRIXSTACK_WORLD).GetStackIndex(), 0);
}

TEST_F(BitmapFont, LongTextsAreDrawnInBatches)
{
    std::string text(300, 'a');
    font.DrawString(text.c_str(), 0, 0, 0, Colour::White, 1.0f, 0.0f, 0.0f, ALIGN_LEFT, nullptr, 0.0f);
    const std::vector<GLRecorder::Call> draws = GLRecorder::CallsNamed("glDrawArrays");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].I(2), 256 * 6);
    EXPECT_EQ(draws[1].I(2), 44 * 6);

    S2D::debug_DisableTextureMesh = true;
    int sizes[2] = {2000, 1000};
    S2D::Init(2, sizes);
    S2D::StartFrame();
    S2D::SetCurrGlobalTransform(0);
    text.assign(1200, 'a');
    font.DrawString(text.c_str(), 0, 0, 0, Colour::White, 1.0f, 0.0f, 0.0f, ALIGN_LEFT, nullptr, 0.0f);
    EXPECT_EQ(Sprites().size(), 1200u);
}

TEST_F(BitmapFont, WrappedJustifiedAndAlignedLines)
{
    // Wrap at 5 line heights (50 at scale 10): "aaaa" then "aa"; the space between is
    // not drawn.
    font.DrawString("aaaa aa", 0, 0, 0, Colour::White, 10.0f, 50.0f, 0.0f, ALIGN_LEFT | ALIGN_JUSTIFY, nullptr, 0.0f);
    const QUADCUSTOMVERTEX* v = font.PageVertices(0);
    // First line stretched by 0.25 per letter; the last line is not.
    EXPECT_NEAR(v[6 * 1].x - v[0].x, 1.25f, EPS);
    EXPECT_NEAR(v[6 * 3].x - v[6 * 2].x, 1.25f, EPS);
    EXPECT_NEAR(v[6 * 4].x, 0.1f, EPS);
    EXPECT_NEAR(v[6 * 4].y, -2.2f, EPS);
    EXPECT_NEAR(v[6 * 5].x - v[6 * 4].x, 1.0f, EPS);
    EXPECT_EQ(GLRecorder::Last("glDrawArrays")->I(2), 6 * 6);

    // Right-aligned: each line ends at the wrap width.
    font.DrawString("aaa aaa", 0, 0, 0, Colour::White, 10.0f, 39.0f, 0.0f, ALIGN_RIGHT, nullptr, 0.0f);
    EXPECT_NEAR(v[0].x, 0.9f + 0.1f, EPS);
    EXPECT_NEAR(v[6 * 3].x, 0.9f + 0.1f, EPS);
    // Centred: half of that.
    font.DrawString("aaa", 0, 0, 0, Colour::White, 10.0f, 39.0f, 0.0f, ALIGN_HCENTRE, nullptr, 0.0f);
    EXPECT_NEAR(v[0].x, 0.45f + 0.1f, EPS);
}

TEST_F(BitmapFont, ClippedLettersOutsideAFrame)
{
    // Rect in the caller's units: x 0..13 at scale 10 keeps the first 'a' whole, cuts the
    // second (from 1.1 to 1.6 line heights) at 1.3 and drops the third.
    OmbrelRectangleT<float> rect(0.0f, 100.0f, 13.0f, -100.0f);
    font.DrawString("aaa", 0, 0, 0, Colour::White, 10.0f, 0.0f, 0.0f, ALIGN_LEFT, &rect, 0.0f);
    const GLRecorder::Call* draw = GLRecorder::Last("glDrawArrays");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->I(2), 2 * 6);
    const QUADCUSTOMVERTEX* v = font.PageVertices(0);
    EXPECT_NEAR(v[6 + 2].x, 1.3f, EPS);
    EXPECT_NEAR(v[6 + 2].u, 0.1f + 0.05f * 0.4f, EPS);
    EXPECT_FLOAT_EQ(rect.right, 13.0f);
}

TEST_F(BitmapFont, EmptyTextDrawsNothing)
{
    font.DrawString("", 0, 0, 0, Colour::White, 1.0f, 0.0f, 0.0f, ALIGN_LEFT, nullptr, 0.0f);
    EXPECT_EQ(GLRecorder::Count("glDrawArrays"), 0u);
    // A tag at the very end is not drawn as a glyph of the terminator.
    font.DrawString("a</font>", 0, 0, 0, Colour::White, 1.0f, 0.0f, 0.0f, ALIGN_LEFT, nullptr, 0.0f);
    ASSERT_EQ(GLRecorder::Count("glDrawArrays"), 1u);
    EXPECT_EQ(GLRecorder::Last("glDrawArrays")->I(2), 6);
}

// The pack's font from its own files: the description through the file layer, the page
// through the texture manager into a GL texture, drawn through the 2D system.
TEST(BitmapFontPack, LoadsAndDrawsThePackFont)
{
    const std::string root = std::string(OMBREL_BINARY_DIR) + "/assetpack/app/native/assets/";
    FILE* probe = std::fopen((root + "fonts/fps_font.fnt").c_str(), "rb");
    if (probe == nullptr)
        GTEST_SKIP() << "the asset_bmfonts target has not been built";
    std::fclose(probe);

    DisplayManager::GetInstance();
    g_clientState.Reset();
    GLRecorder::Reset();
    // File system roots are relative to the working folder.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(root.c_str()), 0);
    FileSystem_Direct* fs = new FileSystem_Direct();
    fs->Initialise(nullptr, true);
    FileManager::GetInstance().AddSystem(fs, StringHash("bmfonttest"), 0);

    {
        Font font;
        ASSERT_TRUE(font.Load("fonts/fps_font.fnt"));
        EXPECT_GE(font.CharCount(), 95);
        EXPECT_EQ(font.PageCount(), 1);
        ASSERT_NE(font.GetPage(0), nullptr);
        EXPECT_STREQ(font.GetPage(0)->m_file, "fonts/fps_font_0.tex");
        ASSERT_TRUE(font.GetPage(0)->m_texture);
        EXPECT_EQ(GLRecorder::Count("glTexImage2D"), 1u);
        for (char c = 32; c < 127; ++c)
            EXPECT_NE(font.GetCharTemplate(c, 0), nullptr) << c;
        EXPECT_NE(font.GetCharTemplate(-23, 0), nullptr);
        EXPECT_GT(font.MeasureString("60:A"), 1.0f);

        S2D::debug_DisableTextureMesh = true;
        int sizes[2] = {1000, 1000};
        S2D::Init(2, sizes);
        S2D::StartFrame();
        S2D::SetCurrGlobalTransform(0);
        font.DrawString("60:A", 134, -148, 0, Colour::White, 12.0f, 0.0f, 0.0f, ALIGN_LEFT, nullptr, 0.0f);
        S2D::EndFrame(false);
        const std::vector<GLRecorder::Call> draws = GLRecorder::CallsNamed("glDrawArrays");
        ASSERT_EQ(draws.size(), 4u);
        for (const GLRecorder::Call& d : draws)
        {
            EXPECT_NE(d.boundTexture, 0u);
            EXPECT_TRUE(d.texture2D);
        }
        S2D::Destroy();
    }
    FileManager::GetInstance().RemoveSystem(StringHash("bmfonttest"));
    EXPECT_EQ(chdir(previous), 0);
}
