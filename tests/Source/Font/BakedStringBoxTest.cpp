/*
 * Checks BakedStringBox against FakeFont: shrinking the point size to meet a line limit, where
 * lines break, where each alignment places lines, clipping while scrolling, and which setters mark
 * the box dirty. Tests build a box, set its text, call Update to lay it out, then read its lines,
 * positions and flags from public members. The fixture turns off two FontInterface settings,
 * centring by point size and the default horizontal line spacing, and restores them afterwards.
 * Because FontInterface is a shared instance, leaving them changed would alter positions in later
 * tests.
 */
#include <gtest/gtest.h>

#include "Source/Font/BakedStringBox.h"
#include "Source/Font/BakedStringTTF_Surface.h"
#include "Source/Font/FontInterface.h"
#include "tests/Source/Font/FakeFont.h"

using namespace Ombrel;

namespace
{

const Colour kRed(255, 0, 0, 255);
const Colour kBlue(0, 0, 255, 255);

class BoxTest : public ::testing::Test
{
protected:
    // The old values are saved first so TearDown can restore them even when a test changes them
    // again.
    void SetUp() override
    {
        FontInterface* fi = FontInterface::GetInstance();
        m_savedCentre = fi->m_centreByPointSize;
        m_savedSpacing = fi->GetDefaultHorizontalLineSpacing();
        fi->m_centreByPointSize = false;
        fi->SetDefaultHorizontalLineSpacing(0);
    }
    void TearDown() override
    {
        FontInterface* fi = FontInterface::GetInstance();
        fi->m_centreByPointSize = m_savedCentre;
        fi->SetDefaultHorizontalLineSpacing(m_savedSpacing);
    }

    FakeFont m_font;
    bool m_savedCentre = false;
    int m_savedSpacing = 0;
};

} // namespace

// With a limit of three lines the starting size of 10 is reduced to 6. With a limit of four, the
// same four lines fit at 10 and nothing shrinks.
TEST_F(BoxTest, ShrinksUntilTheLinesFit)
{
    BakedStringBox box(&m_font, 10, 50, 100, ALIGN_TOP_LEFT, 3, 0);
    box.SetText("aaaa bbbb cccc dddd");
    box.Update();
    EXPECT_EQ(6.0f, box.m_finalPointSize);
    EXPECT_EQ(4, box.GetNumberOfLines());

    BakedStringBox fits(&m_font, 10, 50, 100, ALIGN_TOP_LEFT, 4, 0);
    fits.SetText("aaaa bbbb cccc dddd");
    fits.Update();
    EXPECT_EQ(10.0f, fits.m_finalPointSize);
    EXPECT_EQ(4u, fits.GetLines().size());

    // No limit: the line count never shrinks the text.
    BakedStringBox unlimited(&m_font, 10, 50, 100, ALIGN_TOP_LEFT, 0, 0);
    unlimited.SetText("aaaa bbbb cccc dddd");
    unlimited.Update();
    EXPECT_EQ(10.0f, unlimited.m_finalPointSize);
}

// With fitting disabled, neither the one-line limit nor the 20-unit width splits "aaaa bbbb". Only
// the line feed starts a new line.
TEST_F(BoxTest, DisabledFittingKeepsSizeAndBreaksAtLineFeedsOnly)
{
    BakedStringBox box(&m_font, 10, 20, 100, ALIGN_TOP_LEFT, 1, 0);
    box.DisableFitToSize();
    box.SetText("aaaa bbbb\ncccc");
    box.Update();
    EXPECT_EQ(10.0f, box.m_finalPointSize);
    ASSERT_EQ(2, box.GetNumberOfLines());
    EXPECT_EQ("aaaa bbbb", box.GetLineStrings()[0]);
}

// Two line feeds in a row give three lines. The pitch is 10 here, with point size 10 and zero
// spacing, so the third line sits 20 below the first.
TEST_F(BoxTest, EmptyLinesFromDoubleLineFeeds)
{
    BakedStringBox box(&m_font, 10, 100, 100, ALIGN_TOP_LEFT, 0, 0);
    box.SetText("a\n\nb");
    box.Update();
    ASSERT_EQ(3, box.GetNumberOfLines());
    // The empty line takes its slot of the pitch.
    const float y0 = box.GetLines()[0]->m_position.y;
    const float y2 = box.GetLines()[2]->m_position.y;
    EXPECT_FLOAT_EQ(-20.0f, y2 - y0);
}

// Setting m_finalPointSize by hand and calling RebuildAlignments repositions the lines without
// laying the text out again. Dropping from 20 to 16 points takes 4 from the pitch plus another 2,
// or 1.5 per point.
TEST_F(BoxTest, PitchShrinksOneAndAHalfPerPoint)
{
    BakedStringBox box(&m_font, 20, 1000, 1000, ALIGN_TOP_LEFT, 0, 0);
    box.SetText("ab\ncd");
    box.Update();
    box.m_finalPointSize = 16.0f;
    box.RebuildAlignments();
    // Pitch 16 + 0 - 2 = 14; equal lines differ by the pitch.
    EXPECT_FLOAT_EQ(-14.0f, box.GetLines()[1]->m_position.y - box.GetLines()[0]->m_position.y);
}

// The same box is positioned twice, once with FontInterface's centring by point size on and once
// with it off, and the vertical results differ.
TEST_F(BoxTest, VerticalPlacement)
{
    FontInterface* fi = FontInterface::GetInstance();
    BakedStringBox centred(&m_font, 16, 200, 40, ALIGN_CENTRE, 0, 0);
    centred.SetText("ab");
    fi->m_centreByPointSize = true;
    centred.Update();
    EXPECT_FLOAT_EQ(-30.0f, centred.GetLines()[0]->m_position.y);
    // Without the switch the line is placed by its bounds (top 17, bottom 0, h 17):
    // -17 - (40 - 17) / 2 + 0 = -28.5, truncated to -28.
    fi->m_centreByPointSize = false;
    // A scroll change far too small to move the truncated result makes the next Update place the
    // line again under the new setting.
    centred.SetScrollPos(_Vector2<float>(0, 0.0001f));
    centred.Update();
    EXPECT_FLOAT_EQ(-28.0f, centred.GetLines()[0]->m_position.y);
    // Centred horizontally: 200 / 2 - 34 / 2 (two quads of 17, one step of 17 apart).
    EXPECT_FLOAT_EQ(83.0f, centred.GetLines()[0]->m_position.x);

    // With bottom alignment and zero height, the first line sits at 0 and the second 10 higher.
    BakedStringBox bottom(&m_font, 10, 100, 0, ALIGN_BOTTOM_LEFT, 0, 0);
    bottom.SetText("ab\ncd");
    bottom.Update();
    EXPECT_FLOAT_EQ(0.0f, bottom.GetLines()[0]->m_position.y);
    EXPECT_FLOAT_EQ(10.0f, bottom.GetLines()[1]->m_position.y);
}

// In a text box a line wider than the 30-unit box is shifted left so that its end meets the right
// edge. That makes x equal to 30 minus the line width, which is negative.
TEST_F(BoxTest, TextBoxShowsTheEndOfALongLine)
{
    BakedStringBox box(&m_font, 10, 30, 40, (ALIGNMENT_TYPE)(ALIGN_TEXTBOX | ALIGN_LEFT), 0, 0);
    box.DisableFitToSize();
    box.SetText("abcdef");
    box.Update();
    const OmbrelRectangleT<long> b = box.GetLines()[0]->GetBounds();
    EXPECT_FLOAT_EQ((float)(30 - b.Width()), box.GetLines()[0]->m_position.x);
    EXPECT_LT(box.GetLines()[0]->m_position.x, 0.0f);
}

// Setting the same text, a null text or the same font size leaves the meshes clean; a new gradient
// dirties them.
TEST_F(BoxTest, SettersMarkOnlyOnChange)
{
    BakedStringBox box(&m_font, 10, 100, 100, ALIGN_TOP_LEFT, 0, 0);
    box.SetText("ab");
    box.Update();
    EXPECT_FALSE(box.m_meshesDirty);
    box.SetText("ab");
    box.SetText(nullptr);
    box.SetFontSize(10);
    EXPECT_FALSE(box.m_meshesDirty);
    box.SetGradient(kRed, kBlue, false);
    EXPECT_TRUE(box.m_meshesDirty);
    box.Update();
    // The first fill colour is already red: the gradient stays.
    box.SetColour(kRed, false);
    EXPECT_FALSE(box.m_meshesDirty);
    EXPECT_EQ(2, box.m_colourCount);
    // A small move with the flag off leaves clipping clean. With the flag on, (100, 0) is expected
    // to come back as (50, 50) for this 100 x 100 box.
    box.SetTranslation(_Vector3<float>(5, 5, 0), false);
    EXPECT_FALSE(box.m_clippingDirty);
    box.SetTranslation(_Vector3<float>(100, 0, 0), true);
    EXPECT_FLOAT_EQ(50.0f, box.GetTranslation().x);
    EXPECT_FLOAT_EQ(50.0f, box.GetTranslation().y);
}

// At alpha 0.5 the opaque stops become 127 (255 halved and truncated), while the fourth stop is
// expected to keep its own 200. A negative alpha gives 0.
TEST_F(BoxTest, FastColoursAndAlpha)
{
    BakedStringBox box(&m_font, 10, 100, 100, ALIGN_TOP_LEFT, 0, 0);
    box.SetText("ab");
    box.SetMetallicGradient(kRed, kBlue, kRed, Colour(0, 0, 0, 200), false);
    box.Update();
    box.SetAlpha(0.5f);
    EXPECT_EQ(127, box.m_colours[0].a);
    EXPECT_EQ(127, box.m_colours[2].a);
    EXPECT_EQ(200, box.m_colours[3].a);
    EXPECT_EQ(127, box.GetLines()[0]->m_mainLayer->m_effect.m_alpha);
    box.SetAlpha(-3.0f);
    EXPECT_EQ(0, box.m_colours[0].a);

    // A fast colour change is expected to recolour the layer without marking the meshes dirty,
    // keeping two colour entries.
    box.SetColour(kBlue, true);
    EXPECT_FALSE(box.m_meshesDirty);
    EXPECT_EQ(2u, box.GetLines()[0]->m_mainLayer->m_effect.m_colours.size());
}

// Three lines in a 20-unit-high box with local clipping on. Scrolling by 10 raises each line by 10
// and flags the clipping for rebuilding on the next Update.
TEST_F(BoxTest, ScrollingReclipsToTheBox)
{
    BakedStringBox box(&m_font, 10, 100, 20, ALIGN_TOP_LEFT, 0, 0);
    box.SetUseLocalClipping(true);
    box.SetText("ab\ncd\nef");
    box.Update();
    const float before = box.GetLines()[0]->m_position.y;
    box.SetScrollPos(_Vector2<float>(0, 10));
    EXPECT_TRUE(box.m_clippingDirty);
    box.Update();
    EXPECT_FLOAT_EQ(before + 10.0f, box.GetLines()[0]->m_position.y);
    // Every drawn vertex lies inside the box once moved by its line's position.
    for (FancyBakedString* line : box.GetLines())
    {
        for (BakedStringTTF_Surface* s : line->m_mainLayer->m_surfaces)
        {
            const QUADCUSTOMVERTEX* v = s->GetDrawVerts();
            for (int i = 0; i < s->GetDrawVertCount(); ++i)
            {
                const float x = v[i].x + line->m_position.x;
                const float y = v[i].y + line->m_position.y;
                // The 1e-3 margin allows for rounding where clipping makes new vertices on the box
                // edges.
                EXPECT_GE(x, -1e-3f);
                EXPECT_LE(x, 100.0f + 1e-3f);
                EXPECT_LE(y, 1e-3f);
                EXPECT_GE(y, -20.0f - 1e-3f);
            }
        }
    }
}

// An empty box has zero bounds. Three identical lines give the same bounds as one line, because
// line offsets are not added in.
TEST_F(BoxTest, BoundsIgnoreLinePositions)
{
    BakedStringBox box(&m_font, 10, 100, 100, ALIGN_TOP_LEFT, 0, 0);
    EXPECT_EQ(0, box.GetBounds().right);
    box.SetText("ab\nab\nab");
    box.Update();
    const OmbrelRectangleT<long> one = box.GetLines()[0]->GetBounds();
    const OmbrelRectangleT<long> all = box.GetBounds();
    EXPECT_EQ(one.left, all.left);
    EXPECT_EQ(one.right, all.right);
    EXPECT_EQ(one.top, all.top);
    EXPECT_EQ(one.bottom, all.bottom);
}

// FitIntoVerticalBounds changes m_pointSize without an Update. Three lines at 20 points cannot fit
// in 30 units, so the size is expected to land between 6 and 20.
TEST_F(BoxTest, FitIntoVerticalBoundsShrinks)
{
    BakedStringBox box(&m_font, 20, 1000, 30, ALIGN_TOP_LEFT, 0, 0);
    box.SetText("a\nb\nc");
    box.FitIntoVerticalBounds();
    EXPECT_LT(box.m_pointSize, 20.0f);
    EXPECT_GT(box.m_pointSize, 6.0f);
}

// Draw is expected to lay the box out itself. The two-line limit, the stroke layer and the shadow
// offset all appear afterwards.
TEST_F(BoxTest, DrawWithoutAFrameIsHarmless)
{
    BakedStringBox box(&m_font, 10, 100, 100, ALIGN_CENTRE, 2, 0);
    box.SetText("hello world");
    box.SetStroke(2, kRed, kBlue);
    box.SetShadow(2, kBlue, _Vector3<float>(1, -1, 0), 0);
    box.Draw(1.5f, 30.0f, true);
    EXPECT_EQ(2, box.GetNumberOfLines());
    EXPECT_NE(nullptr, box.GetLines()[0]->m_strokeLayer);
    EXPECT_FLOAT_EQ(1.0f, box.GetLines()[0]->m_shadowOffset.x);
}
